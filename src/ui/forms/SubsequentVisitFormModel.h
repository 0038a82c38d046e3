#pragma once
// The read-only form of one submitted inquiry: ordered sections, each with an optional title header
// and ordered rows; every row model owns its one finished cell, whose frame height is the row's
// height. Built from the inquiry's detail record (its messages are the message store's: the screen
// that loaded the record hands them over).
//
// Cells and headers: a list that shows them adopts them (parents them into its content); a row or
// section deletes only what no list adopted, so an adopted cell lives as long as its list.
#include "core/model/KQInquiryDetailModel.h"
#include "ui/forms/AssayImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class InquiryDoctorDetailTableViewCell;
class InquiryUserDetailTableViewCell;
class SetSubsequentVisitRemarkCell;
class SubsequentVisitACTEvaluationCell;
class SubsequentVisitAssayPhotoCell;
class SubsequentVisitSymptomCell;
class SubsequentVisitTakeMedicineCell;
class SubsequentVisitUserRemarkCell;
struct SubsequentVisitRemarkModel;

class SubsequentVisitCellModel {
public:
    enum Type : qint64 {
        UserInfo = 0, DoctorInfo = 1, DoctorConclution = 2, UserRemark = 3, PlainText = 4, Symptom = 5,
        TakeMedicine = 6, AssayPhoto = 7, ActEvaluation = 8
    };
    explicit SubsequentVisitCellModel(qint64 type) : m_cellType(type) {}
    virtual ~SubsequentVisitCellModel();
    SubsequentVisitCellModel(const SubsequentVisitCellModel&) = delete;
    SubsequentVisitCellModel& operator=(const SubsequentVisitCellModel&) = delete;

    qint64 cellType() const { return m_cellType; }
    QString keyword;
    platform::TableViewCell* cell() const { return m_cell.data(); }

protected:
    // Takes the cell; an earlier cell that no list adopted is deleted.
    void setCell(platform::TableViewCell* cell);

private:
    qint64 m_cellType;
    QPointer<platform::TableViewCell> m_cell;
};

class SubsequentVisitUserInfoCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitUserInfoCellModel();
    InquiryUserDetailTableViewCell* userCell() const;
};

class SubsequentVisitDoctorInfoCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitDoctorInfoCellModel();
    InquiryDoctorDetailTableViewCell* doctorCell() const;
};

class SubsequentVisitDoctorConclutionCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitDoctorConclutionCellModel();
    SetSubsequentVisitRemarkCell* remarkCell() const;
};

class SubsequentVisitUserRemarkCellModel : public SubsequentVisitCellModel {
public:
    explicit SubsequentVisitUserRemarkCellModel(const SubsequentVisitRemarkModel& remark);
    SubsequentVisitUserRemarkCell* remarkCell() const;
};

class SubsequentVisitPlainTextCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitPlainTextCellModel() : SubsequentVisitCellModel(PlainText) {}
    // A new cell for each text.
    void setCellContent(const QString& text);
    QString cellContent() const { return m_content; }

private:
    QString m_content;
};

class SubsequentVisitSymptomCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitSymptomCellModel() : SubsequentVisitCellModel(Symptom) {}
    void setCellTitle(const QString& t) { m_title = t; }
    // The first content makes the cell from the title and the content; later changes keep it.
    void setCellContent(const QString& c);
    QString cellTitle() const { return m_title; }
    QString cellContent() const { return m_content; }
    SubsequentVisitSymptomCell* symptomCell() const;

private:
    QString m_title, m_content;
};

class SubsequentVisitTakeMedicineCellModel : public SubsequentVisitCellModel {
public:
    SubsequentVisitTakeMedicineCellModel() : SubsequentVisitCellModel(TakeMedicine) {}
    void setMedicineModel(const SubsequentVisitMedicineModel& m);
    const SubsequentVisitMedicineModel& medicineModel() const { return m_model; }
    SubsequentVisitTakeMedicineCell* medicineCell() const;

private:
    SubsequentVisitMedicineModel m_model;
};

class SubsequentVisitAssayPhotoCellModel : public SubsequentVisitCellModel {
public:
    explicit SubsequentVisitAssayPhotoCellModel(const QList<AssayImageModel>& photos);
    void setCellName(const QString& name);
    QString cellName() const { return m_name; }
    SubsequentVisitAssayPhotoCell* photoCell() const;

private:
    QString m_name;
};

class SubsequentVisitActEvaluationCellModel : public SubsequentVisitCellModel {
public:
    explicit SubsequentVisitActEvaluationCellModel(const QJsonObject& act);
    SubsequentVisitACTEvaluationCell* actCell() const;
};

class SubsequentVisitSectionModel {
public:
    SubsequentVisitSectionModel() = default;
    ~SubsequentVisitSectionModel();
    SubsequentVisitSectionModel(const SubsequentVisitSectionModel&) = delete;
    SubsequentVisitSectionModel& operator=(const SubsequentVisitSectionModel&) = delete;

    std::vector<std::unique_ptr<SubsequentVisitCellModel>> cellModelList;
    QString sectionName() const { return m_name; }
    // Stores the name and makes a new header with it (40 high, white, green title, bottom line).
    void setSectionName(const QString& name);
    // None until a name was set.
    QWidget* sectionHeaderView() const { return m_header.data(); }
    platform::Label* titleLabel() const { return m_titleLabel.data(); }

private:
    QString m_name;
    QPointer<QWidget> m_header;
    QPointer<platform::Label> m_titleLabel;
};

class SubsequentVisitFormModel {
public:
    SubsequentVisitFormModel() = default;
    std::optional<QString> diseaseName;
    std::vector<std::unique_ptr<SubsequentVisitSectionModel>> sectionModelList;
    QString inquiryStreamFormId;
    KQInquiryDetailModel inquiryDetailModel;
    QString backup;

    // The form of a detail record. A record without any of the shown data has no sections.
    static std::unique_ptr<SubsequentVisitFormModel> getFormModelInquiryDetailModel(const KQInquiryDetailModel& detail);
    static std::optional<QString> getDiseaseNameForInquiryType(qint64 inquiryType);
    static void packageSymptomForFormModel(SubsequentVisitFormModel& form, const KQInquiryDetailModel& detail);
    // A section without name: one question row per key of the answers, in the dictionary's order.
    static std::unique_ptr<SubsequentVisitSectionModel> getSymptomSectionModelFromDictionary(const QJsonObject& answers);
};
