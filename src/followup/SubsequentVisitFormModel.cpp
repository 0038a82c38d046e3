/*
 * Turns an inquiry record into a read-only form: an ordered list of sections, each holding row
 * models that carry their own cells. getFormModelInquiryDetailModel drives the work and appends
 * sections in display order, from the doctor through history, symptoms, test score, medicines and
 * lab photos to the conclusion. Parts the record lacks add no section. Rows and sections create
 * their widgets while the model is built, so this has to run where widgets may be created. A
 * widget without a parent is freed by its model, and one with a parent is left to that parent.
 */
#include "followup/SubsequentVisitFormModel.h"
#include "chat/ChatService.h"

#include "core/model/KQMessage.h"
#include "core/util/KQUtils.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "followup/SetSubsequentVisitRemarkCell.h"
#include "followup/SubsequentVisitReadOnlyCells.h"
#include "followup/SubsequentVisitRemarkCells.h"
#include "followup/InquiryDoctorDetailTableViewCell.h"
#include "followup/InquiryUserDetailTableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// A cell some list adopted belongs to that list; one that none adopted goes with its row.
void releaseCell(QWidget* cell) {
    // The parent decides ownership. Deleting an adopted cell here would pull it out from under the
    // list that still shows it.
    if (cell && !cell->parent()) delete cell;
}

template <class T>
T* rowCellAs(platform::TableViewCell* c) {
    // Gives null for a null cell or one of another class, so the typed getters return null instead
    // of a wrongly typed pointer.
    return qobject_cast<T*>(c);
}

void appendSection(SubsequentVisitFormModel& form, std::unique_ptr<SubsequentVisitSectionModel> section) {
    form.sectionModelList.push_back(std::move(section));
}

// Naming a section also builds its header widget. Sections made without this helper have no header
// until setSectionName is called.
std::unique_ptr<SubsequentVisitSectionModel> namedSection(const QString& name) {
    auto s = std::make_unique<SubsequentVisitSectionModel>();
    s->setSectionName(name);
    return s;
}

// "问诊目的" and "问诊最终意见": a section only when the remark has text, a voice or a picture.
void appendRemark(SubsequentVisitFormModel& form, const QJsonObject& remark, const QString& name) {
    if (remark.isEmpty()) return;
    const SubsequentVisitRemarkModel m = SubsequentVisitRemarkModel::fromJson(remark);
    // A remark object can be present and still hold nothing to show, so the parsed model is
    // checked before a titled section is made for it.
    if (!m.hasContent()) return;
    auto s = namedSection(name);
    s->cellModelList.push_back(std::make_unique<SubsequentVisitUserRemarkCellModel>(m));
    appendSection(form, std::move(s));
}

} // namespace

// ---- rows -------------------------------------------------------------------------------------

SubsequentVisitCellModel::~SubsequentVisitCellModel() { releaseCell(m_cell.data()); }

void SubsequentVisitCellModel::setCell(platform::TableViewCell* cell) {
    // Setting the same cell again must not free it, hence the comparison. A replaced cell is
    // deleted here only while it has no parent.
    if (m_cell != cell) releaseCell(m_cell.data());
    m_cell = cell;
}

SubsequentVisitUserInfoCellModel::SubsequentVisitUserInfoCellModel() : SubsequentVisitCellModel(UserInfo) {
    // The cell is created without a parent, so it stays with the row until a list adopts it.
    setCell(new InquiryUserDetailTableViewCell());
}
InquiryUserDetailTableViewCell* SubsequentVisitUserInfoCellModel::userCell() const {
    return rowCellAs<InquiryUserDetailTableViewCell>(cell());
}

SubsequentVisitDoctorInfoCellModel::SubsequentVisitDoctorInfoCellModel() : SubsequentVisitCellModel(DoctorInfo) {
    setCell(new InquiryDoctorDetailTableViewCell());
}
InquiryDoctorDetailTableViewCell* SubsequentVisitDoctorInfoCellModel::doctorCell() const {
    return rowCellAs<InquiryDoctorDetailTableViewCell>(cell());
}

SubsequentVisitDoctorConclutionCellModel::SubsequentVisitDoctorConclutionCellModel()
    : SubsequentVisitCellModel(DoctorConclution) {
    setCell(new SetSubsequentVisitRemarkCell());
}
SetSubsequentVisitRemarkCell* SubsequentVisitDoctorConclutionCellModel::remarkCell() const {
    return rowCellAs<SetSubsequentVisitRemarkCell>(cell());
}

