/*
 * Keeps the rows of a follow-up form with their answers, creates each row's cell when it is first
 * asked for, and builds the request from the result. The form id and remark type travel down from
 * form to section to row, and some rows pass them on to their cell. Answers come back in two ways:
 * a choice row's cell reports them to its model, while text, photographs and medicine entries are
 * read from the cell itself. submitParamters leaves out what is missing or not uploaded without
 * complaint, so canSubmit has to be asked first.
 */
#include "followup/SetSubsequentVisitFormModel.h"

#include "core/session/KQUtilsUser.h"
#include "ui/forms/AssayImageView.h"
#include "followup/SetSubsequentVisitAssayPhotoCell.h"
#include "followup/SetSubsequentVisitCells.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "followup/TakeMedicineCell.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

namespace {
// A row's cell may still be listed by the table that shows it: it goes once the current event is
// done, never in the middle of the table's bookkeeping.
void retireRowCell(QWidget* cell) {
    // The pointer is null when the cell was never made or has already been destroyed elsewhere,
    // since the models hold QPointers. Hiding takes effect at once, while deleteLater waits for
    // the event loop.
    if (!cell) return;
    cell->hide();
    cell->deleteLater();
}
} // namespace

SetSubsequentVisitSingleSelectCellModel::SetSubsequentVisitSingleSelectCellModel(const QStringList& cellOptions, int cellType)
    : SetSubsequentVisitCellModel(cellType), m_options(cellOptions) {}

SetSubsequentVisitSingleSelectCellModel::~SetSubsequentVisitSingleSelectCellModel() { retireRowCell(m_cell.data()); }

// Settings made before the first call wait in the model and are handed over here. submitParamters
// reads the answer from the model and does not ask the cell, so the callback must be set as soon
// as the cell exists.
SetSubsequentVisitSingleSelectCell* SetSubsequentVisitSingleSelectCellModel::cell() {
    if (!m_cell) {
        m_cell = new SetSubsequentVisitSingleSelectCell();
        m_cell->setCellType(cellType());
        m_cell->setCellOptions(m_options);
        m_cell->setCellTitle(m_cellName);
        // The cell lives no longer than this model (deleted with it).
        m_cell->answerChanged = [this](const QString& option, int score) {
            m_selectOption = option;
            m_selectScore = score;
        };
    }
    return m_cell;
}

void SetSubsequentVisitSingleSelectCellModel::setCellName(const QString& name) {
    m_cellName = name;
    if (m_cell) m_cell->setCellTitle(name);
}

// An unknown keyword yields an empty name and wipes the one before, so a name of one's own has to
// be set after the keyword.
void SetSubsequentVisitSingleSelectCellModel::setKeyword(const QString& k) {
    SetSubsequentVisitCellModel::setKeyword(k);
    setCellName(SetSubsequentVisitFormAgent::getQuestionWithKeyword(k, 0).value_or(QString()));
}

// An empty option means unanswered, so its score is forced to 0; clearSelection relies on this.
void SetSubsequentVisitSingleSelectCellModel::setSelectOption(const QString& option, int score) {
    m_selectOption = option;
    m_selectScore = option.isEmpty() ? 0 : score;
}

SetSubsequentVisitAddMedicineModel::~SetSubsequentVisitAddMedicineModel() { retireRowCell(m_cell.data()); }

SetSubsequentVisitAddMedicineCell* SetSubsequentVisitAddMedicineModel::cell() {
    if (!m_cell) m_cell = new SetSubsequentVisitAddMedicineCell();
    return m_cell;
}

// The positions are all checked before anything changes, so a bad one leaves the earlier answer in
// place. With options A, B, C the positions {0, 2} give "A" with score 1 in a single choice and
// "A,C" with score 0 in a multiple choice.
bool SetSubsequentVisitSingleSelectCellModel::selectOptionsAt(const QList<int>& indexes) {
    for (int i : indexes)
        if (i < 0 || i >= m_options.size()) return false;
    if (indexes.isEmpty()) {
        clearSelection();
        return true;
    }
    if (cellType() != SubsequentVisitCellType::kMultiSelect) {
        setSelectOption(m_options.at(indexes.first()), indexes.first() + 1);
        return true;
    }
    QStringList chosen;
    for (int i : indexes) chosen << m_options.at(i);
    setSelectOption(chosen.join(QLatin1Char(',')));
    return true;
}

SetSubsequentVisitRemarkModel::~SetSubsequentVisitRemarkModel() { retireRowCell(m_cell.data()); }

