/*
 * Declares a form screen that is set up through Qt properties, builds its widgets on load and acts
 * as its own table's data source and delegate. The asthma flag is the one switch between the two
 * forms: inquiryType and serviceName are worked out from it on each call. Sending starts at
 * sendFormAction, which leads to the private send once the user agrees.
 */
#pragma once
#include "core/request/KQEntry.h"
// The shortest inquiry form: the purpose as text with optional photographs. Serves the simple
// inquiry (type 13) and, opened by the asthma entry point, the asthma consultation (type 14) with
// a text the server proposes.
#include "platform/ui/screens/ViewController.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "platform/ui/views/TableView.h"
#include "ui/buttons/KQBarButtons.h"

#include <QPointer>
#include <QString>
#include <QVariant>


// The properties isAsthmaInquiry and isAsthma share one getter, setter and field, so writing
// either changes both.
class SimpleInquiryViewController : public platform::ViewController, public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QVariant doctor READ doctor WRITE setDoctor)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(bool isAsthmaInquiry READ isAsthmaInquiry WRITE setIsAsthmaInquiry)
    Q_PROPERTY(bool isAsthma READ isAsthmaInquiry WRITE setIsAsthmaInquiry)
    Q_PROPERTY(QString content READ content WRITE setContent)
public:
    explicit SimpleInquiryViewController(QObject* parent = nullptr);
    ~SimpleInquiryViewController() override;

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QVariant doctor() const;
    // Takes a variant that KQInquiryScreenDoctor can read and replaces id and name together.
    void setDoctor(const QVariant& d);
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    bool isAsthmaInquiry() const { return m_isAsthma; }
    // Set this before the view loads: title, hint and prefilled text are fixed then, whereas type
    // and service name would still follow a later change.
    void setIsAsthmaInquiry(bool v) { m_isAsthma = v; }
    QString content() const { return m_content; }
    void setContent(const QString& v) { m_content = v; }

    // This and the three getters below give null until viewDidLoad has run; hintHeader stays null
    // for a simple inquiry.
    platform::TableView* tableView() const { return m_tableView; }
    SetSubsequentVisitRemarkCell* remarkCell() const { return m_remarkCell; }
    QWidget* hintHeader() const { return m_header; }
    KQTitleBarButtonItem* sendItem() const { return m_sendItem; }

    qint64 inquiryType() const { return m_isAsthma ? 14 : 13; }
    QString serviceName() const;
    void sendFormAction();

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Posts without checking anything, so it must be reached through sendFormAction.
    void send();

    QString m_inquiryStreamFormId, m_doctorId, m_doctorName, m_content;
    bool m_isAsthma = false;
    // Weak pointers: they turn null when the widget is destroyed, and the code tests them before
    // use.
    QPointer<platform::TableView> m_tableView;
    QPointer<SetSubsequentVisitRemarkCell> m_remarkCell;
    QPointer<QWidget> m_header;
    QPointer<KQTitleBarButtonItem> m_sendItem;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
