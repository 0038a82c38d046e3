#pragma once
#include "core/request/KQEntry.h"
// The editable follow-up visit form: sections of rows built from a disease's description file.
// Each row model keeps its answer as the row's cell leaves it; the form decides from them whether
// it may be sent and builds the request parameters.
#include "core/model/SubsequentVisitMedicineModel.h"
#include "followup/TakeMedicineCell.h"

#include <QJsonObject>
#include <QMetaType>
#include <QPointer>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class TableViewCell;
}

// Row kinds of a description ("cellType").
namespace SubsequentVisitCellType {
inline constexpr int kSingleSelect = 0;
inline constexpr int kMultiSelect = 1;
inline constexpr int kRemark = 2;
inline constexpr int kAddMedicine = 3;
inline constexpr int kMedicine = 4;
inline constexpr int kInputPhoto = 5;
inline constexpr int kDate = 6;
}
// Section roles ("sectionType").
namespace SubsequentVisitSectionType {
inline constexpr int kAnswers = 0;
inline constexpr int kAnswersToo = 1;
inline constexpr int kMedicines = 2;
inline constexpr int kPhotos = 3;
inline constexpr int kPurpose = 4;
}

class SetSubsequentVisitCellModel {
public:
    explicit SetSubsequentVisitCellModel(int cellType) : m_cellType(cellType) {}
    virtual ~SetSubsequentVisitCellModel() = default;
    SetSubsequentVisitCellModel(const SetSubsequentVisitCellModel&) = delete;
    SetSubsequentVisitCellModel& operator=(const SetSubsequentVisitCellModel&) = delete;

    int cellType() const { return m_cellType; }
    void setCellType(int t) { m_cellType = t; }
    QString keyword() const { return m_keyword; }
    virtual void setKeyword(const QString& k) { m_keyword = k; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    virtual void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }
    int remarkType() const { return m_remarkType; }
    virtual void setRemarkType(int t) { m_remarkType = t; }
    // The row's own cell, made on first use and kept while the model lives; none for a row kind
    // without a cell of its own.
    virtual platform::TableViewCell* tableCell() { return nullptr; }

private:
    int m_cellType = 0;
    QString m_keyword, m_inquiryStreamFormId;
    int m_remarkType = 0;
};

class AssayImageView;
class SetSubsequentVisitAddMedicineCell;
class SetSubsequentVisitAssayPhotoCell;
class SetSubsequentVisitRemarkCell;
class SetSubsequentVisitSingleSelectCell;
class TakeMedicineCell;

// Single choice (0), multiple choice (1, answers joined by ",") or a date (6, "yyyy-MM-dd").
class SetSubsequentVisitSingleSelectCellModel : public SetSubsequentVisitCellModel {
public:
    SetSubsequentVisitSingleSelectCellModel(const QStringList& cellOptions, int cellType);
    ~SetSubsequentVisitSingleSelectCellModel() override;
    // The row's own cell, made on first use; its answers become this model's.
    SetSubsequentVisitSingleSelectCell* cell();
    platform::TableViewCell* tableCell() override;
    QStringList cellOptions() const { return m_options; }
    QString cellName() const { return m_cellName; }
    void setCellName(const QString& name);
    // Also replaces the name by the keyword's question (empty for a keyword without one).
    void setKeyword(const QString& k) override;

    // The answer: empty while unanswered. The score of a single choice is the chosen option's
    // position, counted from 1.
    QString selectOption() const { return m_selectOption; }
    int selectScore() const { return m_selectScore; }
    void setSelectOption(const QString& option, int score = 0);
    // Chooses the options at these positions (single choice: the first only). False when any is out of range.
    bool selectOptionsAt(const QList<int>& indexes);
    void clearSelection() { setSelectOption(QString()); }

private:
    QStringList m_options;
    QString m_cellName, m_selectOption;
    int m_selectScore = 0;
    QPointer<SetSubsequentVisitSingleSelectCell> m_cell;
};

// The purpose of the consultation: free text with photographs, kept by the row's remark cell.
class SetSubsequentVisitRemarkModel : public SetSubsequentVisitCellModel {
public:
    SetSubsequentVisitRemarkModel() : SetSubsequentVisitCellModel(SubsequentVisitCellType::kRemark) {}
    ~SetSubsequentVisitRemarkModel() override;
    // The row's own cell (without a submit button, pictures of the remark scene), made on first use.
    SetSubsequentVisitRemarkCell* cell();
    platform::TableViewCell* tableCell() override;
    void setInquiryStreamFormId(const QString& id) override;
    void setRemarkType(int t) override;
    QString text() const;
    void setText(const QString& t);
    // The photo tiles; the add tile is the cell's last one.
    QList<AssayImageView*>& remarkImageViewList();
    // {"backup": the text, "images": the addresses of the uploaded photographs}, each key only when
    // it has something; empty when neither has.
    QJsonObject generateRemarkParams() const;

private:
    QPointer<SetSubsequentVisitRemarkCell> m_cell;
};

class SetSubsequentVisitAddMedicineModel : public SetSubsequentVisitCellModel {
public:
    SetSubsequentVisitAddMedicineModel() : SetSubsequentVisitCellModel(SubsequentVisitCellType::kAddMedicine) {}
    ~SetSubsequentVisitAddMedicineModel() override;
    SetSubsequentVisitAddMedicineCell* cell();
    platform::TableViewCell* tableCell() override;

private:
    QPointer<SetSubsequentVisitAddMedicineCell> m_cell;
};

