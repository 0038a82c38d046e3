/*
 * Finds the form description that belongs to a disease name and turns its JSON into a tree of
 * form, section and row models. A name is looked up in one of two fixed tables, adult or
 * children's; the file name found there goes to getFormData, which reads the bytes and hands them
 * to formFromData to parse. A failure on that path comes back as a null pointer without a reason,
 * so callers must test the result. No state is kept between calls: each one that succeeds builds a
 * new, independent form.
 */
#include "followup/SetSubsequentVisitFormAgent.h"

#include "core/model/FormQuestions.h"

#include "platform/foundation/Paths.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <iterator>

namespace {

// The name is both the text offered to the user and the exact lookup key, stored as UTF-8. The
// file is a base name without folder or extension.
struct Disease {
    const char* name;
    const char* file;
    int inquiryType;
};

// diseaseNames offers the names in this order. The last column does not depend on it (the first
// row has 10), so rows can be moved without changing a type.
constexpr Disease kAdultDiseases[] = {
    {"感冒", "cold", 10},
    {"慢性咳嗽", "chronicCough", 3},
    {"哮喘", "asthma", 12},
    {"慢阻肺", "copd", 8},
    {"肺炎", "pulmonaryInfection", 11},
    {"支气管扩张", "bronchiectasis", 9},
    {"肺小结节", "pulmonaryNodules", 7},
    {"肺癌介入性治疗", "cancerIntervention", 5},
    {"间质性肺炎", "interstitialPneumonia", 2},
    {"肺栓塞", "pulmonaryEmbolism", 6},
    {"鼾症", "snoring", 4},
};

// The last column is never read for this table. One name, 肺炎, is also in the adult table with
// another file, so the two tables must be searched separately.
constexpr Disease kChildrenDiseases[] = {
    {"肺炎", "childrenPulmonaryInfection", 0},
    {"急性感染性喉炎", "childrenLaryngitis", 0},
    {"急性支气管炎", "childrenBronchitis", 0},
    {"鼻炎", "childrenNasitis", 0},
    {"支气管哮喘", "childrenBronchialAsthma", 0},
    {"急性上呼吸道感染", "childrenURI", 0},
};

template <std::size_t N>
const Disease* findDisease(const Disease (&table)[N], const QString& name) {
    for (const Disease& d : table)
        if (name == QString::fromUtf8(d.name)) return &d;
    return nullptr;
}

// Integer value of a number or a numeric text; 0 otherwise.
int intOf(const QJsonValue& v) {
    // A fraction is cut toward zero, so the number 3.9 gives 3, while the text "3.9" is no integer
    // and gives 0.
    if (v.isDouble()) return int(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    // A missing key ends here too: a row without cellType counts as a single choice and a section
    // without sectionType as an answer section, both being 0.
    return 0;
}

// Items that are not strings are dropped and the rest move up: ["A", 5, "B"] gives A and B, so B
// sits at position 1. A value that is no array gives an empty list.
QStringList stringsOf(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        if (item.isString()) out << item.toString();
    return out;
}

// Unknown types give null, which the caller leaves out of the section. Only the choice kinds take
// over a keyword; the other rows are sent under fixed names.
SubsequentVisitCellModelPtr cellFrom(const QJsonObject& cell) {
    const int type = intOf(cell.value(QStringLiteral("cellType")));
    switch (type) {
    case SubsequentVisitCellType::kSingleSelect:
    case SubsequentVisitCellType::kMultiSelect:
    case SubsequentVisitCellType::kDate: {
        auto m = std::make_shared<SetSubsequentVisitSingleSelectCellModel>(stringsOf(cell.value(QStringLiteral("cellOptions"))), type);
        m->setCellName(cell.value(QStringLiteral("cellName")).toString());
        // The keyword's question replaces the name.
        m->setKeyword(cell.value(QStringLiteral("keyword")).toString());
        return m;
    }
    case SubsequentVisitCellType::kRemark: {
        auto m = std::make_shared<SetSubsequentVisitRemarkModel>();
        m->setCellType(SubsequentVisitCellType::kRemark);
        return m;
    }
    case SubsequentVisitCellType::kAddMedicine:
        return std::make_shared<SetSubsequentVisitAddMedicineModel>();
    case SubsequentVisitCellType::kMedicine:
        return std::make_shared<SetSubsequentVisitMedicineModel>();
    case SubsequentVisitCellType::kInputPhoto:
        return std::make_shared<SetSubsequentVisitInputPhotoModel>(cell.value(QStringLiteral("cellName")).toString(),
                                                                  intOf(cell.value(QStringLiteral("cellPhotoType"))));
    default:
        return nullptr;
    }
}


} // namespace

std::optional<QString> SetSubsequentVisitFormAgent::getQuestionWithKeyword(const QString& keyword, int type) {
    return formquestions::questionWithKeyword(keyword, type);
}

int SetSubsequentVisitFormAgent::questionCount() { return formquestions::count(); }

// The root, "form" and "sections" must have the right kind or nothing is returned. Further down,
// faulty parts are skipped or take defaults: missing texts become empty and missing numbers 0.
std::shared_ptr<SetSubsequentVisitFormModel> SetSubsequentVisitFormAgent::formFromData(const QByteArray& data) {
    if (data.isEmpty()) return nullptr;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return nullptr;
    const QJsonValue formValue = doc.object().value(QStringLiteral("form"));
    if (!formValue.isObject()) return nullptr;
    const QJsonObject form = formValue.toObject();
    const QJsonValue sectionsValue = form.value(QStringLiteral("sections"));
    if (!sectionsValue.isArray()) return nullptr;

    QList<SubsequentVisitSectionModelPtr> sections;
    for (const QJsonValue& sv : sectionsValue.toArray()) {
        const QJsonObject s = sv.toObject();
        const QJsonValue cellsValue = s.value(QStringLiteral("cells"));
        // A section without a cells array is left out, but one with an empty array is kept, so
        // users of the form must expect sections with no rows.
        if (!cellsValue.isArray()) continue;
        QList<SubsequentVisitCellModelPtr> cells;
        for (const QJsonValue& cv : cellsValue.toArray())
            if (SubsequentVisitCellModelPtr cell = cellFrom(cv.toObject())) cells << cell;
        auto section = std::make_shared<SetSubsequentVisitSectionModel>(cells);
        section->setSectionName(s.value(QStringLiteral("sectionName")).toString());
        section->setKeyword(s.value(QStringLiteral("keyword")).toString());
        section->setSectionType(intOf(s.value(QStringLiteral("sectionType"))));
        sections << section;
    }
    auto model = std::make_shared<SetSubsequentVisitFormModel>(sections);
    model->setInquiryType(intOf(form.value(QStringLiteral("inquiryType"))));
    model->setDiseaseName(form.value(QStringLiteral("diseaseName")).toString());
    // This runs down through the sections into each row, so it has to follow the building of the
    // tree.
    model->setRemarkType(0);
    return model;
}

std::shared_ptr<SetSubsequentVisitFormModel> SetSubsequentVisitFormAgent::getFormData(const QString& fileName) {
    // The name comes from the disease tables only; anything that could leave the folder is refused.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.startsWith(QLatin1Char('.')))
        return nullptr;
    QFile file(platform::paths::resource(QStringLiteral("forms/") + fileName + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return formFromData(file.readAll());
}

QString SetSubsequentVisitFormAgent::adultFileName(const QString& disease) {
    const Disease* d = findDisease(kAdultDiseases, disease);
    return d ? QString::fromLatin1(d->file) : QString();
}

QString SetSubsequentVisitFormAgent::childrenFileName(const QString& disease) {
    const Disease* d = findDisease(kChildrenDiseases, disease);
    return d ? QString::fromLatin1(d->file) : QString();
}

std::shared_ptr<SetSubsequentVisitFormModel> SetSubsequentVisitFormAgent::getSetSubsequentVisitFormModelWithDisease(const QString& disease) {
    const QString file = adultFileName(disease);
    return file.isEmpty() ? nullptr : getFormData(file);
}

// 肺炎 opens childrenPulmonaryInfection here and pulmonaryInfection through the adult function, so
// the caller must settle on a list first.
std::shared_ptr<SetSubsequentVisitFormModel> SetSubsequentVisitFormAgent::getChildrenSubsequentVisitFormModelWithDisease(const QString& disease) {
    const QString file = childrenFileName(disease);
    return file.isEmpty() ? nullptr : getFormData(file);
}

int SetSubsequentVisitFormAgent::getInquiryTypeWithDisease(const QString& disease) {
    const Disease* d = findDisease(kAdultDiseases, disease);
    return d ? d->inquiryType : 0;
}

// Both ends are included; age 0, negative ages and 15 upward get the adult list.
bool SetSubsequentVisitFormAgent::usesChildrenList(qint64 age) { return age >= 1 && age <= 14; }

QStringList SetSubsequentVisitFormAgent::diseaseNames(qint64 age) {
    QStringList names;
    if (usesChildrenList(age))
        for (const Disease& d : kChildrenDiseases) names << QString::fromUtf8(d.name);
    else
        for (const Disease& d : kAdultDiseases) names << QString::fromUtf8(d.name);
    return names;
}

QStringList SetSubsequentVisitFormAgent::allFileNames() {
    QStringList names;
    for (const Disease& d : kAdultDiseases) names << QString::fromLatin1(d.file);
    for (const Disease& d : kChildrenDiseases) names << QString::fromLatin1(d.file);
    return names;
}
