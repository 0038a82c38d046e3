/*
 * Turns the codes, answers and lists of the health file into texts, option lists, JSON and
 * addresses. The functions keep no state between calls; only addHistoryEntry and addPickedEntries
 * change a list in place. Scene numbers and picker types are separate numberings: scene 5 takes
 * its options from picker type 0. A history list travels as one text, so joinHistory and
 * splitHistory have to agree on the separator.
 */
#include "profile/ProfileRules.h"

#include "platform/foundation/CFormat.h"

#include <QUrl>

namespace profile {

// The first match wins, so the order ranks the types: yes to q0, q2 and q3 gives "2", not "3".
// Without q0, the answers to q1 and q2 have no effect, and q3 alone decides between "3" and "0".
QString asthmaTypeCode(bool q0, bool q1, bool q2, bool q3) {
    if (q0 && q1) return QStringLiteral("1");
    if (q0 && q2) return QStringLiteral("2");
    if (q3) return QStringLiteral("3");
    return QStringLiteral("0");
}

// Code "0", an empty code and unknown codes share the last text, whereas triggerTypeText returns
// an empty string for what it does not know.
QString asthmaTypeName(const QString& code) {
    if (code == QLatin1String("1")) return QStringLiteral("病毒诱发哮喘");
    if (code == QLatin1String("2")) return QStringLiteral("运动诱发哮喘");
    if (code == QLatin1String("3")) return QStringLiteral("过敏原诱发哮喘");
    return QStringLiteral("未确定类型");
}

QString triggerTypeText(const QJsonValue& asthmaType) {
    if (asthmaType.isUndefined() || asthmaType.isNull()) return QString();
    qint64 v = -1;
    // A blank string stops before the conversion, whatever number that would make of it, so an
    // unset type cannot show as the undetermined type 0.
    if (asthmaType.isString() && asthmaType.toString().trimmed().isEmpty()) return QString();
    if (!model::int64FromJson(asthmaType, v)) return QString();
    switch (v) {
    case 0: return QStringLiteral("未确定诱发类型哮喘");
    case 1: return QStringLiteral("病毒诱发型哮喘");
    case 2: return QStringLiteral("运动诱发型哮喘");
    case 3: return QStringLiteral("过敏源诱发型哮喘");
    default: return QString();
    }
}

QString sceneTitle(int scene) {
    switch (scene) {
    case 5: return QStringLiteral("过敏史");
    case 6: return QStringLiteral("疾病史");
    case 7: return QStringLiteral("手术史");
    default: return QString();
    }
}

QString sceneFieldKey(int scene) {
    static const char* const keys[] = {"maritalStatus", "career", "smokingStatus", "drinkingStatus",
                                       "allergicHistory", "pastMedicalHistory", "pastSurgical"};
    // The range check comes before the lookup because scenes count from 1 and the array from 0:
    // scene 5 reads keys[4], "allergicHistory", while 0 and 8 give an empty key. A new scene needs
    // both a new array entry and a higher upper bound.
    return scene >= 1 && scene <= 7 ? QString::fromLatin1(keys[scene - 1]) : QString();
}

QString singleChoiceTitle(int scene) {
    switch (scene) {
    case 1: return QStringLiteral("婚姻状况");
    case 2: return QStringLiteral("职业");
    case 3: return QStringLiteral("吸烟史");
    case 4: return QStringLiteral("饮酒史");
    case 5: return QStringLiteral("过敏史");
    default: return QString();
    }
}

QStringList singleChoiceOptions(int scene) {
    switch (scene) {
    case 1: return {QStringLiteral("未婚"), QStringLiteral("已婚")};
    case 2: return {QStringLiteral("干部"), QStringLiteral("职员"), QStringLiteral("工人"), QStringLiteral("学生"),
                    QStringLiteral("农民"), QStringLiteral("个体劳动者"), QStringLiteral("军人"), QStringLiteral("警察")};
    case 3: return {QStringLiteral("不吸"), QStringLiteral("偶吸"), QStringLiteral("常吸")};
    case 4: return {QStringLiteral("不饮"), QStringLiteral("偶饮"), QStringLiteral("常饮")};
    // The allergy scene offers the picker's allergen list, so a change to that list changes both.
    case 5: return commonItems(0);
    default: return {};
    }
}

// The string pieces of a list are joined by the compiler into one text, so each piece but the last
// has to end with a comma; otherwise the names on either side would merge into one item.
QStringList commonItems(int type) {
    static const char* const allergens = "花粉,尘螨,真菌,动物,毛屑,奶制品,蛋制品,海产品,其他";
    static const char* const diseases =
        "慢阻肺,咳嗽,肺结核,肺气肿,支气管扩张,肺心病,肺栓塞,胸膜炎,睡眠呼吸暂停综合征,结节病,慢性支气管炎,间质性肺炎,"
        "间质性肺疾病,感冒,急性上呼吸道感染,呼吸衰竭,小细胞肺癌,肺脓肿,肺水肿,发作性睡病,淋巴管肌瘤病,尘肺,流感,禽流感,"
        "矽肺,急性呼吸窘迫综合征,组织细胞增多症X,小叶性肺炎,特发性肺纤维化,肺纤维化,病毒性肺炎,慢性嗜酸性粒细胞性肺炎,"
        "大叶性肺炎,肺念珠菌病,肺泡蛋白质沉积症,肺曲菌病,肺炎球菌肺炎,支原体肺炎,急性支气管炎,克雷白杆菌肺炎,葡萄球菌肺炎";
    static const char* const surgeries =
        "阑尾切除术,胆囊切除术,胆囊造口术,脓肿引流,肠造口术,开腹探查术,胃切除术,胃十二指肠吻合术,痔切除术,肝管切开术,"
        "肝切除术,疝修补术,低位食管静脉结扎,胰切除术,门腔静脉吻合术,幽门成形术,乳房切除术,脾切除术,甲状腺切除术,"
        "甲状腺叶切除术,迷走神经切断术,截肢,关节固定术,骨瘤刮除术,骨瘤切除术,外固定,筋膜切开术,自由皮瓣移植,内固定,"
        "石膏管形,石膏夹板固定,人工关节置换术,骨折复位,关节脱位复位,韧带修补,断指再植,骨牵引,腱缝合术,主动脉冠状动脉分流,"
        "胸腔闭式引流,法洛完全修复术,主动脉瓣狭窄扩张术,开胸探查,心脏移植,心脏瓣膜置换术,动脉导管未闭结扎术,肺叶切除,"
        "肺肿瘤局部切除术,食管部分切除、重建,房间隔缺损修补术,室间隔缺损修补术,瓣膜闭锁不全的修补,心包切除术,心包切开术,"
        "肺动脉栓子切除术,动脉瘤切除术,膀胱成形术,膀胱造口术,肾切除术,肾造口术,肾石切除术,睾丸切除术,前列腺切除术,肾活检,"
        "肾移植,输尿管结石切除,尿道成形术,输精管结扎术,眼球摘除术,鼻甲切除术,眼内异物摘除,喉切除术和喉造口术,晶体摘除,"
        "乳突切开术,鼓膜切开术,鼓膜成形术,鼻息肉切除术,中隔成形术,鼻窦切开术,鼻中隔粘膜下切除术,扁桃体切除术,鼓室成形术";
    const char* src = type == 0 ? allergens : type == 1 ? diseases : type == 2 ? surgeries : nullptr;
    // Only the ASCII comma separates items. "食管部分切除、重建" is written with "、" and so stays one item.
    // An unknown type has no source text and gives an empty list.
    return src ? QString::fromUtf8(src).split(QLatin1Char(',')) : QStringList();
}

QString commonItemsTitle(int type) {
    if (type == 0) return QStringLiteral("常见过敏史");
    if (type == 2) return QStringLiteral("常见手术");
    return QStringLiteral("常见疾病");
}

QString joinHistory(const QStringList& entries) { return entries.join(QStringLiteral("----")); }

QStringList splitHistory(const QString& text) {
    // Splitting an empty text would give a list with one empty entry, so no history is answered
    // here with an empty list.
    if (text.isEmpty()) return {};
    // "----" takes precedence: once it occurs, a "\n-\n" is left inside its entry. A text with
    // neither separator comes back as a single entry.
    if (text.contains(QStringLiteral("----"))) return text.split(QStringLiteral("----"));
    return text.split(QStringLiteral("\n-\n"));
}

bool addHistoryEntry(QStringList& entries, const QString& text) {
    // Only the same entry again is left out: an entry that merely contains the text is another one.
    if (text.isEmpty() || entries.contains(text)) return false;
    // New entries go to the front, so the list runs from newest to oldest.
    entries.prepend(text);
    return true;
}

// Each name goes on top of the one before it, so the last pick ends up first: picking A, B into
// [C] gives [B, A, C]. Names already in the list, or picked twice, are skipped and keep their
// place.
void addPickedEntries(QStringList& entries, const QStringList& picked) {
    for (const QString& name : picked) addHistoryEntry(entries, name);
}

// Entries of createType 0 are sent with their code whether selected or not, and effectType carries
// the choice inverted: 0 for selected, 1 for not selected. Other entries are identified by name
// alone; a selected one adds effectType 0 and createType 1.
QJsonObject allergySaveBody(const QList<AsthmaTriggerModel>& list) {
    QJsonArray entries;
    for (const AsthmaTriggerModel& m : list) {
        if (m.createType == 2) continue;
        QJsonObject e{{QStringLiteral("name"), m.name}};
        if (m.createType == 0) {
            e.insert(QStringLiteral("createType"), 0);
            e.insert(QStringLiteral("incentiveInfoListId"), m.code);
            e.insert(QStringLiteral("effectType"), m.select ? 0 : 1);
        } else if (m.select) {
            e.insert(QStringLiteral("effectType"), 0);
            e.insert(QStringLiteral("createType"), 1);
        }
        entries.append(e);
    }
    return QJsonObject{{QStringLiteral("incentiveInfoList"), entries}};
}

// Each part appears only when its amount is positive: 5 coins and 10 points give "恭喜您获得5个金币
// 10经验值", and 0 coins leave the coin part out.
QString selfTestRewardMessage(qint64 coin, qint64 exp) {
    if (coin <= 0 && exp <= 0) return QString();
    QString text = QStringLiteral("恭喜您获得");
    if (coin > 0) text += platform::cformat("%ld个金币 ", coin);
    if (exp > 0) text += platform::cformat("%ld经验值", exp);
    return text;
}

QString appendQueryItem(const QString& url, const QString& key, const QString& value) {
    QString base = url, fragment;
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    // The fragment is cut off first because a query has to stand before "#", and so that a "?"
    // inside the fragment is not taken for the start of a query. "a.html?x=1#top" with k=v becomes
    // "a.html?x=1&k=v#top".
    if (hash >= 0) {
        base = url.left(hash);
        fragment = url.mid(hash);
    }
    // Both parts are percent-encoded, so a "&", "=" or "#" in a value cannot end the item early.
    const QString item = QString::fromUtf8(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                         QString::fromUtf8(QUrl::toPercentEncoding(value));
    // The separator stays empty when the address already ends in "?" or "&": "a.html?" becomes
    // "a.html?k=v", with no stray "&".
    QString sep;
    if (!base.contains(QLatin1Char('?'))) sep = QStringLiteral("?");
    else if (!base.endsWith(QLatin1Char('?')) && !base.endsWith(QLatin1Char('&'))) sep = QStringLiteral("&");
    return base + sep + item + fragment;
}

QString selfTestPageUrl(const QString& selfExamUrl, bool loggedIn, qint64 healthPlanStatus) {
    if (!loggedIn) return selfExamUrl;
    // Only status 1 is sent as "1"; every other status goes as "0".
    return appendQueryItem(selfExamUrl, QStringLiteral("healthplan"), healthPlanStatus == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace profile
