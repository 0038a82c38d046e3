/*
 * Runs a doctor search and shows its results in a paged table, or, in the all-kinds mode, a short
 * preview of doctors, videos, questions, encyclopedia entries and news by section. Setters store
 * their value and call reload(), which gathers several changes into one request. The request goes
 * through m_pages to fetchPage, and the outcome comes back through pageApplied, which redraws the
 * table or hides the view after a failure. The table callbacks read the stored results and first
 * check for the no-result row, because it replaces the normal rows. Taps leave through blocks set
 * by the host.
 */
#include "doctor/DoctorListViewController.h"

#include "doctor/DoctorSearchLists.h"
#include "doctor/DoctorService.h"
#include "core/session/NimbUser.h"
#include "ui/lists/KnowledgeCells.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "ui/lists/SearchNoResultTableViewCell.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "core/upload/KQOssHelper.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
using doctorsearch::resultCell;
using doctorsearch::StripItem;
using doctorsearch::myItemsStrip;

const QString kNoResultCellId = QStringLiteral("noreaultCell");

constexpr double kMoreRowHeight = 48;
constexpr double kPlainRowHeight = 44;

platform::TableViewCell* plainCell(platform::TableView& table, const QString& id) {
    if (auto* cell = table.dequeueReusableCell(id)) return cell;
    return new platform::TableViewCell(platform::TableViewCellStyle::Default, id);
}

// The cast gives null both when there is no cell to reuse and when it has another class, so either
// case makes a new one. The keyword is set each time because a reused cell still shows the last
// one.
platform::TableViewCell* noResultCell(platform::TableView& table, const QString& keyword) {
    auto* cell = qobject_cast<SearchNoResultTableViewCell*>(table.dequeueReusableCell(kNoResultCellId));
    if (!cell) cell = new SearchNoResultTableViewCell(kNoResultCellId);
    cell->setSearchText(keyword);
    return cell;
}
} // namespace

DoctorListViewController::DoctorListViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : CommonTableViewController(hasHeader, hasFooter, parent) {
    // m_pages keeps track of the pages and calls back here twice per load: once to send the
    // request and once when its outcome is settled.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

// The table may outlive this part of the object, so it must stop asking it for rows before the
// members are destroyed.
DoctorListViewController::~DoctorListViewController() {
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

void DoctorListViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    tableView()->setObjectName(QStringLiteral("doctorSearchTable"));
}

void DoctorListViewController::setContent(const QString& keyword) {
    m_content = keyword;
    // Only a new keyword asks for a jump to the top; a changed disease or filter leaves the scroll
    // position alone.
    m_scrollToTop = true;
    reload();
}

// Called after reloadData, so the offset applies to the new rows. The flag is used up here, which
// keeps later pages from throwing the user back to the top while scrolling.
void DoctorListViewController::showNewResultsFromTop() {
    if (!m_scrollToTop || !tableView()) return;
    m_scrollToTop = false;
    tableView()->setContentOffset(QPointF(0, 0));
}

void DoctorListViewController::setSickId(const QString& sickId) {
    m_sickId = sickId;
    reload();
}

void DoctorListViewController::setSearchParmas(const QJsonObject& params) {
    doctorsearch::mergeSearchParams(m_params, params);
    reload();
}

void DoctorListViewController::setFromHealthPlan(bool on) {
    m_fromHealthPlan = on;
    reload();
}

void DoctorListViewController::setShowMyDoctor(bool on) {
    m_showMyDoctor = on;
    // Before the view exists the first load carries it anyway.
    if (isViewLoaded()) reload();
}

void DoctorListViewController::setShowPrice(bool on) {
    m_showPrice = on;
    if (!isViewLoaded()) return;
    // The price switch is not part of the request, so the loaded rows are drawn again without
    // asking the server.
    showList();
    if (tableView()) tableView()->reloadData();
}

// Shows doctors supplied by the host instead of a search. The rows are stored before view() may
// build the table, so its first pass already finds them. Marking the reply as received lets an
// empty list show the no-result row.
void DoctorListViewController::setTableArray(const QList<Doctor>& doctors) {
    m_rows = doctors;
    m_userRows.clear();
    m_hasReply = true;   // shown as a finished result
    if (!isViewLoaded()) view();
    showList();
    if (tableView()) tableView()->reloadData();
}

// Undoes only a hide made by pageApplied after a failure. A view the host has hidden for its own
// reasons stays hidden.
void DoctorListViewController::showList() {
    if (!m_hiddenByFailure || !isViewLoaded()) return;
    m_hiddenByFailure = false;
    view()->show();
}

void DoctorListViewController::reload() {
    if (!isViewLoaded()) view();   // builds the table; the request needs no view but the rows do
    showList();
    // Setters called in a row (a host setting keyword, disease and filters) make one request that
    // carries them all.
    if (m_reloadPending) return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the request starts, so a setter called while it runs can schedule another
        // one. Setting keyword, disease and filters in one go leaves a single timer, which reads
        // all three values when it fires. The timer is bound to this object and does not fire once
        // it is destroyed.
        m_reloadPending = false;
        refreshHeader();
    });
}

