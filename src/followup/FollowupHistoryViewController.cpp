/*
 * Loads and shows a user's consultation records page by page, either as a time line under month
 * headings or as plain rows for one doctor. A refresh or "load more" goes through requestPage(),
 * whose answer ends in pageArrived(), pageUnreadable() or pageFailed(); m_requested ties an answer
 * to the request still wanted. Time-line records get their headings from fillHeadings() and are
 * grouped by month, while the plain rows are read straight from m_doctorRecords. The table methods
 * and openRecord() choose by the same two tests, isTimeLine() and isFollowUps(), so both types
 * must be set before the view loads.
 */
#include "followup/FollowupHistoryViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/util/KQViewOwners.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/ChatRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace {
const QString kTimeLineCellId = QStringLiteral("level0cell");
const QString kDoctorCellId = QStringLiteral("FollowupHistoryTableViewCellIdentifier");
// Sent with each request and compared with the listed count in pageArrived(): 20 listed records
// offer another page, 19 do not. A history of exactly 40 therefore takes a third, empty page
// before loading ends.
constexpr int kHistoryPageSize = 20;

platform::Label* historyLabel(QWidget* parent, const QColor& color, const QFont& font) {
    auto* l = new platform::Label(parent);
    l->setTextColor(color);
    l->setFont(font);
    // Qt does not show a child by itself when it is added to a parent that is already visible,
    // hence the explicit show() here and on the other views.
    l->show();
    return l;
}

QColor runningGreen() { return kqtheme::appGreen(); }
QColor doneGrey() { return kqtheme::rgb(102, 102, 102); }
} // namespace

// ---- rows -----------------------------------------------------------------------------------------

CaseclipTableViewCell::CaseclipTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kTimeLineCellId, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    auto* dot = new platform::RoundedView(contentView());
    dot->setBackgroundColor(kqtheme::rgb(204, 204, 204));
    dot->setCornerRadius(5);
    dot->show();
    m_dot = dot;
    m_timeLabel = historyLabel(contentView(), kqtheme::rgb(153, 153, 153), ThemeFont::ThemeFont11());
    m_timeLabel->setTextAlignment(Qt::AlignHCenter);
    m_background = new platform::ImageView(contentView());
    m_background->setImageNamed(QStringLiteral("bloodPressBackground"));
    m_background->show();
    m_nameLabel = historyLabel(m_background, kqtheme::rgb(102, 102, 102), ThemeFont::ThemeFont13());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_arrow = new platform::ImageView(m_background);
    m_arrow->setImageNamed(QStringLiteral("moreInfoArrow"));
    m_arrow->show();
    m_separator = new QWidget(m_background);
    platform::View::setBackgroundColor(m_separator, kqtheme::rgb(218, 218, 218));
    m_separator->show();
    m_stateLabel = historyLabel(m_background, doneGrey(), ThemeFont::ThemeFont12());
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
}

void CaseclipTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    // On a screen 375 wide the card is 300 wide and runs from x 60 to 360, leaving 15 on the
    // right. Its bottom edge, 15 + 61 = 76, is the row height that heightForRow() returns, so
    // change both together.
    const double cardWidth = W - 75;
    platform::View::setFrame(m_dot, QRectF(30, 28, 10, 10));
    m_timeLabel->setFrame(QRectF(12, 43, 50, 20));
    m_background->setFrame(QRectF(60, 15, cardWidth, 61));
    m_nameLabel->setFrame(QRectF(16, 10, cardWidth - 26, 14));
    m_arrow->setFrame(QRectF(cardWidth - 24, 8, 9, 14));
    platform::View::setFrame(m_separator, QRectF(16, 30, cardWidth - 26, 1));
    m_stateLabel->setFrame(QRectF(16, 41, cardWidth - 26, 13));
}