// One medicine entry; its photograph must have finished uploading before the form is sent.
class SetSubsequentVisitMedicineModel : public SetSubsequentVisitCellModel {
public:
    SetSubsequentVisitMedicineModel() : SetSubsequentVisitCellModel(SubsequentVisitCellType::kMedicine) {}
    ~SetSubsequentVisitMedicineModel() override;
    // False while the row's photograph uploads or after its upload failed.
    bool uploadSuccess() const;
    void setUploadSuccess(bool s) { m_uploadSuccess = s; }
    std::optional<SubsequentVisitMedicineModel>& medicine() { return m_medicine; }
    // The medicine's request form; empty when the row holds no medicine. Once the row has its
    // cell, the entry is what the cell holds.
    QJsonObject getMedicineParams() const;
    // The row's entry cell, made on first use with the form's id.
    TakeMedicineCell* cell();
    TakeMedicineCell* existingCell() const { return m_cell; }
    platform::TableViewCell* tableCell() override;

private:
    bool m_uploadSuccess = true;   // nothing to upload until a photograph is chosen
    std::optional<SubsequentVisitMedicineModel> m_medicine;
    QPointer<TakeMedicineCell> m_cell;
};

// A titled row of photographs (lab results and the like), each sent with the row's photo type.
class SetSubsequentVisitInputPhotoModel : public SetSubsequentVisitCellModel {
public:
    SetSubsequentVisitInputPhotoModel(const QString& titleName, int formPhotoType);
    ~SetSubsequentVisitInputPhotoModel() override;
    QString titleName() const { return m_title; }
    int formPhotoType() const { return m_photoType; }
    // The row's own cell (title, photo type, lab-sheet scene), made on first use.
    SetSubsequentVisitAssayPhotoCell* cell();
    platform::TableViewCell* tableCell() override;
    void setInquiryStreamFormId(const QString& id) override;
    // The photo tiles; the add tile is the last one.
    QList<AssayImageView*>& photoViewList();

private:
    QString m_title;
    int m_photoType = 0;
    QPointer<SetSubsequentVisitAssayPhotoCell> m_cell;
};

using SubsequentVisitCellModelPtr = std::shared_ptr<SetSubsequentVisitCellModel>;

class SetSubsequentVisitSectionModel {
public:
    explicit SetSubsequentVisitSectionModel(QList<SubsequentVisitCellModelPtr> cellModelList)
        : m_cells(std::move(cellModelList)) {}
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString& n) { m_sectionName = n; }
    QList<SubsequentVisitCellModelPtr>& cellModelList() { return m_cells; }
    const QList<SubsequentVisitCellModelPtr>& cellModelList() const { return m_cells; }
    // Rows shown: 0 while folded (the start), every row while open.
    int cellNumber() const { return m_cellNumber; }
    void setCellNumber(int n) { m_cellNumber = n; }
    int sectionType() const { return m_sectionType; }
    void setSectionType(int t) { m_sectionType = t; }
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString& k) { m_keyword = k; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id);
    int remarkType() const { return m_remarkType; }
    void setRemarkType(int t);

private:
    QString m_sectionName, m_keyword, m_inquiryStreamFormId;
    QList<SubsequentVisitCellModelPtr> m_cells;
    int m_cellNumber = 0, m_sectionType = 0, m_remarkType = 0;
};

using SubsequentVisitSectionModelPtr = std::shared_ptr<SetSubsequentVisitSectionModel>;

class SetSubsequentVisitFormModel {
public:
    explicit SetSubsequentVisitFormModel(QList<SubsequentVisitSectionModelPtr> sectionModelList)
        : m_sections(std::move(sectionModelList)) {}
    QString diseaseName() const { return m_diseaseName; }
    void setDiseaseName(const QString& n) { m_diseaseName = n; }
    QList<SubsequentVisitSectionModelPtr>& sectionModelList() { return m_sections; }
    const QList<SubsequentVisitSectionModelPtr>& sectionModelList() const { return m_sections; }
    int inquiryType() const { return m_inquiryType; }
    void setInquiryType(int t) { m_inquiryType = t; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id);   // passed to every section and row
    int remarkType() const { return m_remarkType; }
    void setRemarkType(int t);                          // passed down the same way

    // False after showing why: an empty purpose, or a photograph still uploading or failed.
    bool canSubmit() const;
    // The request parameters. One answers object goes under every answer section's keyword once it
    // holds something: the answers of all answer sections, "pointSum" of an "asthmaAct" section, and
    // the "medicineInfoList" and "pictureList" of the medicine and photo sections before it.
    QJsonObject submitParamters() const;
    // The form is being sent (or was): its pictures and voice stay stored when the form goes;
    // false again after the sending failed.
    void markUploadsSent(bool sent = true);
    // The form as one entry: its sends name one form until the server answers.
    kqrequest::Entry& sendEntry() { return m_sendEntry; }

private:
    QString m_diseaseName, m_inquiryStreamFormId;
    QList<SubsequentVisitSectionModelPtr> m_sections;
    int m_inquiryType = 0, m_remarkType = 0;
    kqrequest::Entry m_sendEntry;
};

Q_DECLARE_METATYPE(std::shared_ptr<SetSubsequentVisitFormModel>)