// Until a reply is in, the table is simply empty instead of claiming that nothing was found. In
// the plain list only m_rows counts: the user's own doctors in the strip do not prevent the
// no-result row.
bool DoctorListViewController::showsNoResultRow() const {
    return m_hasReply && (isAllKinds() ? !hasAnyResult() : m_rows.isEmpty());
}

// The all-kinds request carries the keyword alone; disease, filters and the health plan switch
// play no part in it.
QJsonObject DoctorListViewController::requestParams(int page) const {
    if (isAllKinds())
        return QJsonObject{{QStringLiteral("keyword"), m_content}, {QStringLiteral("searchType"), 31},
                           {QStringLiteral("pageNo"), page}, {QStringLiteral("pageSize"), kAllKindsPageSize}};
    // Works on a copy, so the values added here never leak into the stored filters. What is
    // inserted below replaces a filter of the same name.
    QJsonObject p = m_params;
    p.insert(QStringLiteral("loadUserDoctors"), m_showMyDoctor);
    // With a disease the keyword narrows it only when one was typed.
    if (m_sickId.isEmpty()) {
        // Without a disease the keyword is sent even when empty, and a sickId left in the filters
        // is taken out. With a disease and no keyword, the request has a sickId and no keyword
        // entry at all.
        p.remove(QStringLiteral("sickId"));
        p.insert(QStringLiteral("keyword"), m_content);
    } else {
        p.insert(QStringLiteral("sickId"), m_sickId);
        if (m_content.isEmpty()) p.remove(QStringLiteral("keyword"));
        else p.insert(QStringLiteral("keyword"), m_content);
    }
    p.insert(QStringLiteral("searchType"), 4);
    p.insert(QStringLiteral("pageNo"), page);
    p.insert(QStringLiteral("pageSize"), m_pages.pageSize());
    if (m_fromHealthPlan) {
        p.insert(QStringLiteral("openServiceType"), 2);
        // The doctor type follows from the user's age and overrides a drType chosen in the
        // filters.
        p.insert(QStringLiteral("drType"), doctorsearch::healthPlanDoctorType(NimbUser::sharedInstance().age()));
    }
    return p;
}

void DoctorListViewController::refreshHeader() { m_pages.refresh(); }
void DoctorListViewController::refreshFooter() { m_pages.loadMore(); }

// The reply may arrive after the controller is gone or after a newer search has begun. Both are
// checked before any member is written, so a late answer cannot mix its doctors into the current
// list. An error passes on no page and leaves the handling to pageApplied.
void DoctorListViewController::fetchPage(int page, Pages::Reply reply) {
    QPointer<DoctorListViewController> self(this);
    doctor::service::search(
        requestParams(page),
        [self, reply](const DoctorSearchPage& found) {
            if (!self || !reply.isCurrent()) return;
            if (self->isAllKinds()) {
                self->takeKindResults(found);
                // The results were just stored by kind, so the page handed on is empty;
                // pageApplied then reads them from m_kindResults.
                return reply(Pages::Page{{}, false});
            }
            // The user's own doctors are taken from the first page only, so loading more leaves
            // the strip alone. With the switch off the list is emptied and the strip rebuilt,
            // which removes names from an earlier search.
            if (reply.page() == 1) {
                self->m_userRows = self->m_showMyDoctor ? found.userDoctors : QList<Doctor>();
                self->showUserStrip();
            }
            reply(Pages::Page{found.doctors, {}});
        },
        [reply](const QJsonValue&) { reply(std::nullopt); });
}

