/*
 * Backs a table screen with a single doctor list: the row count is taken from m_rows, and
 * doctors() exposes that same list, so the table and outside readers agree on its length.
 */
#pragma once
#include "core/model/AttentionDoctorModel.h"
#include "doctor/DoctorTeamListViewController.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"
#include <QPointer>
#include "ui/navigation/KQSegmentView.h"

namespace platform { class ScrollView; }

// "已咨询医生": the doctors the user consulted, one list without pages, kept per user.
class MyConsultationDoctorViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit MyConsultationDoctorViewController(bool hasHeader = true, bool hasFooter = false, QObject* parent = nullptr);
    ~MyConsultationDoctorViewController() override;
    // The reference is to the live list, so what it shows changes when m_rows does; copy the list
    // to keep a snapshot.
    const QList<Doctor>& doctors() const { return m_rows; }
    void loadConsultCachedData();
    void refreshHeader() override;
    void viewDidLoad() override;
    // The section number is ignored: with 12 doctors the answer is 12 for whichever section is
    // asked about.
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    void replyArrived(const QList<Doctor>& rows);
    void showRows();
    int m_generation = 0;
    QList<Doctor> m_rows;
};