FollowupHistoryTableViewCell::FollowupHistoryTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kDoctorCellId, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_headerImage = new platform::ImageView(contentView());
    KQUtils::applyCornerAndBorderToView(m_headerImage);
    m_headerImage->show();
    m_detail = historyLabel(contentView(), kqtheme::darkText(), ThemeFont::ThemeFont14());
    m_detail->setObjectName(QStringLiteral("followUpDetail"));
    m_detail->setNumberOfLines(1);
}

// Status 0 or 1 reads as running and leaves the doctor out, 2 names the doctor, and any other
// value empties the text. The wording is the same for inquiries and follow-ups, because the row is
// not told which list it stands in.
void FollowupHistoryTableViewCell::setDoctorConsultModel(const DoctorConsultRecordModel& model) {
    m_headerImage->setImageWithURL(QUrl(model.doctorHeadUrl), platform::ImageView::namedImage(QStringLiteral("doctorPlaceholder")));
    if (model.status == 0 || model.status == 1)
        m_detail->setText(platform::cformat("%@日您有一份正在进行的咨询", model.messageTime));
    else if (model.status == 2)
        m_detail->setText(platform::cformat("%@日您向%@发起问诊咨询", model.messageTime, model.doctorName));
    else
        m_detail->setText(QString());   // a reused row never shows an earlier record's text
}

// Follows the wording rules of setDoctorConsultModel(), but takes the day from the record's raw
// date and not from dateStr, so the record need not have passed through fillHeadings().
void FollowupHistoryTableViewCell::setConsultModel(const ConsultModel& model) {
    m_headerImage->setImageWithURL(QUrl(model.doctorHeadUrl), platform::ImageView::namedImage(QStringLiteral("doctorPlaceholder")));
    if (model.status == 0 || model.status == 1)
        m_detail->setText(platform::cformat("%@日您有一份正在进行的问诊", model.date));
    else if (model.status == 2)
        m_detail->setText(platform::cformat("%@日您向%@发起问诊咨询", model.date, model.doctorName));
    else
        m_detail->setText(QString());
}

void FollowupHistoryTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = contentView()->width();
    // The picture's 40 with 10 above and 10 below makes up the 60 of cellHeight(); the text is as
    // high as the row.
    m_headerImage->setFrame(QRectF(15, 10, 40, 40));
    m_detail->setFrame(QRectF(65, 0, W - 80, cellHeight()));
}

// ---- the screen -----------------------------------------------------------------------------------

FollowupHistoryViewController::FollowupHistoryViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    setTitle(QStringLiteral("咨询记录"));
    setHidesBottomBarWhenPushed(true);
}

FollowupHistoryViewController::~FollowupHistoryViewController() {
    // The table calls back through these two pointers, so they are cleared before this object
    // goes. The test covers a screen whose table was never made.
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void FollowupHistoryViewController::viewDidLoad() {
    // Must come first: the lines below use tableView() without a null test.
    CommonTableViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("咨询记录"));
    tableView()->setObjectName(QStringLiteral("historyTable"));
    tableView()->setBackgroundColor(kqtheme::rgb(232, 236, 236));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Both cells are registered before the first load, since cellForRow() dequeues by these ids
    // and casts the result without a check.
    tableView()->registerCell(kTimeLineCellId, [] { return new CaseclipTableViewCell(); });
    tableView()->registerCell(kDoctorCellId, [] { return new FollowupHistoryTableViewCell(); });
    // Layout 0 with follow-ups has one page only.
    if (!isTimeLine() && isFollowUps()) setHasMoreData(false);
    refreshHeader();
}

// value() returns an empty list for an unknown heading and, unlike operator[], adds no entry. A
// section out of range gives an empty heading and so has no rows.
QList<ConsultModel> FollowupHistoryViewController::recordsUnder(const QString& heading) const {
    return (isFollowUps() ? m_followUpModelDict : m_consultModelDict).value(heading);
}

