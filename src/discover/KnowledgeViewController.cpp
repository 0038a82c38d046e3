/*
 * Fills the Discover table from a single record, m_recommend, which row counts, cells, heights and
 * taps read. On load the cached banners and videos go into it first, then a request replaces the
 * whole record and the table is reloaded. itemCount and isMoreRow settle the shape of a section,
 * so the table callbacks agree on which row is the "more" row. The carousel sits above the
 * sections as the table header, and taps lead to a web page, a disease page or a fuller list.
 */
#include "discover/KnowledgeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "discover/DiscoverService.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageLoader.h"
#include "ui/lists/KnowledgeCells.h"
#include "core/route/DiscoverRoutes.h"
#include "discover/KnowledgeListViewController.h"
#include "discover/InformationListViewController.h"
#include "discover/CommonQuestionsViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/BannerCarousel.h"
#include "platform/ui/views/View.h"
#include "core/route/ProfileRoutes.h"
#include "ui/theme/KQTheme.h"

KnowledgeViewController::KnowledgeViewController(QObject* parent) : CommonTableViewController(true, false, parent) {}

// The user id is bound to the placeholder, so one account does not see banners cached for another;
// the second condition narrows the search to rows flagged for the knowledge page.
QList<BannerModel> KnowledgeViewController::cachedBanners() {
    const QString uid = KQUtils::currentUserId();
    return model::Store::search<BannerModel>(QStringLiteral("currentUserId = ? AND fromKnowledge = 1"), {uid});
}

void KnowledgeViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    // A title set before the view loads is kept; the default applies just when there is none.
    if (title().isEmpty()) setTitle(QStringLiteral("发现"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    tableView()->setObjectName(QStringLiteral("knowledgeTable"));
    // The carousel has to exist before loadCache runs, because applyBanners stores the banners but
    // returns early while m_carousel is null.
    m_carousel = new platform::BannerCarousel;
    m_carousel->setObjectName(QStringLiteral("knowledgeBanner"));
    m_carousel->setImageLoader([](const QString& url, QWidget*, std::function<void(const QPixmap&)> done) {
        KQImageLoader::shared().load(QUrl(url), [done](QPixmap pm) { done(pm); });
    });
    // The blocks hold a guarded pointer, so a tap or reply that arrives after the controller is
    // gone does nothing.
    QPointer<KnowledgeViewController> self(this);
    m_carousel->setTapBlock([self](const QVariantMap& item) { if (self) self->openBanner(item); });
    // The cache is shown before the request goes out: the reply then overwrites it, and not the
    // other way round.
    loadCache();
    refreshHeader();
}

void KnowledgeViewController::viewDidLayoutSubviews() {
    CommonTableViewController::viewDidLayoutSubviews();
    // Follows the real view width, for example after a resize. With no banners it must not touch
    // the size, or the carousel folded to height 0 by applyBanners would open again as a blank
    // strip.
    if (m_carousel && !m_recommend.bannerList.isEmpty()) {
        const double W = view()->width();
        m_carousel->resize(int(W), int(W * 150 / 375));
    }
}

// Fills only banners and videos. The other three lists stay as they are, which on first load means
// empty, so their sections take no rows until the reply comes.
void KnowledgeViewController::loadCache() {
    m_recommend.videoList = model::Store::search<VideoTutorialModel>();
    applyBanners(cachedBanners());
    tableView()->reloadData();
}

void KnowledgeViewController::applyBanners(const QList<BannerModel>& banners) {
    m_recommend.bannerList = banners;
    if (!m_carousel) return;
    m_carousel->setItems(home::carouselItems(banners));
    // Without banners the carousel folds to nothing.
    const double W = kqtheme::screenWidth();
    // The picture area keeps a 375 by 150 shape: a width of 414 gives 165.6, cut to 165. The size
    // is set before the header is attached, so the table receives the carousel with its height
    // already decided.
    m_carousel->resize(int(W), banners.isEmpty() ? 0 : int(W * 150 / 375));
    // Later calls find the carousel already in place and skip attaching it again.
    if (tableView()->tableHeaderView() != m_carousel) tableView()->setTableHeaderView(m_carousel);
}

// Sends the request and handles three outcomes: a mapped reply replaces the content, a reply
// without a record shows an error message, and a failed request just ends the refresh. In the last
// two cases the rows on screen stay as they were.
void KnowledgeViewController::refreshHeader() {
    QPointer<KnowledgeViewController> self(this);
    discover::service::knowledgeRecommend(
        [self](const std::optional<KnowledgeRecommendModel>& recommend) {
            if (!self) return;
            // Ended before the reply is examined, so the refresh indicator also stops on the early
            // return below.
            self->endRefreshing();
            if (!recommend) {
                // Keep the cached banners and videos.
                KQUtils::showHudError(QStringLiteral("加载失败"));
                return;
            }
            const KnowledgeRecommendModel& reply = *recommend;
            // The whole record is replaced, cached videos included, so a list that is empty in the
            // reply makes its section disappear. Passing the banners from the reply, not from
            // m_recommend, keeps applyBanners from assigning a list to itself.
            self->m_recommend = reply;
            self->applyBanners(reply.bannerList);
            self->tableView()->reloadData();
        },
        [self](const QJsonValue&) {
            if (self) self->endRefreshing();
        });
}

// Counts the records behind a section, not its rows. An unknown section counts as empty, and the
// callers below rely on 0 to mean that the section is hidden.
int KnowledgeViewController::itemCount(int section) const {
    switch (section) {
    case InformationSection: return int(m_recommend.infoList.size());
    case EncyclopediaSection: return int(m_recommend.encyclopediaList.size());
    case VideoSection: return int(m_recommend.videoList.size());
    case QuestionSection: return int(m_recommend.faqList.size());
    default: return 0;
    }
}

int KnowledgeViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const int n = itemCount(section);
    if (n == 0) return 0;
    if (section == VideoSection) return 2;   // the videos and "more"
    // At most three records plus the "more" row: 5 articles give min(5, 3) + 1 = 4 rows, and 2
    // articles give 3.
    return std::min(n, kRowsPerSection) + 1;
}

