/*
 * Shows the search history until there is text to search for, then lays a result list over it.
 * setSearchContent switches between the two, and leaving the screen saves the current text as a
 * history keyword. The table draws from m_history, a copy of the stored keywords, so a change to
 * the store has to be followed by reloadHistory. Taps on results and history rows go out through
 * blocks; the constructor fills those for results with defaults that push the matching page.
 */
#include "doctor/SearchContentViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QString kClearCellId = QStringLiteral("SearchHistoryTableViewCellId1");
const QString kHistoryCellId = QStringLiteral("SearchHistoryTableViewCellId2");
QColor historyGrey(int v) { return kqtheme::rgb(v, v, v); }

// Gives an empty string when the address is missing, not a string or only blanks; openPage takes
// that as nothing to open.
QString detailUrl(const QJsonObject& item) {
    const QJsonValue v = item.value(QStringLiteral("detailUrl"));
    return v.isString() ? v.toString().trimmed() : QString();
}
} // namespace

// This text is also the mark of the clear-all row: cellForRow and didSelectRow recognise the row
// by comparing its keyword with it, so it must match the keyword that is saved for that row.
const QString SearchContentViewController::kClearHistoryTitle = QStringLiteral("清空记录");

// ---- the history row -------------------------------------------------------------------------------

SearchHistoryTableViewCell::SearchHistoryTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_title = new platform::Label(contentView());
    m_title->setObjectName(QStringLiteral("historyKeyword"));
    m_title->setFont(ThemeFont::ThemeFont15());
    m_title->setTextColor(historyGrey(51));
    m_title->setFrame(QRectF(15, 0, W - 60, 44));
    m_title->show();
    m_delete = new platform::Button(contentView());
    m_delete->setObjectName(QStringLiteral("historyDelete"));
    const QPixmap close = kqtheme::imageNamed(QStringLiteral("remarkClose"));
    m_delete->setImage(close);
    // Pixmap width is in device pixels, so it is divided by the ratio: 28 pixels at ratio 2 give
    // 14 points, the same as the fallback for a missing picture.
    const double imageWidth = close.isNull() ? 14 : close.width() / close.devicePixelRatio();
    // Adds 5 points on each side of the picture for easier tapping. With a width of 14 the button
    // runs from W - 34 to W - 10, clear of the title, which ends at W - 45; a picture wider than
    // 25 would overlap it.
    m_delete->setFrame(QRectF(W - 15 - imageWidth - 5, 0, imageWidth + 10, 44));
    // Keyword and delegate are read at the time of the click, so a reused row deletes the keyword
    // it shows now, not the one it was first made for.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { if (m_delegate) m_delegate->deleteSearchKeyWord(m_keyword); });
    m_delete->show();
    KQUtils::addBottomLineForView(contentView(), historyGrey(218));
}

void SearchHistoryTableViewCell::setSearchKeyWordModel(const SearchKeywordModel& keyword) {
    m_keyword = keyword;
    m_title->setText(keyword.keyword);
}

// ---- the panel -------------------------------------------------------------------------------------

SearchContentViewController::SearchContentViewController(QObject* parent) : platform::ViewController(parent) {
    installDefaultBlocks();
}

// Detaches the table, which would otherwise keep pointers to this object as its data source and
// delegate if it outlives it.
SearchContentViewController::~SearchContentViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// Works before and after loading: the value is kept for viewDidLoad to hand on, and an existing
// result list gets it at once.
void SearchContentViewController::setSearchType(int type) {
    m_searchType = type;
    if (m_results) m_results->setSearchType(type);
}

void SearchContentViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    platform::View::setBackgroundColor(root, Qt::white);

    m_table = new platform::TableView(platform::TableViewStyle::Plain);
    m_table->setObjectName(QStringLiteral("searchHistoryTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    platform::View::addSubview(root, m_table);

    auto* results = new DoctorListViewController(true, true, this);
    results->setSearchType(m_searchType);
    QPointer<SearchContentViewController> self(this);
    // Runs before the block of each kind of result. The host may destroy this controller in it,
    // which is why the callers test self again afterwards.
    auto willSelect = [self] { if (self && self->m_willSelect) self->m_willSelect(); };
    results->setSelectBlock([self, willSelect](const Doctor& d) {
        willSelect();
        if (self && self->m_selectDoctor) self->m_selectDoctor(d);
    });
    // Takes a pointer to the member, not the block itself, so the block is looked up at the time
    // of the tap. A block the host sets after the view has loaded therefore still takes effect,
    // and an empty one is skipped.
    auto forward = [self, willSelect](ItemBlock SearchContentViewController::*block) {
        return [self, willSelect, block](const QJsonObject& o) {
            willSelect();
            if (self && self.data()->*block) (self.data()->*block)(o);
        };
    };
    results->setSelectEncyclopediaBlock(forward(&SearchContentViewController::m_selectEncyclopedia));
    results->setSelectInformationBlock(forward(&SearchContentViewController::m_selectInformation));
    results->setSelectQuestionBlock(forward(&SearchContentViewController::m_selectQuestion));
    results->setSelectVideoBlock(forward(&SearchContentViewController::m_selectVideo));
    results->setSelectMoreBlock([self, willSelect](int kind, const QString& keyword, const QJsonArray& items) {
        // Copies: the host's willSelect may take the results (which hold keyword and items) away.
        const QString searched = keyword;
        const QJsonArray found = items;
        willSelect();
        if (self && self->m_selectMore) self->m_selectMore(kind, searched, found);
    });
    addChildViewController(results);
    platform::View::addSubview(root, results->view());
    // The result list exists from the start but stays hidden, leaving the history visible until
    // showResults is called.
    results->view()->hide();
    m_results = results;

    reloadHistory();
}

void SearchContentViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const QRect r = view()->rect();
    // The lower bound keeps the height from going negative: a view 40 high gives 0, not -10.
    if (m_table) m_table->setGeometry(0, 0, r.width(), std::max(0, r.height() - 50));
    if (m_results) m_results->view()->setGeometry(0, 0, r.width(), std::max(0, r.height() - 48));
}

// isHidden tells whether the list itself was hidden, so the answer does not depend on the whole
// screen being visible at the moment.
bool SearchContentViewController::resultsShown() const { return m_results && !m_results->view()->isHidden(); }

// Reads the store afresh and redraws. It may run before the table exists, in which case only the
// copy is updated.
void SearchContentViewController::reloadHistory() {
    m_history = SearchKeywordModel::history();
    if (m_table) m_table->reloadData();
}

QStringList SearchContentViewController::historyArray() const {
    QStringList out;
    for (const SearchKeywordModel& m : m_history) out.append(m.keyword);
    return out;
}

void SearchContentViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Without search text there is nothing to remember, and the history stays untouched.
    if (m_searchContent.isEmpty()) return;
    // A keyword searched again replaces its row and so moves to the top; the clear-all row is
    // saved with it, so that it is there whenever a keyword is, and stays last.
    SearchKeywordModel::initWithKeyword(m_searchContent).save();
    SearchKeywordModel::initWithKeyword(SearchKeywordModel::kClearRow).save();
    reloadHistory();
}

void SearchContentViewController::setSearchContent(const QString& content) {
    m_searchContent = content;
    // Asking for the view loads it, and viewDidLoad creates m_results, which the lines below use
    // without a check.
    if (!isViewLoaded()) view();
    if (content.isEmpty()) {
        // Emptying the search field uncovers the history, read again so that it is up to date.
        m_results->view()->hide();
        reloadHistory();
        return;
    }
    showResults(content);
}

// Needs a loaded view. The list is raised because it shares the root with the history table and
// has to cover it.
void SearchContentViewController::showResults(const QString& keyword) {
    m_results->view()->show();
    m_results->view()->raise();
    m_results->setContent(keyword);
}

// The stored keyword goes first, since reloadHistory fills the table from the store and would
// otherwise bring the row back.
void SearchContentViewController::deleteSearchKeyWord(const SearchKeywordModel& keyword) {
    keyword.deleteCachedData();
    reloadHistory();
}

platform::TableViewCell* SearchContentViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // A row outside the history gets an empty keyword instead of reading past the end of the list.
    const SearchKeywordModel keyword = ip.row >= 0 && ip.row < m_history.size() ? m_history.at(ip.row) : SearchKeywordModel();
    if (keyword.keyword == kClearHistoryTitle) {
        platform::TableViewCell* cell = table.dequeueReusableCell(kClearCellId);
        if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, kClearCellId);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(kClearHistoryTitle);
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
        cell->textLabel()->setTextColor(kqtheme::appGreen());
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        return cell;
    }
    // The two kinds of row have separate reuse ids, so a plain clear-all cell is not handed out
    // here, where a row with a delete button is needed.
    auto* cell = qobject_cast<SearchHistoryTableViewCell*>(table.dequeueReusableCell(kHistoryCellId));
    if (!cell) cell = new SearchHistoryTableViewCell(kHistoryCellId);
    // Set on new and reused rows alike, because the delete button does nothing without a delegate.
    cell->setDelegate(this);
    cell->setSearchKeyWordModel(keyword);
    return cell;
}

