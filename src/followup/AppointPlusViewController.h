/*
 * Shows one doctor's bookable slots in two tables, one for each week, and starts a booking from
 * the button in a slot's cell. The slots are held twice, as the flat list m_dataArray and split by
 * week in m_weeks, so the two must be renewed together. The same object is data source, delegate
 * and cell delegate, which means that a table callback has to find its week from the table it is
 * given. The caller sets the doctor and the member right through the properties.
 */
#pragma once
#include "core/request/KQEntry.h"
// "预约加号": a doctor's add-on outpatient numbers of this week and next week, each bookable with
// the member right ("ReservationPlus") or through a paid order and its confirmation screen.
#include "followup/AppointPlusModels.h"
#include "followup/AppointPlusTableViewCell.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

class KQSegmentView;
struct ConfirmOrderModel;
namespace platform { class RefreshHeader; }

class AppointPlusViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public AppointPlusTableViewCellDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(bool hasVipRight READ hasVipRight WRITE setHasVipRight)
public:
    explicit AppointPlusViewController(QObject* parent = nullptr);
    ~AppointPlusViewController() override;

    QString doctorId() const { return m_doctorId; }
    // Only stores the id. Setting it on a screen that already shows slots does not load the new
    // doctor's.
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    bool hasVipRight() const { return m_hasVipRight; }
    void setHasVipRight(bool v) { m_hasVipRight = v; }
    QString doctorServicePriceId() const { return m_doctorServicePriceId; }
    // Returned by reference: the list belongs to the controller, so copy it if it must outlast the
    // controller or a reload.
    const QList<AppointmentOutpatientModel>& dataArray() const { return m_dataArray; }
    const AppointPlusWeeks& weeks() const { return m_weeks; }
    // Null until the views are built, as are tableView2() and segmentControl().
    platform::TableView* tableView1() const { return m_tableView1; }
    platform::TableView* tableView2() const { return m_tableView2; }
    KQSegmentView* segmentControl() const { return m_segmentControl; }

    // Loads the slots and rebuilds both weeks.
    void refreshHeader();
    void resortArray();

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void appointButtonClicked(platform::IndexPath indexPath, AppointPlusTableViewCell* cell, platform::Button* button) override;

protected:
    void viewDidLoad() override;

private:
    void setUpSegmentControl();
    void setUpTableView();
    // Lets one set of data source methods serve both tables. The result is a reference, so do not
    // keep it across a rebuild of the weeks.
    const AppointPlusWeek& weekOf(const platform::TableView& table) const;
    void endRefreshing();
    // The slot comes by reference and may lie in a list that a reload replaces, so work that ends
    // later needs its own copy.
    void createOrder(const AppointmentOutpatientModel& slot, platform::Button* button);

    QString m_doctorId, m_doctorName, m_doctorServicePriceId;
    bool m_hasVipRight = false;
    QList<AppointmentOutpatientModel> m_dataArray;
    AppointPlusWeeks m_weeks;
    KQSegmentView* m_segmentControl = nullptr;
    platform::TableView* m_tableView1 = nullptr;
    platform::TableView* m_tableView2 = nullptr;
    platform::RefreshHeader* m_header1 = nullptr;
    platform::RefreshHeader* m_header2 = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
