/*
 * Drives a table of records grouped by day: it builds the frame, keeps the chosen date and answers
 * the table's questions about sections and day headers, while the days come from virtual methods
 * of the derived screen. A pull, a newly chosen day, a saved or edited record and a session change
 * lead to loadPages(true); the footer leads to loadPages(false). The paging code reads
 * m_selectedDate again at each fetch, so it must be set before a reload begins.
 */
#include "ui/lists/DayHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QPointer>

DayHistoryViewController::DayHistoryViewController(Look look, QObject* parent)
    : platform::ViewController(parent), m_look(std::move(look)) {}

void DayHistoryViewController::viewDidLoad() {
    // The date bar and the list are laid out from the page's top. Pushed on its own, the page
    // therefore starts below the opaque navigation bar: under it the bar would cover the date bar,
    // and the list, given the bar's height as inset, would show its idle pull-down header.
    setExtendedLayoutIncludesOpaqueBars(false);
    if (m_look.titlesScreen) setTitle(m_look.title);
    if (!m_look.title.isEmpty()) navigationItem()->setTitle(m_look.title);
    QPointer<DayHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        if (auto* nav = KQUtils::navigationControllerForView(self->view())) nav->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The order of the next steps matters: the list is emptied before the table gets its data
    // source, the frame is built before it takes its refresh controls, and loadCachedData comes
    // last because its reload needs the fetch callback that startPages installs.
    clearDays();
    setUpInterface();
    m_chrome.addRefreshControls([self] { if (self) self->refreshHeader(); }, [self] { if (self) self->refreshFooter(); });
    startPages();
    loadCachedData();
}

void DayHistoryViewController::setUpInterface() {
    m_selectedDate = today();
    QPointer<DayHistoryViewController> self(this);
    m_chrome = DayHistoryChrome::build(view(), m_look.markColor, m_selectedDate, m_look.tableName, m_look.addTitle,
                                       [self] { if (self) self->selectDate(); },
                                       [self] { if (self) self->addButtonAction(); });
    m_table = m_chrome.table;
    m_dateLabel = m_chrome.dateLabel;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void DayHistoryViewController::viewDidLayoutSubviews() { m_chrome.layout(view()); }

void DayHistoryViewController::showEmptyState(bool empty) {
    // Only a change of state touches the table's footer.
    if (m_emptyShown == empty) return;
    // m_emptyShown starts without a value, which equals neither true nor false, so the first call
    // gets past the check above.
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无历史数据"), QStringLiteral("tableViewEmpty"));
}

void DayHistoryViewController::loadCachedData() {
    if (restoreStored()) m_table->reloadData();
    m_chrome.beginReload([this] { refreshHeader(); });
}

void DayHistoryViewController::refreshHeader() { refreshWithHeader(true); }

// The call is dropped when the footer is hidden or at the end of the days; load() also drops it
// while a page is still loading.
void DayHistoryViewController::refreshFooter() {
    if (m_chrome.offersMore()) refreshWithHeader(false);
}

void DayHistoryViewController::refreshWithHeader(bool reload) { loadPages(reload); }

void DayHistoryViewController::selectDate() {
    QPointer<DayHistoryViewController> self(this);
    m_chrome.pickDay(m_selectedDate, view(), [self](const QDate& day) { if (self) self->applySelectedDay(day); });
}

void DayHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    // Stored before the reload because page 1 asks for this day: picking 5 March 2024 puts
    // "2024-03-05" in the label and in the query.
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    m_chrome.beginReload([this] { refreshHeader(); });
}

void DayHistoryViewController::addButtonAction() {
    QPointer<DayHistoryViewController> self(this);
    // The callback may run long after this call, so it goes through a QPointer and does nothing
    // once this screen is gone.
    platform::ViewController* add = m_look.makeAdd(m_formId, [self] { if (self) self->refreshHeader(); });
    add->setHidesBottomBarWhenPushed(true);
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void DayHistoryViewController::loginSuccess() {
    // A property that was never set reads as false, so a screen not marked as shown stays as it
    // is.
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void DayHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int DayHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(dayCount() == 0);
    return dayCount();
}

double DayHistoryViewController::heightForHeader(platform::TableView&, int) { return dayCount() == 0 ? 0 : 40; }

QWidget* DayHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= dayCount()) return nullptr;
    auto* header = new HistoryTableViewHeaderView;
    // A day that is no "yyyy-MM-dd" shows an empty label.
    header->timeLabel()->setText(dayTitle(section));
    const QString figure = dayFigure(section);
    if (!figure.isEmpty()) header->detailLabel()->setText(figure);
    if (section == 0) header->setIsFirst(true);
    return header;
}

platform::TableViewCell* DayHistoryViewController::timelineCell(platform::TableView& table, platform::IndexPath ip,
                                                                int rowsOfDay,
                                                                const std::function<void(HistoryTableViewCell*)>& fill) {
    // True for one row of the whole table: with 3 days, the last of them holding 2 rows, it is
    // section 2, row 1.
    const bool last = ip.section == dayCount() - 1 && ip.row == rowsOfDay - 1;
    // The closing row has its own reuse identifier because setIsLast(true) is not undone here;
    // with a shared one, a reused closing cell could end the line in the middle of the timeline.
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = qobject_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    fill(cell);
    if (last) cell->setIsLast(true);
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<DayHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}