QWidget* SearchContentViewController::viewForHeader(platform::TableView&, int) {
    // An empty history has no header, so the title does not stand over an empty table.
    if (m_history.isEmpty()) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    platform::View::setFrame(header, QRectF(0, 0, W, 30));
    platform::View::setBackgroundColor(header, historyGrey(243));
    KQUtils::addBottomAndTopLineForView(header, historyGrey(218));
    auto* label = new platform::Label(header);
    label->setText(QStringLiteral("搜索历史"));
    label->setFont(ThemeFont::ThemeFont15());
    label->setTextColor(historyGrey(51));
    label->setFrame(QRectF(15, 0, W - 30, 30));
    label->show();
    return header;
}

void SearchContentViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.row >= 0 && ip.row < m_history.size()) {
        // A copy, because the calls below can reload m_history and a reference into it would then
        // dangle.
        const QString keyword = m_history.at(ip.row).keyword;
        if (keyword == kClearHistoryTitle) {
            SearchKeywordModel::deleteAll();
            reloadHistory();
        } else {
            showResults(keyword);
            if (m_willSelect) m_willSelect();
            if (m_selectHistory) m_selectHistory(keyword);
        }
    }
    // Handling the tap may have shortened the table: after clearing, row 3 of an empty table no
    // longer exists and must not be deselected.
    if (m_table == &table && ip.row < table.numberOfRowsInSection(0)) table.deselectRow(ip, true);
}

// ---- what a host that sets no blocks gets ---------------------------------------------------------

void SearchContentViewController::pushScreen(platform::ViewController* screen) { route::push(this, screen); }

// The blocks are stored in this object but may be copied and called elsewhere, so each holds a
// guarded pointer and does nothing once the controller is gone.
void SearchContentViewController::installDefaultBlocks() {
    QPointer<SearchContentViewController> self(this);
    m_selectDoctor = [self](const Doctor& d) {
        if (!self || d.doctorId.isEmpty()) return;
        auto* page = new DoctorDetailedViewController();
        page->setDoctorId(d.doctorId);
        self->pushScreen(page);
    };
    m_selectEncyclopedia = [self](const QJsonObject& item) {
        if (!self) return;
        const QJsonValue sick = item.value(QStringLiteral("sickId"));
        // The id may arrive as a number or as text: 42 and "42" both become "42". A missing one
        // becomes an empty string and opens nothing.
        const QString sickId = sick.isDouble() ? QString::number(sick.toInteger()) : sick.toString();
        if (sickId.isEmpty()) return;
        self->pushScreen(route::make(DiseaseDetailRoute{sickId}));
    };
    // One opener serves information, questions and videos, as all three carry their page in
    // detailUrl.
    auto openPage = [self](const QJsonObject& item) {
        if (!self) return;
        const QString url = detailUrl(item);
        if (url.isEmpty()) return;
        self->pushScreen(route::make(WebPageRoute{url}));
    };
    m_selectInformation = openPage;
    m_selectQuestion = openPage;
    m_selectVideo = openPage;
    m_selectMore = [self](int kind, const QString& keyword, const QJsonArray& items) {
        if (!self) return;
        if (kind == DoctorListViewController::KindDoctor) {
            auto* list = new SearchedDoctorListViewController();
            list->setCanSearch(false);
            // The page gets the doctors already found, parsed from items, along with the keyword,
            // all before it is pushed.
            list->setSearchArray(Doctor::ParseDoctorsWithArray(items));
            list->setSearchContent(keyword);
            list->setTitle(QStringLiteral("相关医生"));
            self->pushScreen(list);
            return;
        }
        // The other lists belong to the knowledge pages; a build without them opens nothing.
        platform::ViewController* page = nullptr;
        // The video list is opened by a route that also takes a number and a title; questions and
        // news need only the keyword.
        if (kind == DoctorListViewController::KindVideo) page = route::make(DiseaseSelfTestRoute{2, QStringLiteral("视频教程"), keyword});
        else if (kind == DoctorListViewController::KindQuestion) page = route::make(CommonQuestionListRoute{keyword});
        else if (kind == DoctorListViewController::KindNews) page = route::make(InformationListRoute{keyword});
        self->pushScreen(page);
    };
}
