#include "pef/PEFHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/PEFRules.h"
#include "medicine/HistoryTableViewCell.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFCache.h"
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

PEFHistoryViewController::PEFHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void PEFHistoryViewController::queryDataWithRecordId(const QString& formId, const QString& date, pef::DataBlock success,
                                                     pef::FailBlock failure) {
    pef::queryHistory(formId, date, std::move(success), std::move(failure));
}

void PEFHistoryViewController::viewDidLoad() {
    // The date bar and the list are laid out from the page's top. Pushed on its own, the page
    // therefore starts below the opaque navigation bar: under it the bar would cover the date bar,
    // and the list, given the bar's height as inset, would show its idle pull-down header.
    setExtendedLayoutIncludesOpaqueBars(false);
    navigationItem()->setTitle(QStringLiteral("PEF"));
    QPointer<PEFHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_days.clear();
    setUpInterface();
    m_chrome.addRefreshControls([self] { if (self) self->refreshHeader(); }, [self] { if (self) self->refreshFooter(); });
    m_history.start(&m_chrome,
                    {QStringLiteral("pefRecordsVOs"), QStringLiteral("加载PEF历史失败"),
                     [](const PEFHistoryModel& d) { return pef::dayBefore(d.date); },
                     [this](const QString& day, History::Done ok, History::Done fail) {
                         queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                     },
                     [](const QString& userId, const QList<PEFHistoryModel>& days) { pefcache::replaceHistory(userId, days); }},
                    [this] { return m_selectedDate; });
    loadCachedData();
}

void PEFHistoryViewController::setUpInterface() {
    m_selectedDate = pefcache::today();
    QPointer<PEFHistoryViewController> self(this);
    m_chrome = DayHistoryChrome::build(view(), pef::green(), m_selectedDate, QStringLiteral("pefHistoryTable"),
                                       QStringLiteral("添加历史PEF值"), [self] { if (self) self->selectDate(); },
                                       [self] { if (self) self->addButtonAction(); });
    m_table = m_chrome.table;
    m_dateLabel = m_chrome.dateLabel;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void PEFHistoryViewController::viewDidLayoutSubviews() { m_chrome.layout(view()); }

void PEFHistoryViewController::showEmptyState(bool empty) {
    // Only a change of state touches the table's footer.
    if (m_emptyShown == empty) return;
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无历史数据"), QStringLiteral("tableViewEmpty"));
}

void PEFHistoryViewController::loadCachedData() {
    const auto cached = pefcache::history(KQUtils::currentUserId());
    if (!cached.isEmpty()) {
        m_days = cached;
        m_table->reloadData();
    }
    m_chrome.beginReload([this] { refreshHeader(); });
}

void PEFHistoryViewController::refreshHeader() { refreshWithHeader(true); }

void PEFHistoryViewController::refreshFooter() {
    if (m_chrome.offersMore()) refreshWithHeader(false);
}

void PEFHistoryViewController::refreshWithHeader(bool reload) { m_history.load(reload); }

void PEFHistoryViewController::selectDate() {
    QPointer<PEFHistoryViewController> self(this);
    m_chrome.pickDay(m_selectedDate, view(), [self](const QDate& day) { if (self) self->applySelectedDay(day); });
}

void PEFHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    m_chrome.beginReload([this] { refreshHeader(); });
}

void PEFHistoryViewController::addButtonAction() {
    auto* add = new AddPEFViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setFromPEFHistory(true);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<PEFHistoryViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void PEFHistoryViewController::loginSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void PEFHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int PEFHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(m_days.isEmpty());
    return int(m_days.size());
}

int PEFHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return 0;
    return int(m_days.at(section).pefMeasureDataVOList.size());
}

double PEFHistoryViewController::heightForHeader(platform::TableView&, int) { return m_days.isEmpty() ? 0 : 40; }

QWidget* PEFHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return nullptr;
    const PEFHistoryModel& day = m_days.at(section);
    auto* header = new HistoryTableViewHeaderView;
    header->timeLabel()->setText(pef::monthDayTitle(day.date));
    header->detailLabel()->setText(pef::historyVariabilityText(day.pefDailyVariationRate));
    if (section == 0) header->setIsFirst(true);
    return header;
}

platform::TableViewCell* PEFHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    PEFHistoryModel& day = m_days[ip.section];
    HealthPEFModel& reading = day.pefMeasureDataVOList[ip.row];
    reading.dateAndTime = platform::cformat("%@ %@", day.date, reading.date);
    const bool last = ip.section == m_days.size() - 1 && ip.row == day.pefMeasureDataVOList.size() - 1;
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = static_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    cell->setPefModel(reading);
    if (last) cell->setIsLast(true);
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<PEFHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}