void DoctorListViewController::pageApplied(Pages::Outcome outcome) {
    if (outcome == Pages::Outcome::Failed) {
        endRefreshing();   // the page number stays
        setHasMoreData(false);
        // The list steps aside: the rows of an earlier search must not pass for this one's. The next
        // setter shows it again.
        if (isViewLoaded()) {
            m_hiddenByFailure = true;
            view()->hide();
        }
        return;
    }
    if (isAllKinds()) {
        allKindsArrived();
        return;
    }
    m_hasReply = true;
    endRefreshing();
    setHasMoreData(m_pages.hasMore());
    if (tableView()) {
        tableView()->reloadData();
        showNewResultsFromTop();
        // Nothing found is told by the no-result row with its own picture; a second, empty-list
        // picture under it would say it twice.
        UITableView::showEmptyView(tableView(), false);
    }
}

void DoctorListViewController::takeKindResults(const DoctorSearchPage& found) {
    for (int k = 0; k < KindCount; ++k) m_kindResults[k] = found.kinds[k];
}

void DoctorListViewController::allKindsArrived() {
    // The doctor section draws from parsed doctors, while the other sections read the raw JSON of
    // their kind.
    m_rows = Doctor::ParseDoctorsWithArray(m_kindResults[KindDoctor]);
    m_userRows.clear();
    m_hasReply = true;
    endRefreshing();
    setHasMoreData(false);   // only the first page of three of each kind is ever shown
    if (tableView()) {
        tableView()->reloadData();
        showNewResultsFromTop();
        UITableView::showEmptyView(tableView(), false);   // the no-result row says it (above)
    }
}

// Returns a reference, so an unknown kind needs an empty array that outlives the call; hence the
// static one.
const QJsonArray& DoctorListViewController::kindResults(int kind) const {
    static const QJsonArray none;
    return kind >= 0 && kind < KindCount ? m_kindResults[kind] : none;
}

bool DoctorListViewController::hasAnyResult() const {
    for (const QJsonArray& a : m_kindResults)
        if (!a.isEmpty()) return true;
    return false;
}

int DoctorListViewController::rowsOfKind(int kind) const {
    const int n = int(kindResults(kind).size());
    // Videos share one row, so one or two results give 1 row and a full three give 2, the second
    // being the "more" row. For questions, two results give 2 rows, while three give 2 results and
    // the "more" row.
    if (kind == KindVideo) return n == 0 ? 0 : (n >= kAllKindsPageSize ? 2 : 1);
    return std::min(n, kAllKindsPageSize);   // with a full three, the third row is the "more" row
}

bool DoctorListViewController::isMoreRow(platform::IndexPath ip) const {
    // Encyclopedia entries have no "more" row, so a full three are all shown as results. The row
    // numbers here must stay in step with rowsOfKind.
    if (!isAllKinds() || ip.section < 0 || ip.section >= KindCount || ip.section == KindEncyclopedia) return false;
    const int n = int(kindResults(ip.section).size());
    if (n < kAllKindsPageSize) return false;
    return ip.section == KindVideo ? ip.row == 1 : ip.row == 2;
}

QString DoctorListViewController::moreTitle(int kind) {
    switch (kind) {
    case KindDoctor: return QStringLiteral("查看更多医生");
    case KindVideo: return QStringLiteral("查看更多视频");
    case KindQuestion: return QStringLiteral("查看更多问题");
    case KindNews: return QStringLiteral("查看更多资讯");
    default: return QString();
    }
}

