/*
 * Holds the fixed menu contents of the doctor search and turns picks from them into request keys.
 * The menu reports positions, so the order of the province and sort lists carries meaning:
 * applyMenuChoice reads an index back into a name or a number. For a column without a choice it
 * writes an empty string, which mergeSearchParams takes as the order to drop that key from the
 * parameters kept so far.
 */
#include "doctor/DoctorSearchFilter.h"

#include "platform/foundation/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace doctorsearch {

QStringList provinceNames() {
    return {QStringLiteral("全国"), QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津"),
            QStringLiteral("重庆"), QStringLiteral("黑龙江"), QStringLiteral("吉林"), QStringLiteral("辽宁"),
            QStringLiteral("山东"), QStringLiteral("山西"), QStringLiteral("陕西"), QStringLiteral("河北"),
            QStringLiteral("河南"), QStringLiteral("湖北"), QStringLiteral("湖南"), QStringLiteral("海南"),
            QStringLiteral("江苏"), QStringLiteral("江西"), QStringLiteral("广东"), QStringLiteral("广西"),
            QStringLiteral("云南"), QStringLiteral("贵州"), QStringLiteral("四川"), QStringLiteral("内蒙古"),
            QStringLiteral("宁夏"), QStringLiteral("甘肃"), QStringLiteral("青海"), QStringLiteral("西藏"),
            QStringLiteral("新疆"), QStringLiteral("安徽"), QStringLiteral("浙江"), QStringLiteral("福建"),
            QStringLiteral("台湾"), QStringLiteral("香港"), QStringLiteral("澳门")};
}

// A title's position decides the value sent: "价格从高到低" in row 1 goes out as sortType 0, "购买数量从多到少"
// in row 6 as 5. Reordering the titles changes what is requested.
QStringList sortTitles() {
    return {QStringLiteral("智能排序"), QStringLiteral("价格从高到低"), QStringLiteral("价格从低到高"),
            QStringLiteral("职称从高到低"), QStringLiteral("好评率从高到低"), QStringLiteral("回复速度从快到慢"),
            QStringLiteral("购买数量从多到少")};
}

QStringList levelTitles() {
    return {QStringLiteral("主任医师"), QStringLiteral("副主任医师"), QStringLiteral("主治医师"), QStringLiteral("住院医师")};
}

QStringList adultDiseases() {
    return {QStringLiteral("慢性咳嗽"), QStringLiteral("慢阻肺"), QStringLiteral("哮喘"), QStringLiteral("鼾症"),
            QStringLiteral("肺小结节"), QStringLiteral("肺栓塞"), QStringLiteral("感冒"), QStringLiteral("肺炎"),
            QStringLiteral("肺癌"), QStringLiteral("间质性肺炎"), QStringLiteral("支气管扩张")};
}

QStringList childDiseases() {
    return {QStringLiteral("急性支气管炎"), QStringLiteral("鼻炎"), QStringLiteral("急性感染性喉炎"),
            QStringLiteral("支气管哮喘"), QStringLiteral("肺炎"), QStringLiteral("急性上呼吸道感染")};
}

QJsonObject cityTable() {
    // Read on the first call and kept for the life of the process. A failed read is kept too, as
    // an empty object, and is not tried again.
    static const QJsonObject table = [] {
        QFile f(platform::paths::resource(QStringLiteral("provinceAndCities.json")));
        if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        return doc.isObject() ? doc.object() : QJsonObject();
    }();
    return table;
}

QList<DiseaseButton> diseaseButtons(const QString& drType, bool drTypeGiven) {
    // The flag decides whether both groups show, not an empty drType: with drTypeGiven set, text
    // that is no number converts to 0 and gives adults only.
    const bool adults = !drTypeGiven || drType.toLongLong() == 0;
    const bool children = !drTypeGiven || drType.toLongLong() != 0;
    QList<DiseaseButton> out;
    // Adults go in before children; preselectedDisease relies on this order to reach the
    // children's button last.
    if (adults)
        for (const QString& t : adultDiseases()) out.append({t, 0});
    if (children)
        for (const QString& t : childDiseases()) out.append({t, 1});
    return out;
}

int preselectedDisease(const QList<DiseaseButton>& buttons, qint64 type, const QString& name) {
    int found = -1;
    // "肺炎" stands in both lists. With both groups shown it sits at 7 and at 11 + 4 = 15: type 0
    // stops at 7, type 1 runs on to 15.
    const bool goOn = type != 0 && name == QStringLiteral("肺炎");
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i).title != name) continue;
        found = i;
        if (!goOn) break;
    }
    return found;
}

QString applyMenuChoice(QJsonObject& params, const MenuChoice& choice, const QJsonObject& cities) {
    // Another choice means another result set, so paging starts over.
    params.insert(QStringLiteral("pageNo"), 1);
    params.insert(QStringLiteral("pageSize"), 20);
    QString area;
    switch (choice.column) {
    case 0: {
        const QStringList provinces = provinceNames();
        // Index 0 is "全国": it and any index outside the list leave area empty, which means no
        // region limit.
        if (choice.province > 0 && choice.province < provinces.size()) {
            const QString province = provinces.at(choice.province);
            const QJsonArray list = cities.value(province).toArray();
            // City row 0 stands for the whole province, so entry 0 of the list is not read. A
            // province without a city list also ends here, since its list has size 0.
            if (choice.row <= 0 || choice.row >= list.size()) area = province;
            else area = list.at(choice.row).toString();
        }
        params.insert(QStringLiteral("area"), area);
        break;
    }
    case 1:
        params.insert(QStringLiteral("clinicLevel"), choice.level.isNull() ? QString() : choice.level);
        // Type 0 (adults) is a real choice and is sent as "0"; just a negative type clears both
        // disease keys.
        if (choice.diseaseType < 0) {
            params.insert(QStringLiteral("drType"), QString());
            params.insert(QStringLiteral("doctorLabel"), QString());
        } else {
            params.insert(QStringLiteral("drType"), QString::number(choice.diseaseType));
            params.insert(QStringLiteral("doctorLabel"), choice.disease);
        }
        break;
    case 2:
        if (choice.row <= 0) params.insert(QStringLiteral("sortType"), QString());
        else params.insert(QStringLiteral("sortType"), choice.row - 1);
        break;
    default:
        break;
    }
    return area;
}

void mergeSearchParams(QJsonObject& kept, const QJsonObject& incoming) {
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty())) kept.remove(it.key());
        else kept.insert(it.key(), v);
    }
}

} // namespace doctorsearch
