/*
 * Shows the user's consultation records as a paged list that can be filtered by kind, with one
 * table section per record. Each filter code has its own lane in m_lanes with rows, page number
 * and request ticket, and m_consultRecordType selects the lane on display. A load goes from
 * refresh to the service and comes back through pageArrived or pageFailed, both ending in
 * finishLoad. Replies are filed under the code that asked, so changing the filter during a load
 * does not mix the lists. Arrived pages are also written to the database, and viewDidLoad shows
 * the cached rows before the first reply.
 */
#include "inquiry/ConsultRecordListViewController.h"
#include "inquiry/InquiryService.h"

#include "chat/ChatService.h"
#include "core/db/Database.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "followup/FollowupNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPropertyAnimation>
#include <QSet>
#include <numbers>

namespace {
const QString kCaseCellId = QStringLiteral("CaseListTableViewCell");

// Tied to the test for a full page in pageArrived (more than 19 rows); change both together.
constexpr int kRecordPageSize = 20;

QString nameOr(const CaseModel& m) { return m.doctorName.isEmpty() ? QStringLiteral("XX") : m.doctorName; }
} // namespace

// ---- record row ----------------------------------------------------------------------------------

CaseListTableViewCell::CaseListTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    // The height of 86 is two lines of 43: time and status share the upper one, split at half the
    // screen width, and the detail text fills the lower one.
    platform::View::setFrame(this, QRectF(0, 0, W, 86));
    setBackgroundColor(Qt::white);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    m_time = new platform::Label(c);
    m_time->setObjectName(QStringLiteral("caseTimeLabel"));
    m_time->setFrame(QRectF(15, 0, W / 2 - 15, 43));
    m_time->setTextColor(kqtheme::darkText());
    m_time->setFont(ThemeFont::ThemeFont15());
    KQUtils::addBottomLineForView(m_time);
    m_status = new platform::Label(c);
    m_status->setObjectName(QStringLiteral("caseStatusLabel"));
    m_status->setFrame(QRectF(W / 2, 0, W / 2 - 15, 43));
    m_status->setTextAlignment(Qt::AlignRight);
    m_status->setFont(ThemeFont::ThemeFont14());
    KQUtils::addBottomLineForView(m_status);
    m_detail = new platform::Label(c);
    m_detail->setObjectName(QStringLiteral("caseDetailLabel"));
    m_detail->setFrame(QRectF(15, 43, W - 30, 43));
    m_detail->setTextColor(kqtheme::darkText());
    m_detail->setFont(ThemeFont::ThemeFont14());
    // Qt does not show a child by itself when it is added to a parent that is already visible, so
    // the labels are shown explicitly.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

// Cells are reused for other records, so each text and the status colour are set again on every
// call; a skipped one would keep the previous record's value.
void CaseListTableViewCell::setCaseModel(const CaseModel& m) {
    m_model = m;
    m_status->setText(statusText(m));
    m_status->setTextColor(statusColor(m));
    m_time->setText(timeText(m.date));
    m_detail->setText(detailText(m));
}

QString CaseListTableViewCell::statusText(const CaseModel& m) {
    switch (m.state()) {
    case CaseModel::State::Done: return QStringLiteral("已完成");
    case CaseModel::State::Cancelled: return QStringLiteral("已取消");
    // Leaves the switch for the return below, which also covers a value outside the three states.
    case CaseModel::State::Running: break;
    }
    return QStringLiteral("正在进行");
}

QColor CaseListTableViewCell::statusColor(const CaseModel& m) {
    return m.state() == CaseModel::State::Running ? kqtheme::appGreen() : kqtheme::midText();
}

// Keeps month, day, hour and minute: a time of 09:07:30 shows as 09:07. The input has to match the
// whole pattern; one without seconds, for example, does not parse and gives an empty text.
QString CaseListTableViewCell::timeText(const QString& date) {
    const QDateTime d = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d.isValid() ? d.toString(QStringLiteral("MM月dd日 HH:mm")) : QString();
}