// Fills year and dateStr, the heading and the day shown in the row. The numbers lose their leading
// zeros: month 03 and day 05 give "3月5日". On false both fields stay untouched, and the caller
// drops the record.
bool FollowupHistoryViewController::fillHeadings(ConsultModel& record) {
    const QString text = record.date.trimmed();
    if (text.isEmpty()) return false;
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text without a time fails the first pattern and is read here as that day at midnight; the
    // time plays no part in the headings.
    if (!when.isValid()) when = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!when.isValid()) return false;
    const QDate day = when.date();
    record.year = QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
    record.dateStr = QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
    return true;
}

// Builds both results anew on each call. The hash has no order, so headings keeps the months in
// the order they first appear. Records of March, February and March again give two headings, with
// both March records under the first, in the order received; nothing is sorted here.
void FollowupHistoryViewController::groupByMonth(const QList<ConsultModel>& records, QStringList& headings,
                                                 QHash<QString, QList<ConsultModel>>& groups) {
    headings.clear();
    groups.clear();
    for (const ConsultModel& r : records) {
        // This test has to come before the append, because groups[r.year] creates the entry and
        // the month would then never reach the headings.
        if (!groups.contains(r.year)) headings.append(r.year);
        groups[r.year].append(r);
    }
}

// Groups all records loaded so far and not just the new page, so a month split over two pages
// stays under one heading. addFollowUpData() does the same for its own pair of containers.
void FollowupHistoryViewController::addConsultData() { groupByMonth(m_modelArray, m_consultYearArray, m_consultModelDict); }

void FollowupHistoryViewController::addFollowUpData() { groupByMonth(m_modelArray, m_followUpYearArray, m_followUpModelDict); }

void FollowupHistoryViewController::clearRows() {
    // The list is emptied before the two calls below, as they rebuild from it: with no records
    // left they clear the headings and groups of both kinds.
    m_modelArray.clear();
    m_doctorRecords.clear();
    addConsultData();
    addFollowUpData();
    setTableArray({});
}

// The table may not exist yet when a login or logout asks for a refresh. Whether the empty view
// shows depends on the records of the current layout only.
void FollowupHistoryViewController::reloadAll() {
    if (!tableView()) return;
    tableView()->reloadData();
    const bool empty = isTimeLine() ? m_modelArray.isEmpty() : m_doctorRecords.isEmpty();
    UITableView::showEmptyView(tableView(), empty);
}

void FollowupHistoryViewController::refreshHeader() { requestPage(1); }

void FollowupHistoryViewController::refreshFooter() {
    // One doctor's follow-ups come on one page.
    if (!isTimeLine() && isFollowUps()) {
        // No request goes out here, so no answer would end the footer's loading state later.
        endRefreshing();
        return;
    }
    requestPage(m_pageNo + 1);
}

// Starts the load of one page and leaves the rows alone until the answer comes. Without a
// logged-in user nothing is sent: the rows are cleared at once, and m_requested goes to 0 so that
// an answer still under way for the former user is dropped.
void FollowupHistoryViewController::requestPage(int page) {
    if (KQUtils::currentUserId().isEmpty()) {
        m_requested = 0;
        endRefreshing();
        clearRows();
        reloadAll();
        return;
    }
    // The answer may come after the screen is gone; the callbacks test this pointer before they
    // touch the screen.
    QPointer<FollowupHistoryViewController> self(this);
    // Set before the service is called, so that an answer can be matched however early it comes.
    // If page 3 is under way and the user refreshes, this becomes 1 and the answer for page 3 is
    // ignored.
    m_requested = page;
    auto failed = [self, page](bool unreadable) {
        if (!self) return;
        if (unreadable) self->pageUnreadable(page);
        else self->pageFailed(page);
    };
    if (isTimeLine()) {
        // The kind goes out one lower than m_serviceType: 0 for inquiries (1) and 1 for follow-ups
        // (2).
        followup::service::records(m_serviceType - 1, page, kHistoryPageSize,
            [self, page](const followup::service::HistoryPage<ConsultModel>& got) {
                if (self) self->pageArrived(page, got.rows, {}, got.listed);
            },
            failed);
        return;
    }
    // The time line has returned above, so this button and the titles below belong to layout 0 and
    // are set again with each request.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    auto arrived = [self, page](const followup::service::HistoryPage<DoctorConsultRecordModel>& got) {
        if (self) self->pageArrived(page, {}, got.rows, got.listed);
    };
    if (isFollowUps()) {
        navigationItem()->setTitle(QStringLiteral("历史随访"));
        // The page is fixed at 1 because this list has a single page; refreshFooter() stops before
        // asking for a second.
        followup::service::followUpList(m_userId, 1, kHistoryPageSize, arrived, failed);
    } else {
        navigationItem()->setTitle(QStringLiteral("历史问诊"));
        followup::service::historyInquiry(m_userId, page, kHistoryPageSize, arrived, failed);
    }
}

