#pragma once
// The purpose page of a first-visit questionnaire ("问诊目的"): the purpose text and photos of the
// whole questionnaire, and the sending of the form the questionnaire handed over.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QVariantMap>

class SetSubsequentVisitRemarkCell;
class KQTitleBarButtonItem;

class FirstVisitRemarkViewController : public platform::ViewController, public platform::TableViewDataSource {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QVariantMap params READ paramsMap WRITE setParamsMap)
public:
    explicit FirstVisitRemarkViewController(QObject* parent = nullptr);

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    // The questionnaire's form body (a copy); "purpose" and "inquiryStreamFormId" are added on send.
    QJsonObject params() const { return m_params; }
    void setParams(const QJsonObject& p) { m_params = p; }
    QVariantMap paramsMap() const { return m_params.toVariantMap(); }
    void setParamsMap(const QVariantMap& p) { m_params = QJsonObject::fromVariantMap(p); }

    platform::TableView* tableView() const { return m_tableView; }
    SetSubsequentVisitRemarkCell* remarkCell() const { return m_remarkCell; }
    KQTitleBarButtonItem* sendButton() const { return m_sendButton; }

    // "发送": the purpose check, the confirmation and the request.
    void sendFormAction();

    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

private:
    QString m_inquiryStreamFormId, m_doctorId, m_doctorName;
    QJsonObject m_params;
    platform::TableView* m_tableView = nullptr;
    platform::TableViewCell* m_row = nullptr;
    SetSubsequentVisitRemarkCell* m_remarkCell = nullptr;
    KQTitleBarButtonItem* m_sendButton = nullptr;
    bool m_sending = false;
};
