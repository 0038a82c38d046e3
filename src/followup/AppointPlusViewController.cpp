/*
 * Lists a doctor's add-on slots in two side-by-side tables, this week and next week, and books the
 * one the user taps. A single request fills both tables: the reply is stored, grouped by week and
 * date, and then both are reloaded from the grouped result. This object is data source and
 * delegate for both tables and tells them apart by address. A tap either reserves the place
 * directly, for users with the VIP right, or creates an order and opens its confirmation page.
 * Replies arrive later, so their handlers hold guarded pointers to the screen and the button.
 */
#include "followup/AppointPlusViewController.h"
#include "followup/UseReadViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
// The row height equals the cell's card of 74 plus its gaps of 2 above and below.
constexpr double kSlotRowHeight = 78, kDateHeaderHeight = 50;
const char* const kEmptyWeekIdentifier = "AppointPlusEmptyWeek";
} // namespace

AppointPlusViewController::AppointPlusViewController(QObject* parent) : platform::ViewController(parent) {}

// The tables hold pointers back to this object, so these are cleared in case a table outlives it.
// Both are null if the view never loaded.
AppointPlusViewController::~AppointPlusViewController() {
    for (platform::TableView* t : {m_tableView1, m_tableView2}) {
        if (!t) continue;
        t->setDataSource(nullptr);
        t->setDelegate(nullptr);
    }
}

// The order matters: the tables are placed inside the segment control's scroll view, and the reply
// to refreshHeader reloads both tables without a null check, so both must exist before the request
// goes out.
void AppointPlusViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    navigationItem()->setTitle(QStringLiteral("预约加号"));
    QPointer<AppointPlusViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] {
        if (!self || !self->navigationController()) return;
        auto* read = new UseReadViewController();
        read->setHidesBottomBarWhenPushed(true);
        self->navigationController()->pushViewController(read, true);
    }, QStringLiteral("使用必读"), QColor(Qt::white), this));
    m_dataArray.clear();
    m_weeks = {};
    setUpSegmentControl();
    setUpTableView();
    platform::ProgressHUD::show(QStringLiteral("加载中"));
    refreshHeader();
}

void AppointPlusViewController::setUpSegmentControl() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    m_segmentControl = new KQSegmentView({QStringLiteral("本周预约"), QStringLiteral("下周预约")}, QRectF(0, 64, W, H - 64));
    m_segmentControl->setParent(view());
    m_segmentControl->show();
}

void AppointPlusViewController::setUpTableView() {
    platform::ScrollView* pages = m_segmentControl->scrollView();
    const QSizeF page = pages->size();
    QPointer<AppointPlusViewController> self(this);
    // Makes one page of the horizontal scroll view at offset x. Capturing by reference is fine
    // here because the lambda is called only within this method.
    auto make = [&](double x, const char* name) {
        auto* table = new platform::TableView(platform::TableViewStyle::Plain, nullptr);
        table->setObjectName(QString::fromLatin1(name));
        pages->addSubview(table);
        table->setFrame(QRectF(QPointF(x, 0), page));
        platform::View::setBackgroundColor(table, kqtheme::rgb(232, 236, 236));
        table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        KQUtils::processTableView(table);
        table->setDataSource(this);
        table->setDelegate(this);
        table->registerCell(QString::fromLatin1(AppointPlusTableViewCell::kIdentifier), [] { return new AppointPlusTableViewCell(); });
        table->show();
        return table;
    };
    m_tableView1 = make(0, "appointThisWeek");
    // One screen width to the right, which makes it the second page.
    m_tableView2 = make(kqtheme::screenWidth(), "appointNextWeek");
    m_header1 = new platform::RefreshHeader(m_tableView1, [self] { if (self) self->refreshHeader(); });
    m_header2 = new platform::RefreshHeader(m_tableView2, [self] { if (self) self->refreshHeader(); });
}

// Stops both headers whichever was pulled, since one request serves both weeks, and removes the
// loading indicator of the first load. The headers are checked because they exist only after
// setUpTableView.
void AppointPlusViewController::endRefreshing() {
    if (m_header1) m_header1->endRefreshing();
    if (m_header2) m_header2->endRefreshing();
    platform::ProgressHUD::dismiss();
}

