/*
 * Declares the screen that confirms an offline consultation's fees, together with the single table
 * row it shows. The controller runs the requests and serves as its own table's data source and
 * delegate, while the cell receives a price form and displays it. The opener has to set the record
 * id before the view loads, since viewDidLoad sends the query with it. The cell and the agree
 * button stay null until the form arrives, so their getters can return null.
 */
#pragma once
#include "core/request/KQEntry.h"
// "会诊确认": the fee form of an offline consultation the invited doctor agreed to, and the button
// that orders the doctor's offline consultation service and opens the payment.
#include "core/model/FollowupRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>

namespace platform {
class Button;
class Label;
}

// The fee form's row: time, place, the two fees, the total and the prompt naming the doctor.
class OfflineConsultConfirmCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit OfflineConsultConfirmCell(QWidget* parent = nullptr);
    void setConsultInfo(const OfflinePriceForm& info);
    OfflinePriceForm consultInfo() const { return m_info; }
    // Filled by the controller beside setConsultInfo, which does not touch them.
    QString recordId, consultationStreamFormId;
    // Empty until setConsultInfo has run.
    QString doctorName() const { return m_doctorName; }
    void serverAction();

    platform::Label* dateLabel() const { return m_dateLabel; }
    platform::Label* addressLabel() const { return m_addressLabel; }
    platform::Label* inquiryFeeLabel() const { return m_inquiryFeeLabel; }
    platform::Label* otherFeeLabel() const { return m_otherFeeLabel; }
    platform::Label* totleFeeLabel() const { return m_totleFeeLabel; }
    platform::Label* promptLabel() const { return m_promptLabel; }
    // The fixed parts of layoutSubviews take 290 points, which leaves 70 for the prompt; a taller
    // prompt would push the button past the row's lower edge.
    static double cellHeight() { return 360; }
    void layoutSubviews() override;

private:
    OfflinePriceForm m_info;
    QString m_doctorName;
    platform::Label* m_dateLabel = nullptr;
    platform::Label* m_addressLabel = nullptr;
    platform::Label* m_inquiryFeeLabel = nullptr;
    platform::Label* m_otherFeeLabel = nullptr;
    platform::Label* m_totleFeeLabel = nullptr;
    platform::Label* m_promptLabel = nullptr;
    platform::Button* m_serverButton = nullptr;
    // Filled in the constructor, in the order in which layoutSubviews lists the value labels.
    QList<QWidget*> m_captions;
};

class OfflineConsultConfirmViewController : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
public:
    explicit OfflineConsultConfirmViewController(QObject* parent = nullptr);
    ~OfflineConsultConfirmViewController() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id) { m_recordId = id; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& n) { m_doctorName = n; }
    // A value set here lasts until the price form arrives with the invited expert's id.
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& id) { m_doctorId = id; }
    QString consultationStreamFormId() const { return m_consultationStreamFormId; }
    double sumPrice() const { return m_sumPrice; }
    platform::Button* aggreeButton() const { return m_aggreeButton; }
    OfflineConsultConfirmCell* offlineConsultConfirmCell() const { return m_cell; }


    void queryConsultationInfo();
    void agreeButton();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    // No rows while the form is loading or after it failed; then the one cell, which is kept and
    // returned again rather than rebuilt.
    int numberOfRowsInSection(platform::TableView&, int) override { return m_cell ? 1 : 0; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override { return m_cell; }
    double heightForRow(platform::TableView&, platform::IndexPath) override;

private:
    void setupInterface();
    void createOrder(const QString& priceId);
    // Enables the agree button again, after success as well as failure.
    void chainEnded();

    QString m_recordId, m_doctorName, m_doctorId, m_consultationStreamFormId;
    // Stays zero until the form has arrived, and must be set before setupInterface writes it into
    // the button title.
    double m_sumPrice = 0;
    platform::TableView* m_tableView = nullptr;
    OfflineConsultConfirmCell* m_cell = nullptr;
    QWidget* m_bottomBar = nullptr;
    platform::Button* m_aggreeButton = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