// Must stay in step with numberOfRowsInSection, since the "more" row is the last one it counts:
// row 3 for 5 articles, row 2 for 2 articles, and row 1 for videos however many there are.
bool KnowledgeViewController::isMoreRow(int section, int row) const {
    const int n = itemCount(section);
    if (n == 0) return false;
    if (section == VideoSection) return row == 1;
    return row == std::min(n, kRowsPerSection);
}

QString KnowledgeViewController::titleForHeader(platform::TableView&, int section) {
    // An empty section gets no title, and heightForHeader gives it height 0, so nothing of it
    // remains in the table.
    if (itemCount(section) == 0) return QString();
    // The order must match the Section enum, because the section number is the index.
    static const char* const titles[] = {"健康资讯", "疾病百科", "视频教程", "常见问题"};
    return section >= 0 && section < SectionCount ? QString::fromUtf8(titles[section]) : QString();
}

double KnowledgeViewController::heightForHeader(platform::TableView&, int section) { return itemCount(section) ? 30 : 0; }

platform::TableViewCell* KnowledgeViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // Tested before the switch, since the "more" row can have an index that also exists in the
    // list: with 5 articles, row 3 would otherwise show the fourth article.
    if (isMoreRow(ip.section, ip.row)) {
        auto* cell = table.dequeueReusableCell(QStringLiteral("moreCellIdentifier"));
        if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("moreCellIdentifier"));
        cell->textLabel()->setText(QStringLiteral("查看更多"));
        cell->textLabel()->setTextColor(kqtheme::appGreen());
        cell->textLabel()->setTextAlignment(Qt::AlignHCenter);
        cell->setObjectName(QStringLiteral("knowledgeMore%1").arg(ip.section));
        return cell;
    }
    switch (ip.section) {
    case InformationSection: {
        // The static_cast relies on each reuse identifier standing for one cell class. A cell with
        // another class under the same identifier would be cast to the wrong type.
        auto* cell = static_cast<SearchResultInfomationTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultInfomationTableViewCell")));
        if (!cell) cell = new SearchResultInfomationTableViewCell;
        // value() yields a default record when the row is out of range, where at() would assert or
        // read past the end.
        cell->setInformationModel(m_recommend.infoList.value(ip.row));
        cell->setObjectName(QStringLiteral("knowledgeInfo%1").arg(ip.row));
        return cell;
    }
    case EncyclopediaSection: {
        auto* cell = static_cast<SearchResultBaikeTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultBaikeTableViewCell")));
        if (!cell) cell = new SearchResultBaikeTableViewCell;
        const DiseaseEncyclopediaModel d = m_recommend.encyclopediaList.value(ip.row);
        // The cell takes a DiseaseDetailModel, so the name and id are copied over; summary and
        // content stay empty.
        DiseaseDetailModel entry;
        entry.sick = d.sick;
        entry.sickId = d.sickId;
        cell->setBaiKeModel(entry);
        cell->setObjectName(QStringLiteral("knowledgeBaike%1").arg(ip.row));
        return cell;
    }
    case VideoSection: {
        auto* cell = static_cast<SearchResultVideoTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultVideoTableViewCell")));
        if (!cell) cell = new SearchResultVideoTableViewCell;
        // One row carries the whole video list. The cell reports the chosen video through its
        // block, which is why didSelectRow has no branch for this row.
        cell->setVideos(m_recommend.videoList);
        QPointer<KnowledgeViewController> self(this);
        cell->setSelectVideoBlock([self](const VideoTutorialModel& v) {
            if (self) discover::openWebPage(self, v.detailUrl, QStringLiteral("视频教程"),
                                            SharePage{v.title, v.shareDescription, v.mediaUrl, v.detailUrl});
        });
        cell->setObjectName(QStringLiteral("knowledgeVideos"));
        return cell;
    }
    default: {
        // Questions reuse the article cell class but under their own identifier, which keeps the
        // two kinds of row apart when cells are recycled.
        auto* cell = static_cast<SearchResultInfomationTableViewCell*>(table.dequeueReusableCell(QStringLiteral("SearchResultCommonQuestionsCellId")));
        if (!cell) cell = new SearchResultInfomationTableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("SearchResultCommonQuestionsCellId"));
        cell->setCommonQuestionsModel(m_recommend.faqList.value(ip.row));
        cell->setObjectName(QStringLiteral("knowledgeQuestion%1").arg(ip.row));
        return cell;
    }
    }
}

double KnowledgeViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // The same test as in cellForRow, so the height belongs to the kind of cell that is built
    // there.
    if (isMoreRow(ip.section, ip.row)) return 44;
    switch (ip.section) {
    case InformationSection: return SearchResultInfomationTableViewCell::kInformationHeight;
    case EncyclopediaSection: return SearchResultBaikeTableViewCell::kRowHeight;
    case VideoSection: return SearchResultVideoTableViewCell::kRowHeight;
    default: return SearchResultInfomationTableViewCell::kQuestionHeight;
    }
}

void KnowledgeViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    // Has to return before the record branches: with 5 articles the "more" row is 3, which passes
    // the size check below and would open the fourth article.
    if (isMoreRow(ip.section, ip.row)) {
        openMore(ip.section);
        return;
    }
    if (ip.section == InformationSection && ip.row < m_recommend.infoList.size()) {
        const InformationModel& info = m_recommend.infoList.at(ip.row);
        discover::openWebPage(this, info.detailUrl, QStringLiteral("健康资讯"),
                              SharePage{info.title, info.shareDescription, info.mediaUrl, info.detailUrl});
    } else if (ip.section == EncyclopediaSection && ip.row < m_recommend.encyclopediaList.size()) {
        const DiseaseEncyclopediaModel& d = m_recommend.encyclopediaList.at(ip.row);
        if (navigationController()) route::open(this, DiseaseDetailRoute{d.sickId, d.sick});
    } else if (ip.section == QuestionSection && ip.row < m_recommend.faqList.size()) {
        const CommonQuestionsModel& q = m_recommend.faqList.at(ip.row);
        discover::openWebPage(this, q.detailUrl, QStringLiteral("常见问题"),
                              SharePage{.shareTitle = q.title, .shareDescription = q.summary, .detailUrl = q.detailUrl});
    }
}

// Opens the full list behind a section. Without a navigation controller there is nowhere to push,
// so it leaves before creating a screen that nobody would take over.
void KnowledgeViewController::openMore(int section) {
    if (!navigationController()) return;
    platform::ViewController* next = nullptr;
    switch (section) {
    case InformationSection: next = new InformationListViewController; break;
    case QuestionSection: next = new CommonQuestionsViewController; break;
    case VideoSection: next = route::make(DiseaseSelfTestRoute{1, QStringLiteral("视频教程")}); break;
    case EncyclopediaSection: {
        auto* grid = new SelectDiseaseViewController;
        QList<SelectDiseaseModel> diseases;
        // The grid shows the diseases already held here, including those beyond the three rows on
        // this page. Consultation mode is left off, so a tap in the grid opens the disease page.
        for (const DiseaseEncyclopediaModel& d : m_recommend.encyclopediaList) {
            SelectDiseaseModel m;
            m.sick = d.sick;
            m.sickId = d.sickId;
            diseases << m;
        }
        grid->setDiseaseArray(diseases);
        grid->setTitle(QStringLiteral("疾病百科"));
        next = grid;
        break;
    }
    default: break;
    }
    route::push(this, next);
}

// The item is a map built by home::carouselItems; a missing key gives an empty string here.
void KnowledgeViewController::openBanner(const QVariantMap& item) {
    discover::openWebPage(this, item.value(QStringLiteral("detailUrl")).toString(), item.value(QStringLiteral("title")).toString());
}