// Used for the first load, by both pull-down headers and after a successful reservation. On
// failure the lists already shown stay as they are and only the indicators stop.
void AppointPlusViewController::refreshHeader() {
    QPointer<AppointPlusViewController> self(this);
    followup::service::querySlots(m_doctorId,
        [self](const followup::service::AppointmentSlots& got) {
            // The screen may have been closed while the request was running.
            if (!self) return;
            // Kept from the same reply as the slots; createOrder needs it to place an order.
            self->m_doctorServicePriceId = got.doctorServicePriceId;
            self->m_dataArray = got.outpatients;
            // Must come before the reloads, because the table callbacks read the grouped weeks and
            // not m_dataArray.
            self->resortArray();
            self->m_tableView1->reloadData();
            self->m_tableView2->reloadData();
            self->endRefreshing();
        },
        [self](bool) {
            if (self) self->endRefreshing();
        });
}

// Slots already past at this moment are left out; one that passes later stays in the list until
// the next refresh regroups it.
void AppointPlusViewController::resortArray() { m_weeks = appointplus::resortArray(m_dataArray, platform::Clock::now()); }

const AppointPlusWeek& AppointPlusViewController::weekOf(const platform::TableView& table) const {
    return &table == m_tableView2 ? m_weeks.second : m_weeks.first;
}

// An empty week reports one section with one row, which holds the placeholder picture. The row,
// cell, height and header methods make the same isEmpty() test and must stay in step with this
// one. A week with two dates gives two sections.
int AppointPlusViewController::numberOfSections(platform::TableView& table) {
    const AppointPlusWeek& week = weekOf(table);
    return week.isEmpty() ? 1 : int(week.dates.size());
}

int AppointPlusViewController::numberOfRowsInSection(platform::TableView& table, int section) {
    const AppointPlusWeek& week = weekOf(table);
    // value() returns an empty result for an unknown section, so an out-of-range index gives zero
    // rows.
    return week.isEmpty() ? 1 : int(week.slotsByDate.value(week.dates.value(section)).size());
}

platform::TableViewCell* AppointPlusViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const AppointPlusWeek& week = weekOf(table);
    if (week.isEmpty()) {
        // The placeholder has its own identifier, so it can never be dequeued as a slot cell and
        // reach the cast below. Its picture is added just once, when the cell is created.
        auto* cell = table.dequeueReusableCell(QString::fromLatin1(kEmptyWeekIdentifier));
        if (!cell) {
            cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QString::fromLatin1(kEmptyWeekIdentifier));
            cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(kqtheme::rgb(232, 236, 236));
            auto* image = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("noAppointPlus")), cell->contentView());
            image->setObjectName(QStringLiteral("noAppointPlus"));
            image->setFrame(QRectF((kqtheme::screenWidth() - 245) / 2, 60, 245, 114));
            image->show();
        }
        return cell;
    }
    const QList<AppointmentOutpatientModel> slotList = week.slotsByDate.value(week.dates.value(ip.section));
    if (ip.row < 0 || ip.row >= slotList.size()) return nullptr;
    // The cast holds because the factory registered under this identifier creates only
    // AppointPlusTableViewCell objects.
    auto* cell = static_cast<AppointPlusTableViewCell*>(table.dequeueReusableCell(QString::fromLatin1(AppointPlusTableViewCell::kIdentifier)));
    if (!cell) cell = new AppointPlusTableViewCell();
    cell->setDelegate(this);
    cell->setIndexPath(ip);
    // Must precede setAppointmentOutpatient, which picks "马上预约" or "马上抢号" by this flag.
    cell->setHasVipRight(m_hasVipRight);
    // A slot that has passed while the list is open shows as expired.
    cell->setAppointmentOutpatient(slotList.at(ip.row), platform::Clock::now());
    return cell;
}

double AppointPlusViewController::heightForRow(platform::TableView& table, platform::IndexPath) {
    // The placeholder row fills the page: on a screen 568 high it is 568 - 42 - 64 = 462. Slot
    // rows have the fixed height.
    return weekOf(table).isEmpty() ? kqtheme::screenHeight() - 42 - 64 : kSlotRowHeight;
}