// consultRecordType chooses the case. In the asthma and quality care cases the record's own type
// then decides between the wording for a single doctor, with 医生 after the name, and the wording
// for a team, without it.
QString CaseListTableViewCell::detailText(const CaseModel& m) {
    using namespace consult;
    const QString name = nameOr(m);
    const bool noName = m.doctorName.isEmpty();
    switch (m.consultRecordType) {
    case RecordInquiry: return QStringLiteral("我向%1医生发起了一次问诊").arg(name);
    case RecordFollowup: return QStringLiteral("%1医生对我发起了一次随访").arg(name);
    case RecordConsultation: return QStringLiteral("我向%1医生发起的咨询").arg(name);
    case RecordOfflineConsultation: return QStringLiteral("我向%1医生发起的线下会诊").arg(name);
    case RecordFreeClinic: return QStringLiteral("我向%1医生发起的义诊").arg(name);
    case RecordAsthmaEvaluation:
        // Has to come before the texts that use the name, or an evaluation without a doctor would
        // be credited to "XX" instead of the platform.
        if (noName) return QStringLiteral("平台对你的哮喘评估");
        if (m.type == RecordAsthmaEvaluation) return QStringLiteral("%1医生对你的哮喘评估").arg(name);
        return QStringLiteral("%1对你的哮喘评估").arg(name);
    case RecordAsthmaConsultation:
        if (m.type == RecordAsthmaConsultation) return QStringLiteral("我向%1医生发起的哮喘咨询").arg(name);
        return QStringLiteral("我向%1发起的团队哮喘咨询").arg(name);
    case RecordTeamAsthmaEvaluation:
        if (noName) return QStringLiteral("平台对你的哮喘评估");
        return QStringLiteral("%1对你的哮喘评估").arg(name);
    case RecordTeamAsthmaConsultation: return QStringLiteral("我向%1发起的团队哮喘咨询").arg(name);
    // Both codes share one branch because m.type alone picks the wording: a row under the team
    // code whose own type is RecordQualityCare still gets the doctor's sentence.
    case RecordQualityCare:
    case RecordTeamQualityCare:
        if (m.type == RecordQualityCare) return QStringLiteral("我向%1医生发起的优质就医").arg(name);
        return QStringLiteral("我向%1发起的团队优质就医").arg(name);
    default:
        // A kind this list does not know: its own message, when the record has one.
        return m.messageContent;
    }
}

// ---- timeline row --------------------------------------------------------------------------------

ConsultRecordTableViewCell::ConsultRecordTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    m_backView = new QWidget(contentView());
    m_backView->setObjectName(QStringLiteral("backView"));
    // Starts 42 to the left, which puts the check button (x 10 to 30 inside this view) at -32 to
    // -12, out of sight. The width of 362 is 42 + 320, so the right edge still reaches 320.
    platform::View::setFrame(m_backView, QRectF(-42, 0, 362, 74));
    auto* check = new platform::Button(m_backView);
    check->setObjectName(QStringLiteral("checkButton"));
    check->setBackgroundImage(kqtheme::imageNamed(QStringLiteral("createAccountBtn")));
    platform::View::setFrame(check, QRectF(10, (74 - 20) / 2.0, 20, 20));
    check->show();
    m_backView->show();
}

void ConsultRecordTableViewCell::showCheckButton(bool show, bool animation) {
    // Records the requested state at once, not when the animation ends.
    m_checkButtonDisplay = show;
    const QPoint target(show ? 0 : -42, m_backView->y());
    if (!animation) {
        m_backView->move(target);
        return;
    }
    // No start value is set, so the movement begins wherever the view is at that moment. The back
    // view owns the animation, which deletes itself once it stops.
    auto* a = new QPropertyAnimation(m_backView, "pos", m_backView);
    a->setDuration(350);
    a->setEndValue(target);
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- screen --------------------------------------------------------------------------------------

ConsultRecordListViewController::ConsultRecordListViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    setHidesBottomBarWhenPushed(true);
    // The screen draws its own bar in viewDidLoad, so the navigation controller's bar is hidden.
    setPrefersNavigationBarHidden(true);
}

// The table and the dropdown call back into this controller through plain pointers. They are
// detached here so that neither can reach it while it is being destroyed or afterwards.
ConsultRecordListViewController::~ConsultRecordListViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
    if (m_dropdownView) m_dropdownView->setDelegate(nullptr);
}