SubsequentVisitUserRemarkCellModel::SubsequentVisitUserRemarkCellModel(const SubsequentVisitRemarkModel& remark)
    : SubsequentVisitCellModel(UserRemark) {
    setCell(new SubsequentVisitUserRemarkCell(remark));
}
SubsequentVisitUserRemarkCell* SubsequentVisitUserRemarkCellModel::remarkCell() const {
    return rowCellAs<SubsequentVisitUserRemarkCell>(cell());
}

// Each call builds a fresh cell for the new text, and setCell disposes of the former one if no
// list has adopted it.
void SubsequentVisitPlainTextCellModel::setCellContent(const QString& text) {
    m_content = text;
    auto* c = new SubsequentVisitPlainTextCell(text);
    KQUtils::addBottomLineForView(c);
    setCell(c);
}

void SubsequentVisitSymptomCellModel::setCellContent(const QString& c) {
    m_content = c;
    // The cell is built on the first call from the title and content held at that moment, so
    // setCellTitle has to come before setCellContent, as the callers below do.
    if (!cell()) setCell(new SubsequentVisitSymptomCell(m_title, m_content));
}
SubsequentVisitSymptomCell* SubsequentVisitSymptomCellModel::symptomCell() const {
    return rowCellAs<SubsequentVisitSymptomCell>(cell());
}

void SubsequentVisitTakeMedicineCellModel::setMedicineModel(const SubsequentVisitMedicineModel& m) {
    m_model = m;
    // One cell is created on first use and then refilled, so setting another medicine keeps the
    // same widget in place.
    if (!cell()) setCell(new SubsequentVisitTakeMedicineCell());
    if (auto* c = medicineCell()) c->setMedicineModel(m);
}
SubsequentVisitTakeMedicineCell* SubsequentVisitTakeMedicineCellModel::medicineCell() const {
    return rowCellAs<SubsequentVisitTakeMedicineCell>(cell());
}

SubsequentVisitAssayPhotoCellModel::SubsequentVisitAssayPhotoCellModel(const QList<AssayImageModel>& photos)
    : SubsequentVisitCellModel(AssayPhoto) {
    auto* c = new SubsequentVisitAssayPhotoCell();
    c->setAssayImageModelList(photos);
    setCell(c);
}
void SubsequentVisitAssayPhotoCellModel::setCellName(const QString& name) {
    m_name = name;
    // The name is kept in the row and also written to the cell's title label. The photos were
    // already handed over in the constructor.
    if (auto* c = photoCell()) c->titleLabel()->setText(name);
}
SubsequentVisitAssayPhotoCell* SubsequentVisitAssayPhotoCellModel::photoCell() const {
    return rowCellAs<SubsequentVisitAssayPhotoCell>(cell());
}

// The score decides the verdict text, while the cell also receives the whole answer object.
SubsequentVisitActEvaluationCellModel::SubsequentVisitActEvaluationCellModel(const QJsonObject& act)
    : SubsequentVisitCellModel(ActEvaluation) {
    auto* c = new SubsequentVisitACTEvaluationCell();
    c->setCellTitle(QStringLiteral("总得分"));
    const QJsonValue sum = act.value(QStringLiteral("pointSum"));
    qint64 score = 0;
    // The sum may arrive as a number or as text. The number 19.7 is cut to 19 and the text "21"
    // gives 21. A missing value, or text that is not a whole number, leaves the score at 0.
    if (sum.isDouble()) score = qint64(sum.toDouble());
    else if (sum.isString()) score = sum.toString().toLongLong();
    c->setCellContent(SubsequentVisitACTEvaluationCell::verdictForScore(score));
    c->setActDictionary(act);
    setCell(c);
}
SubsequentVisitACTEvaluationCell* SubsequentVisitActEvaluationCellModel::actCell() const {
    return rowCellAs<SubsequentVisitACTEvaluationCell>(cell());
}

// ---- sections ---------------------------------------------------------------------------------

SubsequentVisitSectionModel::~SubsequentVisitSectionModel() { releaseCell(m_header.data()); }

// Replaces the header with a newly built one. With a width of 375 the title label runs from 15 to
// 360, leaving the same margin on both sides.
void SubsequentVisitSectionModel::setSectionName(const QString& name) {
    m_name = name;
    // The old header is freed only if no view has adopted it. Its title label is a child and goes
    // with it, which is why both members are assigned again at the end.
    releaseCell(m_header.data());
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("sectionHeader"));
    platform::View::setBackgroundColor(header, Qt::white);
    platform::View::setFrame(header, QRectF(0, 0, W, 40));
    KQUtils::addBottomLineForView(header);
    // The header's icon: the form names none, so it takes no room.
    auto* icon = new platform::ImageView(header);
    icon->setFrame(QRectF(15, 20, 0, 0));
    auto* title = new platform::Label(header);
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(kqtheme::appGreen());
    title->setFrame(QRectF(15, 0, W - 30, 40));
    title->setText(name);
    m_header = header;
    m_titleLabel = title;
}