double AppointPlusViewController::heightForHeader(platform::TableView& table, int) {
    // Zero for an empty week, matching the null view that viewForHeader returns.
    return weekOf(table).isEmpty() ? 0 : kDateHeaderHeight;
}

QWidget* AppointPlusViewController::viewForHeader(platform::TableView& table, int section) {
    const AppointPlusWeek& week = weekOf(table);
    if (week.isEmpty()) return nullptr;
    const double W = kqtheme::screenWidth();
    // Created without a parent and handed to the table through the return value. The label runs
    // from 20 to 50 and so ends at the header's lower edge.
    auto* header = new QWidget;
    platform::View::setBackgroundColor(header, kqtheme::rgb(241, 243, 243));
    auto* label = new platform::Label(header);
    label->setObjectName(QStringLiteral("appointDateHeader"));
    label->setFont(ThemeFont::fontWithSize(15));
    label->setTextColor(kqtheme::rgb(102, 102, 102));
    label->setText(week.dates.value(section));
    platform::View::setFrame(label, QRectF(15, 20, W - 30, 30));
    label->show();
    return header;
}

void AppointPlusViewController::appointButtonClicked(platform::IndexPath, AppointPlusTableViewCell* cell, platform::Button* button) {
    if (!cell) return;
    // A copy, because the cell can be refilled with another slot while the booking is under way.
    const AppointmentOutpatientModel slot = cell->appointmentOutpatient();
    QPointer<platform::Button> tapped(button);
    // Disabled before any request starts, so a second tap cannot book twice; each outcome below
    // enables it again.
    if (tapped) tapped->setEnabled(false);
    if (!m_hasVipRight) {
        createOrder(slot, button);
        return;
    }
    // The button is guarded separately from the screen, since a table may delete a cell while the
    // screen lives on. The message appears even if the user has left; only the reload needs the
    // screen.
    QPointer<AppointPlusViewController> self(this);
    followup::service::reservePlus(m_doctorId, slot.schedulingDateString,
        [self, tapped] {
            if (tapped) tapped->setEnabled(true);
            KQUtils::showHudSuccess(QStringLiteral("预约成功"));
            if (self) self->refreshHeader();
        },
        [tapped](bool) {
            if (tapped) tapped->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("预约失败"));
        });
}

// Books the slot as an order and, on success, opens the confirmation page with it. Expects the
// button to be disabled already and enables it on every path, including the early return.
void AppointPlusViewController::createOrder(const AppointmentOutpatientModel& slot, platform::Button* button) {
    QPointer<platform::Button> tapped(button);
    auto fail = [tapped] {
        if (tapped) tapped->setEnabled(true);
        KQUtils::showHudError(QStringLiteral("创建订单失败"));
    };
    // Without the add-on service's price there is nothing to order: the button comes back at once.
    if (m_doctorServicePriceId.isEmpty()) {
        fail();
        return;
    }
    // The booking names the service by its price id only; the order carries that id on to the
    // payment as its "inquiryId".
    QPointer<AppointPlusViewController> self(this);
    // Copied out for the reply handler: slot refers to a local of the caller that no longer exists
    // when the reply arrives.
    const QString date = slot.schedulingDateString;
    followup::service::orderBooking(m_doctorServicePriceId, date, QString(),
        [self, tapped, date](const ConfirmOrderModel& booked) {
            // Done before the screen check, so the button recovers whether or not the rest runs.
            if (tapped) tapped->setEnabled(true);
            if (!self) return;
            // The reply is const, so a copy takes the two fields filled in here before it goes to
            // the confirmation page.
            ConfirmOrderModel order = booked;
            platform::ProgressHUD::dismiss();
            order.inquiryId = self->m_doctorServicePriceId;
            order.orderDate = date;
            if (platform::NavigationController* nav = self->navigationController())
                route::open(nav, ConfirmOrderRoute{.order = order, .doctorName = self->m_doctorName,
                                                   .fromType = OrderFromType::kAddOnAppointment});
        },
        [fail](bool) { fail(); }, m_entry);
}
