#include "medicine/TakeMedicineHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "medicine/AddMedicineViewController.h"
#include "medicine/HistoryTableViewCell.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineUi.h"
#include "core/util/KQViewHelpers.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QTransform>

TakeMedicineHistoryViewController::TakeMedicineHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void TakeMedicineHistoryViewController::queryDataWithRecordId(const QString&, const QString& date,
                                                              medicine::DataBlock success, medicine::FailBlock failure) {
    medicine::queryHistory(date, std::move(success), std::move(failure));
}

QString TakeMedicineHistoryViewController::dayBefore(const QString& oldest) {
    const QDate d = QDate::fromString(oldest, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString TakeMedicineHistoryViewController::monthDayTitle(const QString& day) {
    if (day.size() < 10) return QString();
    return platform::cformat("%@月%@日", day.mid(5, 2), day.mid(8, 2));
}

void TakeMedicineHistoryViewController::viewDidLoad() {
    // The date bar and the list are laid out from the page's top. Pushed on its own, the page
    // therefore starts below the opaque navigation bar: under it the bar would cover the date bar,
    // and the list, given the bar's height as inset, would show its idle pull-down header.
    setExtendedLayoutIncludesOpaqueBars(false);
    setTitle(QStringLiteral("用药记录"));
    navigationItem()->setTitle(QStringLiteral("用药记录"));
    QPointer<TakeMedicineHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_days.clear();
    setUpInterface();
    m_chrome.addRefreshControls([self] { if (self) self->refreshHeader(); }, [self] { if (self) self->refreshFooter(); });
    m_history.start(&m_chrome,
                    {QStringLiteral("dailyTokenPlanVOs"), QStringLiteral("加载用药历史失败"),
                     [](const MedicineHistoryModel& d) { return dayBefore(d.medicineTokenTime); },
                     [this](const QString& day, History::Done ok, History::Done fail) {
                         queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                     },
                     [](const QString& userId, const QList<MedicineHistoryModel>& days) { medicinecache::replaceHistory(userId, days); }},
                    [this] { return m_selectedDate; });
    loadCachedData();
}

void TakeMedicineHistoryViewController::setUpInterface() {
    m_selectedDate = medicinecache::today();
    QPointer<TakeMedicineHistoryViewController> self(this);
    m_chrome = DayHistoryChrome::build(view(), medicineui::green(), m_selectedDate, QStringLiteral("medicineHistoryTable"),
                                       QStringLiteral("添加历史用药"), [self] { if (self) self->selectDate(); },
                                       [self] { if (self) self->addButtonAction(); });
    m_table = m_chrome.table;
    m_dateLabel = m_chrome.dateLabel;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void TakeMedicineHistoryViewController::viewDidLayoutSubviews() { m_chrome.layout(view()); }

void TakeMedicineHistoryViewController::showEmptyState(bool empty) {
    // Only a change of state touches the table's footer.
    if (m_emptyShown == empty) return;
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无历史数据"), QStringLiteral("tableViewEmpty"));
}

void TakeMedicineHistoryViewController::loadCachedData() {
    const auto cached = medicinecache::history(KQUtils::currentUserId());
    if (!cached.isEmpty()) {
        m_days = cached;
        m_table->reloadData();
    }
    m_chrome.beginReload([this] { refreshHeader(); });
}

void TakeMedicineHistoryViewController::refreshHeader() { refreshWithHeader(true); }

void TakeMedicineHistoryViewController::refreshFooter() {
    if (m_chrome.offersMore()) refreshWithHeader(false);
}

void TakeMedicineHistoryViewController::refreshWithHeader(bool reload) { m_history.load(reload); }

void TakeMedicineHistoryViewController::selectDate() {
    QPointer<TakeMedicineHistoryViewController> self(this);
    m_chrome.pickDay(m_selectedDate, view(), [self](const QDate& day) { if (self) self->applySelectedDay(day); });
}

void TakeMedicineHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    m_chrome.beginReload([this] { refreshHeader(); });
}

void TakeMedicineHistoryViewController::addButtonAction() {
    auto* add = new AddMedicineViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setFromMedicineHistory(true);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<TakeMedicineHistoryViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void TakeMedicineHistoryViewController::loginSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void TakeMedicineHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int TakeMedicineHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(m_days.isEmpty());
    return int(m_days.size());
}

int TakeMedicineHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return 0;
    return int(m_days.at(section).medicineList.size());
}

double TakeMedicineHistoryViewController::heightForHeader(platform::TableView&, int) { return m_days.isEmpty() ? 0 : 40; }

QWidget* TakeMedicineHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return nullptr;
    const MedicineHistoryModel& day = m_days.at(section);
    auto* header = new HistoryTableViewHeaderView;
    header->timeLabel()->setText(monthDayTitle(day.medicineTokenTime));
    if (section == 0) header->setIsFirst(true);
    return header;
}

platform::TableViewCell* TakeMedicineHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_days.size()) return nullptr;
    MedicineHistoryModel& day = m_days[ip.section];
    if (ip.row < 0 || ip.row >= day.medicineList.size()) return nullptr;
    MedicineDetailModel& record = day.medicineList[ip.row];
    record.medicineTokenDateAndTime = platform::cformat("%@ %@", day.medicineTokenTime, record.medicineTokenTime);
    const bool last = ip.section == m_days.size() - 1 && ip.row == day.medicineList.size() - 1;
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = qobject_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    cell->setMedicineModel(record);
    if (last) cell->setIsLast(true);
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<TakeMedicineHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}