SetSubsequentVisitRemarkCell* SetSubsequentVisitRemarkModel::cell() {
    if (!m_cell) {
        m_cell = new SetSubsequentVisitRemarkCell(true);
        m_cell->setRemarkType(remarkType());
        m_cell->setUploadScence(AssayImageScene::kRemark);
        m_cell->setInquiryStreamFormId(inquiryStreamFormId());
    }
    return m_cell;
}

// The base keeps the id for a cell made later; a cell that already exists gets it directly. Both
// steps are needed so that the id arrives whichever comes first.
void SetSubsequentVisitRemarkModel::setInquiryStreamFormId(const QString& id) {
    SetSubsequentVisitCellModel::setInquiryStreamFormId(id);
    if (m_cell) m_cell->setInquiryStreamFormId(id);
}

void SetSubsequentVisitRemarkModel::setRemarkType(int t) {
    SetSubsequentVisitCellModel::setRemarkType(t);
    if (m_cell) m_cell->setRemarkType(t);
}

QString SetSubsequentVisitRemarkModel::text() const { return m_cell ? m_cell->textView()->text() : QString(); }
void SetSubsequentVisitRemarkModel::setText(const QString& t) { cell()->textView()->setText(t); }
// Creates the cell when there is none. The reference leads into the cell's list and must not be
// kept beyond the cell's life.
QList<AssayImageView*>& SetSubsequentVisitRemarkModel::remarkImageViewList() { return cell()->remarkImageViewList(); }

QJsonObject SetSubsequentVisitRemarkModel::generateRemarkParams() const {
    return m_cell ? m_cell->generateRemarkParams() : QJsonObject();
}

SetSubsequentVisitMedicineModel::~SetSubsequentVisitMedicineModel() { retireRowCell(m_cell.data()); }

bool SetSubsequentVisitMedicineModel::uploadSuccess() const {
    return m_uploadSuccess && (!m_cell || m_cell->uploadSuccess());
}

// Once a cell exists it alone decides: when it has no medicine the result is empty, even if
// m_medicine is set.
QJsonObject SetSubsequentVisitMedicineModel::getMedicineParams() const {
    if (m_cell) return m_cell->getMedicineParams().value_or(QJsonObject());
    if (!m_medicine) return {};
    return m_medicine->keyValues();
}

TakeMedicineCell* SetSubsequentVisitMedicineModel::cell() {
    if (!m_cell) {
        m_cell = new TakeMedicineCell(QString::fromLatin1(kSubsequentVisitRowCellIdentifier));
        // This model does not forward a later id to an existing cell as the remark and photo rows
        // do, so the form needs its id before the first call.
        m_cell->setInquiryStreamFormId(inquiryStreamFormId());
    }
    return m_cell;
}

platform::TableViewCell* SetSubsequentVisitMedicineModel::tableCell() { return cell(); }

SetSubsequentVisitInputPhotoModel::SetSubsequentVisitInputPhotoModel(const QString& titleName, int formPhotoType)
    : SetSubsequentVisitCellModel(SubsequentVisitCellType::kInputPhoto), m_title(titleName), m_photoType(formPhotoType) {}

SetSubsequentVisitInputPhotoModel::~SetSubsequentVisitInputPhotoModel() { retireRowCell(m_cell.data()); }

SetSubsequentVisitAssayPhotoCell* SetSubsequentVisitInputPhotoModel::cell() {
    if (!m_cell) {
        m_cell = new SetSubsequentVisitAssayPhotoCell();
        m_cell->setTitle(m_title);
        m_cell->setFormPhotoType(m_photoType);
        m_cell->setUploadScence(AssayImageScene::kLabSheet);
        KQUtils::addBottomLineForView(m_cell);
        m_cell->setInquiryStreamFormId(inquiryStreamFormId());
    }
    return m_cell;
}

void SetSubsequentVisitInputPhotoModel::setInquiryStreamFormId(const QString& id) {
    SetSubsequentVisitCellModel::setInquiryStreamFormId(id);
    if (m_cell) m_cell->setInquiryStreamFormId(id);
}

QList<AssayImageView*>& SetSubsequentVisitInputPhotoModel::photoViewList() { return cell()->photoViewList(); }

// Reaches the rows present now; a row appended afterwards through cellModelList has to be given
// the id by whoever adds it. The pointers are used unchecked, so the list must hold no null row.
void SetSubsequentVisitSectionModel::setInquiryStreamFormId(const QString& id) {
    m_inquiryStreamFormId = id;
    for (const auto& cell : m_cells) cell->setInquiryStreamFormId(id);
}

void SetSubsequentVisitSectionModel::setRemarkType(int t) {
    m_remarkType = t;
    for (const auto& cell : m_cells) cell->setRemarkType(t);
}

