#pragma once
// "线下会诊": the patient's application for an offline consultation the server has created with
// an invited doctor: expected date and place, a recommended doctor found by invite code, and the
// consultation needs (text, voice and photos in a remark cell). Also the editable application cell.
#include "core/model/Doctor.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "core/model/ConsultModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QList>
#include <functional>
#include <memory>

namespace platform {
class Button;
class Label;
class TextField;
class TextView;
}

// The application cell: applicant and invited doctor, expected date and place, and the invite
// code of the recommended doctor. It writes into the screen's model as the user edits.
class SetOfflineConsultBaseInfoTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SetOfflineConsultBaseInfoTableViewCell(QWidget* parent = nullptr);
    ~SetOfflineConsultBaseInfoTableViewCell() override;

    void setConsultationModel(std::shared_ptr<ConsultationModel> model);
    std::shared_ptr<ConsultationModel> consultationModel() const { return m_model; }
    const Doctor& recommendDoctor() const { return m_recommendDoctor; }

    platform::Label* applicantNameLabel() const { return m_applicantNameLabel; }
    platform::Label* invitedDoctorNameLabel() const { return m_invitedDoctorNameLabel; }
    platform::Button* expectTime() const { return m_expectTime; }
    platform::TextField* expectAddressField() const { return m_expectAddressField; }
    platform::TextField* kesiCodeField() const { return m_kesiCodeField; }

    void selectDateAction();
    // The chosen day, when it is not before today.
    void dateChosen(const QDateTime& date);
    void addressChanged();
    void codeChanged();
    // Whether the text is an invite code: exactly six characters after trimming, all digits.
    static bool isInviteCode(const QString& text);

private:
    void lookUpDoctor(const QString& code);

    std::shared_ptr<ConsultationModel> m_model;
    Doctor m_recommendDoctor;
    bool m_showingDoctorName = false;
    platform::Label* m_applicantNameLabel = nullptr;
    platform::Label* m_invitedDoctorNameLabel = nullptr;
    platform::Button* m_expectTime = nullptr;
    platform::TextField* m_expectAddressField = nullptr;
    platform::TextField* m_kesiCodeField = nullptr;
};

class ApplyConsultationViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString consultationId READ consultationId WRITE setConsultationId)
    Q_PROPERTY(qint64 consultationType READ consultationType WRITE setConsultationType)
    Q_PROPERTY(QString invitedExpertName READ invitedExpertName WRITE setInvitedExpertName)
    Q_PROPERTY(QString invitedExpertId READ invitedExpertId WRITE setInvitedExpertId)
    Q_PROPERTY(QString pubUserName READ pubUserName WRITE setPubUserName)
public:
    explicit ApplyConsultationViewController(QObject* parent = nullptr);
    ~ApplyConsultationViewController() override;

    QString consultationId() const { return m_model->consultationId; }
    void setConsultationId(const QString& v) {
        m_model->consultationId = v;
        if (m_remarkCell) m_remarkCell->setInquiryStreamFormId(v);
    }
    qint64 consultationType() const { return m_model->consultationType; }
    void setConsultationType(qint64 v) { m_model->consultationType = v; }
    QString invitedExpertName() const { return m_model->invitedExpertName; }
    void setInvitedExpertName(const QString& v) { m_model->invitedExpertName = v; }
    QString invitedExpertId() const { return m_model->invitedExpertId; }
    void setInvitedExpertId(const QString& v) { m_model->invitedExpertId = v; }
    QString pubUserName() const { return m_model->pubUserName; }
    void setPubUserName(const QString& v) { m_model->pubUserName = v; }

    std::shared_ptr<ConsultationModel> consultationModel() const { return m_model; }
    const Doctor& doctor() const { return m_doctor; }
    void setDoctor(const Doctor& d) { m_doctor = d; }
    SetOfflineConsultBaseInfoTableViewCell* baseInfoCell() const { return m_baseInfoCell; }
    SetSubsequentVisitRemarkCell* remarkCell() const { return m_remarkCell; }

    // The first check that fails ("请填写会诊时间", "请填写会诊地点", "请填写推荐医生", "请填写会诊需求"),
    // empty when the application may go.
    static QString validationMessage(const ConsultationModel& model, bool hasNeeds);
    // The application body: the model's fields that have a value, without "status" and
    // "otherRequirement", plus "purpose".
    static QJsonObject applicationParams(const ConsultationModel& model, const QJsonObject& purpose);
    void sendAction();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

private:
    std::shared_ptr<ConsultationModel> m_model = std::make_shared<ConsultationModel>();
    Doctor m_doctor;
    platform::TableView* m_tableView = nullptr;
    SetOfflineConsultBaseInfoTableViewCell* m_baseInfoCell = nullptr;
    SetSubsequentVisitRemarkCell* m_remarkCell = nullptr;
    bool m_sending = false;
};