void FollowupHistoryViewController::pageUnreadable(int page) {
    if (m_requested != page) return;   // a newer request overtook this one
    m_requested = 0;
    // Not a list: the rows stay as they were.
    endRefreshing();
    // The single-page list is left out, as viewDidLoad() has already turned its further pages off.
    // The other lists offer no more until a later answer brings a full page.
    if (!(!isTimeLine() && isFollowUps())) setHasMoreData(false);
    reloadAll();
}

// Takes an answer of either layout: the time line passes records, layout 0 passes doctorRecords,
// and the other list is empty. Page 1 replaces the rows and later pages are added to them.
// m_pageNo moves only here, so it is the last page that really arrived.
void FollowupHistoryViewController::pageArrived(int page, const QList<ConsultModel>& records,
                                                const QList<DoctorConsultRecordModel>& doctorRecords, int listed) {
    if (m_requested != page) return;   // a newer request overtook this one
    m_requested = 0;
    const bool oneDoctorFollowUps = !isTimeLine() && isFollowUps();
    m_pageNo = page;
    if (isTimeLine()) {
        if (page <= 1) m_modelArray.clear();
        for (ConsultModel record : records) {
            // A record without a readable day has no month to stand under and is left out. It
            // still counts in listed: with 20 listed and 3 dropped, 17 rows are added and the next
            // page is still offered.
            if (!fillHeadings(record)) continue;
            m_modelArray.append(record);
        }
        if (isFollowUps()) addFollowUpData();
        else addConsultData();
    } else {
        const QList<DoctorConsultRecordModel>& rows = doctorRecords;
        if (page <= 1) m_doctorRecords = rows;
        else m_doctorRecords += rows;
        // The rows are read from m_doctorRecords; these marks only give the base class's array one
        // entry for each record.
        QVariantList marks;
        for (int i = 0; i < m_doctorRecords.size(); ++i) marks.append(i);
        setTableArray(marks);
    }
    endRefreshing();
    // More pages are offered after a full page (counted before any record was dropped).
    if (!oneDoctorFollowUps) setHasMoreData(listed >= kHistoryPageSize);
    reloadAll();
}

// Unlike pageUnreadable() this does not reload the table, so the rows and the empty view stay as
// they are.
void FollowupHistoryViewController::pageFailed(int page) {
    if (m_requested != page) return;
    m_requested = 0;   // the page number stays: the next "load more" asks for the same page
    endRefreshing();
    if (!(!isTimeLine() && isFollowUps())) setHasMoreData(false);
}

int FollowupHistoryViewController::numberOfSections(platform::TableView&) {
    return isTimeLine() ? int(yearArray().size()) : 1;
}

int FollowupHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (!isTimeLine()) return int(m_doctorRecords.size());
    const QStringList& headings = yearArray();
    if (section < 0 || section >= headings.size()) return 0;
    return int(recordsUnder(headings.at(section)).size());
}