void SetSubsequentVisitFormModel::setInquiryStreamFormId(const QString& id) {
    m_inquiryStreamFormId = id;
    for (const auto& section : m_sections) section->setInquiryStreamFormId(id);
}

void SetSubsequentVisitFormModel::setRemarkType(int t) {
    m_remarkType = t;
    for (const auto& section : m_sections) section->setRemarkType(t);
}

namespace {
// Every picture tile (the add tile not counted) has finished uploading.
bool tilesUploaded(const QList<AssayImageView*>& tiles) {
    // A failed upload blocks like a running one, and an empty list passes. imageType 1 marks the
    // add tile, which has nothing to upload: two finished pictures plus that tile give true.
    for (const AssayImageView* t : tiles)
        if (t && t->assayImageModel().imageType != 1 && !t->uploadSuccess()) return false;
    return true;
}
} // namespace

// A missing purpose returns at once, while unfinished uploads are only noted until the sections
// have all been seen. So at most one message appears, and the purpose wins even when its section
// comes last. Unanswered questions do not hold the form back.
bool SetSubsequentVisitFormModel::canSubmit() const {
    bool uploaded = true;
    for (const auto& section : m_sections) {
        const auto& cells = section->cellModelList();
        switch (section->sectionType()) {
        case SubsequentVisitSectionType::kPurpose: {
            if (cells.isEmpty()) break;
            auto* remark = dynamic_cast<SetSubsequentVisitRemarkModel*>(cells.first().get());
            if (!remark || remark->text().isEmpty()) {
                KQUtils::showHudError(QStringLiteral("请填写问诊目的！"));
                return false;
            }
            if (!tilesUploaded(remark->remarkImageViewList())) uploaded = false;
            break;
        }
        case SubsequentVisitSectionType::kMedicines:
            for (const auto& cell : cells)
                if (const auto* medicine = dynamic_cast<const SetSubsequentVisitMedicineModel*>(cell.get()))
                    if (!medicine->uploadSuccess()) uploaded = false;
            break;
        case SubsequentVisitSectionType::kPhotos:
            // photoViewList makes the cell of a row that was never shown, so this check can create
            // widgets although the method is const.
            for (const auto& cell : cells)
                if (auto* photos = dynamic_cast<SetSubsequentVisitInputPhotoModel*>(cell.get()))
                    if (!tilesUploaded(photos->photoViewList())) uploaded = false;
            break;
        default:
            break;
        }
    }
    if (uploaded) return true;
    KQUtils::showHudError(QStringLiteral("请等待图片上传完成！"));
    return false;
}

void SetSubsequentVisitFormModel::markUploadsSent(bool sent) {
    for (const auto& section : m_sections) {
        for (const auto& cell : section->cellModelList()) {
            if (auto* remark = dynamic_cast<SetSubsequentVisitRemarkModel*>(cell.get())) remark->cell()->markUploadsSent(sent);
            else if (auto* medicine = dynamic_cast<SetSubsequentVisitMedicineModel*>(cell.get())) {
                // The braces around this line matter: without them the next else would belong to
                // this inner if, and photo rows would never be reached.
                if (TakeMedicineCell* entry = medicine->existingCell()) entry->markUploadsSent(sent);
            }
            else if (auto* photos = dynamic_cast<SetSubsequentVisitInputPhotoModel*>(cell.get()))
                for (AssayImageView* t : photos->photoViewList())
                    if (t) t->markUploadSent(sent);
        }
    }
}