// The order matters. The dropdown reports a choice as an index into this list, and viewDidLoad
// takes the first name as the button's title while it sets the code to 0, so the entry with code 0
// has to stay first.
const QVariantList& ConsultRecordListViewController::types() {
    static const QVariantList t = [] {
        const std::pair<int, const char*> entries[] = {{0, "全部"}, {1, "问诊"}, {3, "随访"}, {4, "线下会诊"},
                                                       {10, "义诊"}, {14, "哮喘咨询"}, {13, "哮喘评估"}, {17, "优质就医"}};
        QVariantList list;
        for (const auto& [code, name] : entries)
            list << QVariantMap{{QStringLiteral("type"), code}, {QStringLiteral("name"), QString::fromUtf8(name)}};
        return list;
    }();
    return t;
}

// For a single filter, the rows come back in the order they were saved, which is the order the
// pages arrived in. Without a signed-in user there is nothing to look up, and the result is empty.
QList<CaseModel> ConsultRecordListViewController::cachedRows(qint64 code) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return {};
    if (code != consult::RecordAll)
        return model::Store::search<CaseModel>(QStringLiteral("currentUserId = ? AND loadedFilter = ?"), {uid, code},
                                               QStringLiteral("rowid"));
    // "全部" starts from every cached row of the user, newest first, each record once.
    const QList<CaseModel> all = model::Store::search<CaseModel>(QStringLiteral("currentUserId = ?"), {uid},
                                                                 QStringLiteral("date DESC, rowid"));
    QList<CaseModel> out;
    QSet<QString> seen;
    for (CaseModel m : all) {
        // The cache holds one row per record and filter, so a record loaded under both "全部" and
        // "问诊" is there twice. The first one met is kept.
        if (seen.contains(m.formId)) continue;
        seen.insert(m.formId);
        m.consultRecordType = m.type;   // described as under "全部": by its own kind
        out << m;
    }
    return out;
}

const QList<CaseModel>& ConsultRecordListViewController::retainArray() const { return rowsOfType(m_consultRecordType); }

// Returns a reference, so a code without a lane needs a lasting empty list to refer to. constFind
// looks without inserting, where operator[] would add a lane.
const QList<CaseModel>& ConsultRecordListViewController::rowsOfType(qint64 code) const {
    static const QList<CaseModel> none;
    const auto it = m_lanes.constFind(code);
    return it == m_lanes.constEnd() ? none : it->rows;
}

int ConsultRecordListViewController::pageNoOfType(qint64 code) const { return m_lanes.value(code).pageNo; }

void ConsultRecordListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    const double W = kqtheme::screenWidth();
    QWidget* root = view();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));

    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, 64), root);
    QPointer<ConsultRecordListViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });

    m_consultRecordType = 0;
    m_lanes.clear();
    // Gives every filter an empty lane from the start, with the codes taken from the same list the
    // dropdown uses.
    for (const QVariant& t : types()) m_lanes.insert(t.toMap().value(QStringLiteral("type")).toLongLong(), Lane{});

    const QString firstName = types().first().toMap().value(QStringLiteral("name")).toString();
    m_typeButton = new ImageTitleButton(ImageTitleButton::TitleLeftOfImage, ThemeFont::ThemeFont15(), firstName,
                                        kqtheme::imageNamed(QStringLiteral("down_white")), QRectF(100, 20, W - 200, 44),
                                        m_navigationView);
    m_typeButton->setObjectName(QStringLiteral("recordTypeButton"));
    m_typeButton->setTitleColor(Qt::white);
    m_typeButton->setActionBlock([self](QWidget* sender) { if (self) self->typeButtonTapped(sender); });
    KQUtils::addBottomLineForView(m_typeButton);
    m_typeButton->show();
    m_navigationView->show();
    m_navigationView->raise();

    tableView()->setObjectName(QStringLiteral("consultRecordTable"));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView()->setBackgroundColor(kqtheme::rgb(232, 236, 236));
    // Equals the height of the bar that lies over the table, so the first record starts below it.
    tableView()->setContentInset(platform::EdgeInsets::make(64, 0, 0, 0));

    loadCachedData();
    if (refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();

    // Reloads page 1 of the filter on display; the other lanes keep their rows until they are
    // refreshed themselves.
    notify::observe<ConsultRecordsChanged>(this, [self] { if (self) self->refreshHeader(); });

}