platform::TableViewCell* FollowupHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!isTimeLine()) {
        auto* cell = static_cast<FollowupHistoryTableViewCell*>(table.dequeueReusableCell(kDoctorCellId));
        if (ip.row >= 0 && ip.row < m_doctorRecords.size()) cell->setDoctorConsultModel(m_doctorRecords.at(ip.row));
        return cell;
    }
    auto* cell = static_cast<CaseclipTableViewCell*>(table.dequeueReusableCell(kTimeLineCellId));
    const QList<ConsultModel> rows = recordsUnder(yearArray().value(ip.section));
    // An index out of range still gets a cell, never null; only its content is not set.
    if (ip.row < 0 || ip.row >= rows.size()) return cell;
    const ConsultModel& r = rows.at(ip.row);
    cell->timeLabel()->setText(r.dateStr);
    // Status 0 counts as running for an inquiry but as finished for a follow-up, where only 1 is
    // running. openRecord() uses the same follow-up test for the chat it opens.
    const bool running = isFollowUps() ? r.status == 1 : (r.status == 0 || r.status == 1);
    cell->nameLabel()->setText(isFollowUps() ? platform::cformat("%@医生对您发起了一次专访", r.doctorName)
                                             : platform::cformat("您向%@医生发起了一次问诊", r.doctorName));
    cell->stateLabel()->setText(running ? QStringLiteral("正在进行") : QStringLiteral("已完结"));
    cell->stateLabel()->setTextColor(running ? runningGreen() : doneGrey());
    return cell;
}

double FollowupHistoryViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return isTimeLine() ? 76 : FollowupHistoryTableViewCell::cellHeight();
}

double FollowupHistoryViewController::heightForHeader(platform::TableView&, int section) {
    if (!isTimeLine()) return 0;
    // Has to agree with the frame in viewForHeader(), top + 30: 0 + 30 for the first section and
    // 15 + 30 = 45 for the later ones.
    return section == 0 ? 30 : 45;
}

QWidget* FollowupHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (!isTimeLine()) return nullptr;
    const double W = kqtheme::screenWidth();
    const double top = section == 0 ? 0 : 15;
    auto* header = new QWidget();
    platform::View::setFrame(header, QRectF(0, 0, W, top + 30));
    auto* bar = new QWidget(header);
    platform::View::setBackgroundColor(bar, kqtheme::rgb(223, 223, 223));
    platform::View::setFrame(bar, QRectF(0, 0, W, 30));
    auto* label = historyLabel(header, Qt::white, ThemeFont::ThemeFont14());
    label->setTextAlignment(Qt::AlignRight);
    label->setText(yearArray().value(section));
    label->setFrame(QRectF(15, top, W - 30, 30));
    return header;
}

void FollowupHistoryViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Done first, so the row does not stay highlighted when one of the checks below returns early.
    table.deselectRow(ip, true);
    if (!isTimeLine()) {
        if (ip.row < 0 || ip.row >= m_doctorRecords.size()) return;
        const DoctorConsultRecordModel& r = m_doctorRecords.at(ip.row);
        openRecord(r.recordId, r.doctorId, r.doctorName, r.doctorHeadUrl, r.status);
        return;
    }
    const QList<ConsultModel> rows = recordsUnder(yearArray().value(ip.section));
    if (ip.row < 0 || ip.row >= rows.size()) return;
    const ConsultModel& r = rows.at(ip.row);
    openRecord(r.recordId, r.doctorId, r.doctorName, r.doctorHeadUrl, r.status);
}

// Follow-ups open the chat, with status != 1 passed along as in the row's finished state. An
// inquiry opens the advice screen only at status 1; any other status, 0 included, opens the form,
// although the row shows 0 as running. Without a navigation controller the tap does nothing.
void FollowupHistoryViewController::openRecord(const QString& recordId, const QString& doctorId, const QString& doctorName,
                                               const QString& doctorHeadUrl, qint64 status) {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(view());
    if (!nav) return;
    if (isFollowUps()) route::open(nav, ChatRoute{recordId, 3, status != 1, doctorName});
    else if (status == 1) route::open(nav, InquiryAdviceRoute{recordId, 1, doctorId, doctorName, doctorHeadUrl});
    else route::open(nav, InquiryFormRoute{recordId, doctorId, doctorName});
}