// ---- the form ---------------------------------------------------------------------------------

std::optional<QString> SubsequentVisitFormModel::getDiseaseNameForInquiryType(qint64 type) {
    static const char* const names[] = {"间质性肺炎", "慢性咳嗽", "鼾症", "介入治疗", "肺栓塞", "肺小结节",
                                        "慢性阻塞性肺疾病", "支气管扩张", "感冒", "肺部感染性疾病", "哮喘"};
    // Types 0 and 1 share one general title, since they have no entry in the table.
    if (type == 0 || type == 1) return QStringLiteral("症状详情");
    // The table starts at type 2, so 2 reads names[0], "间质性肺炎", and 12 reads names[10], "哮喘". A
    // new disease needs both a new entry at the end and a higher upper bound.
    if (type >= 2 && type <= 12) return QString::fromUtf8(names[type - 2]);
    return std::nullopt;
}

// Makes one row per answered question and returns the section unnamed; the caller sets the name
// and thereby builds the header.
std::unique_ptr<SubsequentVisitSectionModel> SubsequentVisitFormModel::getSymptomSectionModelFromDictionary(
    const QJsonObject& answers) {
    auto s = std::make_unique<SubsequentVisitSectionModel>();
    // QJsonObject iterates sorted by key, so the rows follow the keyword order and not the order
    // in which the questions were answered.
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        auto row = std::make_unique<SubsequentVisitSymptomCellModel>();
        // A keyword without a known question keeps its row, with an empty title above the answer.
        row->setCellTitle(SetSubsequentVisitFormAgent::getQuestionWithKeyword(it.key(), 1).value_or(QString()));
        row->setCellContent(roform::answerText(it.value()));
        s->cellModelList.push_back(std::move(row));
    }
    return s;
}

// Appends up to three groups of sections: the first-visit symptoms with their own titles, then the
// disease symptoms, then the current treatments.
void SubsequentVisitFormModel::packageSymptomForFormModel(SubsequentVisitFormModel& form, const KQInquiryDetailModel& d) {
    // A dictionary the record carries has its section, an empty one too (a titled section without
    // rows); one the record does not carry has none.
    auto add = [&form](const KQInquiryDetailModel::Answers& answers, const QString& name) {
        if (!answers) return;
        auto s = getSymptomSectionModelFromDictionary(*answers);
        s->setSectionName(name);
        form.sectionModelList.push_back(std::move(s));
    };
    // The order of the entries in these arrays is the order of the sections on screen. Pointers
    // are stored so that the answer dictionaries are not copied.
    const std::pair<const KQInquiryDetailModel::Answers*, const char*> firstVisit[] = {
        {&d.chestPain, "胸痛症状"}, {&d.cough, "咳嗽症状"}, {&d.dyspnea, "呼吸困难症状"}, {&d.fever, "发热症状"},
        {&d.hemoptysis, "咳血症状"}, {&d.childrenCongestion, "儿童鼻塞流涕喷嚏症状"},
        {&d.childrenCough, "儿童咳嗽咳痰症状"}, {&d.childrenDyspnea, "儿童呼吸困难症状"},
        {&d.childrenFever, "儿童发热症状"}, {&d.childrenVomit, "儿童呕吐症状"},
    };
    for (const auto& [answers, name] : firstVisit) add(*answers, QString::fromUtf8(name));
    const KQInquiryDetailModel::Answers* symptoms[] = {
        &d.interstitialPneumoniaSYM, &d.chronicCoughSYM, &d.cancerInterventionSYM, &d.pulmonaryEmbolismSYM,
        &d.pulmonaryNodulesSYM, &d.copdSYM, &d.snoringSYM, &d.bronchiectasisSYM, &d.coldSYM, &d.pulmonaryInfectionSYM,
        &d.childrenAIL, &d.childrenAURI, &d.childrenAcuteBronchitis, &d.childrenBronchialAsthma, &d.childrenPneumonia,
        &d.childrenRhinitis,
    };
    // Dictionaries in this group are not merged: a record carrying both coughing and snoring
    // answers would get two sections titled "症状概述".
    for (const KQInquiryDetailModel::Answers* answers : symptoms) add(*answers, QStringLiteral("症状概述"));
    const KQInquiryDetailModel::Answers* treatments[] = {&d.snoringPT, &d.cancerInterventionPT, &d.pePT, &d.copdPT, &d.bronchiectasisPT};
    for (const KQInquiryDetailModel::Answers* answers : treatments) add(*answers, QStringLiteral("目前治疗措施"));
}