// The order of the sections matters. Take answer section A with q1 answered, a photo section with
// an uploaded picture, then answer section B left blank: at B the shared object already holds q1,
// so A and B both get {q1, pictureList}. With B first, the object is still empty there and only A
// gets it.
QJsonObject SetSubsequentVisitFormModel::submitParamters() const {
    QJsonObject params;
    if (!m_inquiryStreamFormId.isEmpty()) params.insert(QStringLiteral("inquiryStreamFormId"), m_inquiryStreamFormId);
    params.insert(QStringLiteral("inquiryType"), m_inquiryType);
    // One answers object for the whole form; it goes, complete, under each answer section's keyword
    // that was reached while it already held something (and see the lists below).
    QJsonObject answers;
    // Keys are collected and filled in at the end because QJsonObject stores a copy on insert;
    // inserting at once would miss answers and lists added by later sections.
    QStringList answerKeys;
    for (const auto& section : m_sections) {
        const auto& cells = section->cellModelList();
        switch (section->sectionType()) {
        case SubsequentVisitSectionType::kAnswers:
        case SubsequentVisitSectionType::kAnswersToo: {
            if (cells.isEmpty()) break;
            const bool act = section->keyword() == QStringLiteral("asthmaAct");
            qint64 pointSum = 0;
            for (const auto& cell : cells) {
                const auto* choice = dynamic_cast<const SetSubsequentVisitSingleSelectCellModel*>(cell.get());
                if (!choice || choice->selectOption().isEmpty() || choice->keyword().isEmpty()) continue;
                answers.insert(choice->keyword(), choice->selectOption());
                if (act) {
                    pointSum += choice->selectScore();
                    // Rewritten with the running total after each answered row: scores 4, 5 and 3
                    // write 4, 9 and finally 12. With no answered row the key stays absent.
                    answers.insert(QStringLiteral("pointSum"), pointSum);
                }
            }
            // This tests the shared object, not the section's own rows, and the last condition
            // keeps a keyword used by two sections from being listed twice.
            if (!answers.isEmpty() && !section->keyword().isEmpty() && !answerKeys.contains(section->keyword()))
                answerKeys << section->keyword();
            break;
        }
        case SubsequentVisitSectionType::kPurpose:
            if (cells.isEmpty()) break;
            if (const auto* remark = dynamic_cast<const SetSubsequentVisitRemarkModel*>(cells.first().get())) {
                const QJsonObject purpose = remark->generateRemarkParams();
                if (!purpose.isEmpty()) params.insert(QStringLiteral("purpose"), purpose);
            }
            break;
        case SubsequentVisitSectionType::kMedicines: {
            QJsonArray list;
            for (const auto& cell : cells) {
                if (cell->cellType() != SubsequentVisitCellType::kMedicine) continue;
                const auto* medicine = dynamic_cast<const SetSubsequentVisitMedicineModel*>(cell.get());
                const QJsonObject p = medicine ? medicine->getMedicineParams() : QJsonObject();
                if (!p.isEmpty()) list.append(p);
            }
            if (!list.isEmpty()) answers.insert(QStringLiteral("medicineInfoList"), list);
            break;
        }
        case SubsequentVisitSectionType::kPhotos: {
            QJsonArray list;
            for (const auto& cell : cells) {
                if (cell->cellType() != SubsequentVisitCellType::kInputPhoto) continue;
                auto* photos = dynamic_cast<SetSubsequentVisitInputPhotoModel*>(cell.get());
                if (!photos) continue;
                for (const AssayImageView* t : photos->photoViewList()) {
                    if (!t) continue;
                    const AssayImageModel& m = t->assayImageModel();
                    // The add tile has imageType 1 and drops out here, as does a picture whose
                    // upload is unfinished or failed.
                    if (m.imageType == 0 && t->uploadSuccess())
                        list.append(QJsonObject{{QStringLiteral("name"), m.name},
                                                {QStringLiteral("originalUrl"), m.image},
                                                {QStringLiteral("type"), m.formPhotoType}});
                }
            }
            if (!list.isEmpty()) answers.insert(QStringLiteral("pictureList"), list);
            break;
        }
        default:
            break;
        }
    }
    // The medicines and lab photos travel inside the answers object. When no answer section was
    // reached with something in it (the lists come after every answer section, or no section holds
    // an answer), they go under every answer section's keyword; a form without any answer section
    // sends them beside the other parameters, so they are never dropped.
    const bool lists = answers.contains(QStringLiteral("medicineInfoList")) || answers.contains(QStringLiteral("pictureList"));
    // Take answer section A left blank, then a photo section with one picture. A was reached while
    // the object was empty, so no key was noted; this second pass adds A, which then gets
    // {pictureList}.
    if (lists && answerKeys.isEmpty()) {
        for (const auto& section : m_sections) {
            const auto type = section->sectionType();
            if ((type == SubsequentVisitSectionType::kAnswers || type == SubsequentVisitSectionType::kAnswersToo) &&
                !section->cellModelList().isEmpty() && !section->keyword().isEmpty() && !answerKeys.contains(section->keyword()))
                answerKeys << section->keyword();
        }
        if (answerKeys.isEmpty()) {
            for (const char* key : {"medicineInfoList", "pictureList"})
                if (answers.contains(QLatin1String(key))) params.insert(QLatin1String(key), answers.value(QLatin1String(key)));
        }
    }
    for (const QString& key : answerKeys) params.insert(key, answers);
    return params;
}

// These stand here because the conversion to TableViewCell needs the full cell classes, which the
// model header only forward-declares.
platform::TableViewCell* SetSubsequentVisitSingleSelectCellModel::tableCell() { return cell(); }
platform::TableViewCell* SetSubsequentVisitAddMedicineModel::tableCell() { return cell(); }
platform::TableViewCell* SetSubsequentVisitRemarkModel::tableCell() { return cell(); }
platform::TableViewCell* SetSubsequentVisitInputPhotoModel::tableCell() { return cell(); }
