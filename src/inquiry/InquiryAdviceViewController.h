#pragma once
// A running inquiry: its status panel (remaining time, purpose, end-inquiry) above the
// conversation with the doctor. The inquiry's state is loaded once, asking only for messages newer
// than the newest one the device holds; the messages go to the message store, from which the
// embedded chat shows them.
#include "core/model/KQMessage.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "inquiry/InquiryAdviceModel.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>


class InquiryAdviceViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 serviceType READ serviceType WRITE setServiceType)
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QVariant doctor READ doctor WRITE setDoctor)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(bool isChatFinished READ isChatFinished WRITE setIsChatFinished)
public:
    explicit InquiryAdviceViewController(QObject* parent = nullptr);
    ~InquiryAdviceViewController() override;

    qint64 serviceType() const { return m_serviceType; }
    void setServiceType(qint64 t) { m_serviceType = t; }
    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id) { m_recordId = id; }
    // The doctor: a Doctor value or a map (KQInquiryScreenDoctor); or its id and name one by one.
    QVariant doctor() const { return m_doctor.toVariant(); }
    void setDoctor(const QVariant& d) { m_doctor = KQInquiryScreenDoctor::fromVariant(d); }
    QString doctorId() const { return m_doctor.doctorId; }
    void setDoctorId(const QString& id) { m_doctor.doctorId = id; }
    QString doctorName() const { return m_doctor.doctorName; }
    void setDoctorName(const QString& name) { m_doctor.doctorName = name; }
    bool isChatFinished() const { return m_isChatFinished; }
    void setIsChatFinished(bool f) { m_isChatFinished = f; }

    InquiryAdviceInfoView* adviceView() const { return m_adviceView; }
    // The embedded conversation (chat's screen of the inquiry), nullptr without one.
    platform::ViewController* chatTableView() const { return m_chat; }
    const std::optional<InquiryAdviceModel>& inquiryModel() const { return m_inquiryModel; }

    // The chat's record type for a service type (0: the chat's default).
    static qint64 chatRecordTypeForServiceType(qint64 serviceType);

    void refreshInterface();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void openForm();
    void endChatEditing();
    // Loads the inquiry's state and the messages the device lacks. The first load leaves the screen
    // when it fails; a later one (`again`, after the doctor wrote) keeps what is shown.
    void load(bool again = false);
    void request(const QJsonObject& params, bool again);
    void failAndLeave();
    // Messages that reached the store: an answer of the doctor in this inquiry changes its state
    // (the time starts running at the first one), so the state is loaded again.
    void messagesArrived(const QList<KQMessage>& messages);

    qint64 m_serviceType = 0;
    QString m_recordId;
    KQInquiryScreenDoctor m_doctor;
    bool m_isChatFinished = false;
    QPointer<InquiryAdviceInfoView> m_adviceView;
    QPointer<platform::ViewController> m_chat;
    std::optional<InquiryAdviceModel> m_inquiryModel;
    bool m_loading = false;
    bool m_loadAgain = false;
    QSet<QString> m_loadedMessageIds;
};