// The order of the blocks below is the order of the sections. The caller owns the returned form,
// which keeps its own copy of the record.
std::unique_ptr<SubsequentVisitFormModel> SubsequentVisitFormModel::getFormModelInquiryDetailModel(
    const KQInquiryDetailModel& detail) {
    auto form = std::make_unique<SubsequentVisitFormModel>();
    form->inquiryDetailModel = detail;
    form->inquiryStreamFormId = detail.inquiryStreamFormId;
    form->diseaseName = getDiseaseNameForInquiryType(detail.inquiryType);

    if (detail.hasDoctor()) {
        auto s = std::make_unique<SubsequentVisitSectionModel>();
        auto row = std::make_unique<SubsequentVisitDoctorInfoCellModel>();
        // The row's constructor has just created a cell of this type, so doctorCell() is used here
        // without a null check. This section gets no name and therefore no header.
        row->doctorCell()->setDoctor(detail.doctorDTO);
        s->cellModelList.push_back(std::move(row));
        appendSection(*form, std::move(s));
    }

    appendRemark(*form, detail.additionalInfo, QStringLiteral("问诊目的"));

    // The test is for null and not for empty: a history that is present but blank still gets its
    // row, while a null one is left out. The section appears as soon as one of the two is present.
    if (!detail.pastMedicalHistory.isNull() || !detail.pastSurgical.isNull()) {
        auto s = namedSection(QStringLiteral("过去病史"));
        // The lambda refers to the local section pointer, so rows have to be added before that
        // pointer is moved into the form.
        auto addRow = [&s](const QString& title, const QString& content) {
            auto row = std::make_unique<SubsequentVisitSymptomCellModel>();
            row->setCellTitle(title);
            row->setCellContent(content);
            s->cellModelList.push_back(std::move(row));
        };
        if (!detail.pastMedicalHistory.isNull())
            addRow(QStringLiteral("过去重大，慢性疾病史"), detail.pastMedicalHistory);
        if (!detail.pastSurgical.isNull()) addRow(QStringLiteral("过去手术史"), detail.pastSurgical);
        appendSection(*form, std::move(s));
    }

    packageSymptomForFormModel(*form, detail);

    if (!detail.asthmaAct.isEmpty()) {
        auto s = namedSection(QStringLiteral("ACT测评"));
        s->cellModelList.push_back(std::make_unique<SubsequentVisitActEvaluationCellModel>(detail.asthmaAct));
        appendSection(*form, std::move(s));
    }

    if (!detail.medicineInfos.isEmpty()) {
        auto s = namedSection(QStringLiteral("服药情况"));
        // Each medicine gets a row of its own, in the order of the record.
        for (const SubsequentVisitMedicineModel& m : detail.medicineInfos) {
            auto row = std::make_unique<SubsequentVisitTakeMedicineCellModel>();
            row->setMedicineModel(m);
            s->cellModelList.push_back(std::move(row));
        }
        appendSection(*form, std::move(s));
    }

    if (!detail.laboratorySheets.isEmpty()) {
        // Grouped by sheet name in the order the names first appear; photos without a name share
        // one untitled row.
        QStringList names;
        QHash<QString, QList<AssayImageModel>> groups;
        for (const QJsonObject& sheet : detail.laboratorySheets) {
            const AssayImageModel photo = AssayImageModel::fromJson(sheet);
            // QHash keeps no order, so the list of names does. Sheets named A, B, A give the names
            // A, B and two rows, the first with two photos and the second with one.
            if (!groups.contains(photo.name)) names.append(photo.name);
            groups[photo.name].append(photo);
        }
        auto s = namedSection(QStringLiteral("化验检查"));
        for (const QString& name : names) {
            // The photos go in through the constructor, which creates the cell, so the name set
            // next has a title label to go to.
            auto row = std::make_unique<SubsequentVisitAssayPhotoCellModel>(groups.value(name));
            row->setCellName(name);
            s->cellModelList.push_back(std::move(row));
        }
        appendSection(*form, std::move(s));
    }

    appendRemark(*form, detail.conclusion, QStringLiteral("问诊最终意见"));

    // Building a form also acts outside it: the record's messages are handed to the chat service
    // on every call, whichever sections were made.
    chat::service::receiveMessages(detail.recordDetailDTOList, true);
    return form;
}
