#pragma once
// One inquiry as two pages under a segment bar: its form with the details ("症状详情") and the
// conversation ("会话"). Opens on the conversation when it holds unread messages, marks the
// "会话" tab when a new unread message of the inquiry arrives while the form is shown, and closes
// the conversation's input when the form reports the inquiry ended.
#include "platform/ui/screens/ViewController.h"
#include "ui/navigation/KQSegmentView.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace platform { class Label; }
struct KQMessage;

// What the form page calls once it has loaded the inquiry: its state (KQInquiryDetailModel
// status). The container hands it to the form screen as the property "formLoadedBlock".
using InquiryFormLoadedBlock = std::function<void(qint64 status)>;
Q_DECLARE_METATYPE(InquiryFormLoadedBlock)

class InquiryResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QVariant doctor READ doctor WRITE setDoctor)
public:
    explicit InquiryResultViewController(QObject* parent = nullptr);
    ~InquiryResultViewController() override;

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }
    QVariant doctor() const { return m_doctor; }
    void setDoctor(const QVariant& d) { m_doctor = d; }

    KQSegmentView* segmentView() const { return m_segmentView; }
    platform::ViewController* inquiryFormVc() const { return m_inquiryFormVc; }
    // The conversation page (chat's screen of the inquiry), nullptr without one.
    platform::ViewController* chatVc() const { return m_chatVc; }
    platform::Label* chatTitleLabel() const { return m_chatTitleLabel; }
    bool hasChatBadge() const;

    // The form's report of the inquiry's state.
    void formLoaded(qint64 status);
    void recieveIM(const QList<KQMessage>& messages);

    // The pages are children: their appearance follows this screen's.
    void viewDidLoad() override;

private:
    QString m_inquiryStreamFormId;
    QVariant m_doctor;
    QPointer<KQSegmentView> m_segmentView;
    QPointer<platform::ViewController> m_inquiryFormVc;
    QPointer<platform::ViewController> m_chatVc;
    QPointer<platform::Label> m_chatTitleLabel;
};