void ConsultRecordListViewController::viewWillDisappear(bool animated) {
    CommonTableViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void ConsultRecordListViewController::loadCachedData() {
    m_lanes[m_consultRecordType].rows = cachedRows(m_consultRecordType);
    reloadTable();
    // No text yet, because the first load is still to come; finishLoad adds "暂无记录" once a load has
    // ended with nothing to show.
    if (retainArray().isEmpty()) showEmptyState(false);
}

void ConsultRecordListViewController::refreshHeader() { refresh(true); }
void ConsultRecordListViewController::refreshFooter() { refresh(false); }

void ConsultRecordListViewController::refresh(bool first) {
    const qint64 code = m_consultRecordType;
    Lane& lane = m_lanes[code];
    // The page number moves only when a page arrived: a failed "more" asks for the same page again.
    const int page = first ? 1 : lane.pageNo + 1;
    // Each request takes the lane's next ticket, and a reply counts only while its ticket is still
    // the latest. If a "more" request holds ticket 4 and a refresh then takes 5, the reply to 4 is
    // dropped and cannot append its rows to the refreshed list. Tickets belong to a lane, so a
    // load under another filter does not cancel this one.
    const quint64 ticket = ++lane.ticket;
    const QString title = m_typeButton ? m_typeButton->titleButton()->title() : QStringLiteral("全部");
    QPointer<ConsultRecordListViewController> self(this);
    inquiry::service::queryRecords(
        code != consult::RecordAll ? std::optional<qint64>(code) : std::nullopt, page, kRecordPageSize, title,
        [self, code, page, ticket](const QList<CaseModel>& rows) {
            if (self && self->m_lanes.value(code).ticket == ticket) self->pageArrived(code, page, rows);
        },
        [self, code, page, ticket](const QJsonValue&) {
            if (self && self->m_lanes.value(code).ticket == ticket) self->pageFailed(code, page);
        });
}

// Takes the rows by value, because each one is given its owner here before it is stored and shown.
// That has to happen before saveAll: cachedRows finds rows by user and filter.
void ConsultRecordListViewController::pageArrived(qint64 code, int page, QList<CaseModel> rows) {
    Lane& lane = m_lanes[code];
    const bool first = page <= 1;
    const QString uid = KQUtils::currentUserId();
    for (CaseModel& m : rows) m.assignOwner(uid, code);

    // The cache keeps every loaded page: a first page replaces the filter's rows, a further page
    // adds to them; both in one transaction, so a failed write keeps the rows that were there.
    if (!uid.isEmpty()) {
        model::Store::queue().inTransaction([&](db::Database&, bool& rollback) {
            // Only a negative result is a failure. Removing 0 rows is normal when a filter is
            // loaded for the first time.
            if (first && model::Store::removeWhere<CaseModel>(QStringLiteral("currentUserId = ? AND loadedFilter = ?"),
                                                              {uid, code}) < 0) {
                rollback = true;
                return;
            }
            rollback = !model::Store::saveAll(rows);
        });
    }
    // Runs whatever the outcome of the write, so a cache that could not be updated does not keep
    // the new rows off the screen.
    if (first) lane.rows.clear();
    lane.rows += rows;
    lane.pageNo = page;
    // 20 rows mean there may be another page, 19 or fewer mean this was the last. When the total
    // is an exact multiple of 20, one further request brings an empty page and ends the paging.
    lane.hasMore = rows.size() > 19;
    // A page for a filter no longer on display is kept in its lane, and dropDownViewDidSelect
    // shows it when the user returns to that filter.
    if (code == m_consultRecordType) {
        reloadTable();
        setHasMoreData(lane.hasMore);
    }
    finishLoad(first);
}

// Leaves the lane's rows and page number alone, so what was loaded before stays on screen.
void ConsultRecordListViewController::pageFailed(qint64 code, int page) {
    Lane& lane = m_lanes[code];
    lane.hasMore = false;
    if (code == m_consultRecordType && refreshFooterView()) refreshFooterView()->setFooterHidden(true);
    finishLoad(page <= 1);
}

void ConsultRecordListViewController::finishLoad(bool first) {
    // Stops the indicator of the kind of load that ended: the header for page 1, the footer for a
    // further page.
    if (first) { if (refreshHeaderView()) refreshHeaderView()->endRefreshing(); }
    else if (refreshFooterView()) refreshFooterView()->endRefreshing();
    if (retainArray().isEmpty()) showEmptyState(true);
    else if (tableView()) UITableView::showEmptyView(tableView(), false);
    platform::ProgressHUD::dismiss();
}

void ConsultRecordListViewController::showEmptyState(bool withText) {
    if (!tableView()) return;
    if (withText) UITableView::showEmptyView(tableView(), true, QStringLiteral("暂无记录"));
    else UITableView::showEmptyView(tableView(), true);
}

void ConsultRecordListViewController::reloadTable() {
    QVariantList marks;
    // The base class gets only a list of indexes, one per record, to match the number of rows. The
    // cells read the records from retainArray(), so both have to be renewed together before
    // reloadData().
    for (int i = 0; i < retainArray().size(); ++i) marks << i;
    setTableArray(marks);
    if (tableView()) tableView()->reloadData();
}

// The dropdown is created on the first tap and reused after that. The arrow on the button follows
// its state: half a turn while it is open, back to 0 when it closes.
void ConsultRecordListViewController::typeButtonTapped(QWidget*) {
    if (!m_dropdownView) {
        m_dropdownView = new DQDropdownView(types(), QRectF(0, 20, kqtheme::screenWidth(), 44));
        m_dropdownView->setObjectName(QStringLiteral("recordTypeDropdown"));
    }
    m_dropdownView->setDelegate(this);
    if (m_dropdownView->isOpen()) {
        m_dropdownView->hide();
        if (m_typeButton) m_typeButton->transformMakeRotation(0);
    } else {
        m_dropdownView->showInView(view());
        if (m_typeButton) m_typeButton->transformMakeRotation(std::numbers::pi);
    }
}

void ConsultRecordListViewController::dropDownViewDidSelect(qint64 index) {
    if (index < 0 || index >= types().size()) return;
    const QVariantMap entry = types().at(index).toMap();
    // Has to change before the calls below, since reloadTable and retainArray read the lane
    // through it.
    m_consultRecordType = entry.value(QStringLiteral("type")).toLongLong();
    if (m_typeButton) m_typeButton->setTitle(entry.value(QStringLiteral("name")).toString());
    reloadTable();
    const bool empty = retainArray().isEmpty();
    if (tableView()) UITableView::showEmptyView(tableView(), empty);
    // A lane with rows is shown as it is, without a request, and gets its footer state back. An
    // empty one is loaded, so a filter that has no records asks the server again each time it is
    // chosen.
    if (empty) refreshServiceData();
    else setHasMoreData(m_lanes.value(m_consultRecordType).hasMore);
    if (m_typeButton) m_typeButton->transformMakeRotation(0);
}

// Covers a dropdown closed without a choice, which would otherwise leave the arrow turned.
void ConsultRecordListViewController::dropDownDismiss() {
    if (m_typeButton) m_typeButton->transformMakeRotation(0);
}

void ConsultRecordListViewController::refreshServiceData() {
    refreshHeader();
    // Stays up until finishLoad or leaving the screen dismisses it.
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
}

// Records are sections, not rows, so that each gets a header above it; the clear view from
// viewForHeader lets the background show through as a gap.
int ConsultRecordListViewController::numberOfSections(platform::TableView&) { return int(retainArray().size()); }

int ConsultRecordListViewController::numberOfRowsInSection(platform::TableView&, int) { return 1; }

platform::TableViewCell* ConsultRecordListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = qobject_cast<CaseListTableViewCell*>(table.dequeueReusableCell(kCaseCellId));
    if (!cell) cell = new CaseListTableViewCell(platform::TableViewCellStyle::Default, kCaseCellId);
    const QList<CaseModel>& rows = retainArray();
    // An index outside the current rows leaves the cell's content unchanged instead of reading
    // past the end of the list.
    if (ip.section >= 0 && ip.section < rows.size()) cell->setCaseModel(rows.at(ip.section));
    return cell;
}

QWidget* ConsultRecordListViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setBackgroundColor(v, platform::Color::clear());
    return v;
}

void ConsultRecordListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    const QList<CaseModel>& rows = retainArray();
    // The row is looked up at the moment of the tap, so the index is checked against the rows the
    // lane holds now. The record's formId is what the chat service uses to open the matching
    // screen.
    if (ip.section < 0 || ip.section >= rows.size()) return;
    chat::service::navigationWithEventId(rows.at(ip.section).formId, navigationController());
}