QString DoctorListViewController::sectionTitle(int kind) {
    static const QStringList titles{QStringLiteral("相关医生"), QStringLiteral("相关视频"), QStringLiteral("相关问题"),
                                    QStringLiteral("相关百科"), QStringLiteral("相关资讯")};
    return kind >= 0 && kind < titles.size() ? titles.at(kind) : QString();
}

platform::TableViewCell* DoctorListViewController::allKindsCell(platform::TableView& table, platform::IndexPath ip) {
    // Tested before the kinds, since a "more" row lies in the same section as the results and
    // would otherwise be drawn as one of them.
    if (isMoreRow(ip)) {
        auto* cell = plainCell(table, QStringLiteral("moreCellIdentifier"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(moreTitle(ip.section));
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        cell->textLabel()->setTextColor(kqtheme::appGreen());
        return cell;
    }
    const QJsonArray& items = kindResults(ip.section);
    if (ip.section == KindDoctor) {
        auto* cell = resultCell(table);
        if (ip.row < m_rows.size()) cell->setDoctor(m_rows.at(ip.row));
        return cell;
    }
    if (ip.section == KindVideo) {
        // One row holding the first two videos; a tap on a video hands it on.
        auto* cell = qobject_cast<SearchResultVideoTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultVideoTableViewCell")));
        if (!cell) cell = new SearchResultVideoTableViewCell();
        cell->setVideos(model::fromJsonArray<VideoTutorialModel>(items));
        QPointer<DoctorListViewController> self(this);
        // Set on every fill, because the cell may be reused. The video is turned back into JSON so
        // that all kinds hand their items on in the same form.
        cell->setSelectVideoBlock([self](const VideoTutorialModel& video) {
            if (self && self->m_selectItem[KindVideo]) self->m_selectItem[KindVideo](model::toJson(video));
        });
        return cell;
    }
    // A row beyond the stored items yields an empty object, so the cell is filled with an empty
    // model instead of reading past the array.
    const QJsonObject item = ip.row < items.size() ? items.at(ip.row).toObject() : QJsonObject();
    if (ip.section == KindEncyclopedia) {
        auto* cell = qobject_cast<SearchResultBaikeTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultBaikeTableViewCell")));
        if (!cell) cell = new SearchResultBaikeTableViewCell();
        cell->setBaiKeModel(model::fromJson<DiseaseDetailModel>(item));
        return cell;
    }
    // Questions and news share the row, each under its own reuse identifier.
    const QString reuse = ip.section == KindQuestion ? QStringLiteral("SearchResultCommonQuestionsCellId")
                                                     : QStringLiteral("SearchResultInfomationTableViewCell");
    auto* cell = qobject_cast<SearchResultInfomationTableViewCell*>(table.dequeueReusableCell(reuse));
    if (!cell) cell = new SearchResultInfomationTableViewCell(platform::TableViewCellStyle::Default, reuse);
    if (ip.section == KindQuestion) cell->setCommonQuestionsModel(model::fromJson<CommonQuestionsModel>(item));
    else cell->setInformationModel(model::fromJson<InformationModel>(item));
    return cell;
}

// Null stands for a row without a doctor: another kind, a "more" row or an index out of range. The
// pointer leads into m_rows or m_userRows and holds only until that list changes.
const Doctor* DoctorListViewController::rowAt(platform::IndexPath ip) const {
    if (isAllKinds()) return ip.section == KindDoctor && !isMoreRow(ip) && ip.row >= 0 && ip.row < m_rows.size() ? &m_rows.at(ip.row) : nullptr;
    const QList<Doctor>& list = ip.section == 0 ? m_userRows : m_rows;
    return ip.row >= 0 && ip.row < list.size() ? &list.at(ip.row) : nullptr;
}

int DoctorListViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // Nothing found: the first section holds the no-result row alone.
    if (showsNoResultRow()) return section == (isAllKinds() ? 0 : 1) ? 1 : 0;
    if (isAllKinds()) return rowsOfKind(section);
    return section == 0 ? 0 : int(m_rows.size());   // the user's doctors show in the strip above
}

void DoctorListViewController::showUserStrip() {
    if (!tableView()) return;
    QList<StripItem> items;
    for (const Doctor& d : m_userRows) items.append({d.doctorName, d.headUrl});
    QPointer<DoctorListViewController> self(this);
    tableView()->setTableHeaderView(myItemsStrip(QStringLiteral("我咨询或关注的医生"), items, 90, ThemeFont::ThemeFont13(), [self](int i) {
        // The strip's items are built in the order of m_userRows, so the index fits both. It is
        // checked again at the tap because the list may have been replaced since.
        if (!self || i < 0 || i >= self->m_userRows.size() || !self->m_select) return;
        const Doctor chosen = self->m_userRows.at(i);   // the select block may reload the list
        self->m_select(chosen);
    }));
}

platform::TableViewCell* DoctorListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (showsNoResultRow()) return noResultCell(table, m_content);
    if (isAllKinds()) return allKindsCell(table, ip);
    auto* cell = resultCell(table);
    if (const Doctor* d = rowAt(ip)) cell->setDoctor(*d);
    return cell;
}

// Has to make the same choices in the same order as cellForRow, or a cell gets the height of
// another type. Doctor rows of both modes fall through to the end, where the height depends on the
// doctor; a row without one gets 0.
double DoctorListViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (showsNoResultRow()) return SearchNoResultTableViewCell::kHeight;
    if (isAllKinds()) {
        if (isMoreRow(ip)) return ip.section == KindVideo ? kPlainRowHeight : kMoreRowHeight;
        if (ip.section == KindVideo) return SearchResultVideoTableViewCell::kRowHeight;
        if (ip.section == KindQuestion) return SearchResultInfomationTableViewCell::kQuestionHeight;
        if (ip.section == KindNews) return SearchResultInfomationTableViewCell::kInformationHeight;
        if (ip.section == KindEncyclopedia) return SearchResultBaikeTableViewCell::kRowHeight;
    }
    const Doctor* d = rowAt(ip);
    return d ? SearchResultDoctorTableViewCell::cellHeightForDoctor(*d) : 0;
}

// Sections without results get no title. viewForHeader applies the same condition and the same
// height of 30, so the two must be changed together.
double DoctorListViewController::heightForHeader(platform::TableView&, int section) {
    return isAllKinds() && !kindResults(section).isEmpty() ? 30 : 0;
}

QWidget* DoctorListViewController::viewForHeader(platform::TableView&, int section) {
    if (!isAllKinds() || kindResults(section).isEmpty()) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    platform::View::setFrame(header, QRectF(0, 0, W, 30));
    platform::View::setBackgroundColor(header, kqtheme::rgb(243, 243, 243));
    KQUtils::addBottomAndTopLineForView(header, kqtheme::lineGrey());
    auto* label = new platform::Label(header);
    label->setObjectName(QStringLiteral("searchSectionTitle"));
    label->setText(sectionTitle(section));
    label->setFont(ThemeFont::ThemeFont15());
    label->setTextColor(kqtheme::darkText());
    label->setFrame(QRectF(15, 0, W - 30, 30));
    label->show();
    return header;
}

void DoctorListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    if (showsNoResultRow()) return;
    // Handled before the item branches, as this row has no item of its own. The host receives the
    // kind, the keyword and the results already loaded.
    if (isAllKinds() && isMoreRow(ip)) {
        if (m_selectMore) m_selectMore(ip.section, m_content, kindResults(ip.section));
        return;
    }
    table.deselectRow(ip, true);
    if (isAllKinds() && ip.section != KindDoctor) {
        const QJsonArray& items = kindResults(ip.section);
        // Video rows are left out because the cell reports the tapped video through its own block;
        // the row alone could not tell which of the two was meant.
        if (ip.section != KindVideo && ip.row >= 0 && ip.row < items.size() && m_selectItem[ip.section])
            m_selectItem[ip.section](items.at(ip.row).toObject());
        return;
    }
    const Doctor* d = rowAt(ip);
    if (d && m_select) m_select(*d);
}
