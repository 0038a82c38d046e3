/*
 * Lists cities in a table that has two modes, switched by m_searching: sections keyed by
 * m_indexList with rows in m_cityDictionary, or one flat section of search hits. loadCachedData
 * fills the grouped containers from the store, and the table callbacks turn a section number into
 * its key and then into rows. The index column is drawn from the same key list, so a change of
 * mode or data needs both a table reload and rebuildSectionIndex. A tapped row leads to
 * selectCity, or to retryLocating when it is the placeholder for a failed location.
 */
#include "weather/KQWeatherCityListViewController.h"

#include "core/model/Store.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Notify.h"
#include "weather/WeatherNotifications.h"
#include "platform/services/Location.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "weather/KQLocationManager.h"

#include <QSet>
#include <algorithm>

namespace {
const QColor kCityPageGrey(0xE8, 0xEC, 0xEC);
// This key and the next serve as dictionary key, section header and index label at once, so a
// changed text changes all three places.
const QString kLocatedKey = QStringLiteral("定位");
const QString kHotKey = QStringLiteral("热门");
constexpr double kIndexWidth = 24;

// The text as a LIKE prefix pattern that matches the text literally: "\" escapes itself, "%"
// and "_".
QString prefixPattern(const QString& text) {
    QString escaped = text;
    // The backslash has to be doubled first; done later, it would also double the ones put before
    // "%" and "_". The text "5%_a" becomes "5\%\_a%", in which only the last "%" is a wildcard.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}
} // namespace

KQWeatherCityListViewController::KQWeatherCityListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

KQWeatherCityListViewController::~KQWeatherCityListViewController() {
    // A table that is still alive here would keep this object as its data source and delegate
    // after it is gone. The QPointer is null when the table went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void KQWeatherCityListViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("选择城市"));
    // The QPointer turns null once the controller is destroyed, so a late tap does nothing.
    QPointer<KQWeatherCityListViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), kCityPageGrey);

    // Refreshes the located row in the background; this run never offers a switch.
    KQLocationManager::sharedInstance().startLocationWithCompleteBlock(nullptr);

    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("cityTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(kCityPageGrey);
    m_tableView->setRowHeight(44);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_indexView = new QWidget(view());
    m_indexView->setObjectName(QStringLiteral("sectionIndex"));
    m_indexView->show();
    // The table and the index column must exist by now: loadCachedData skips whichever is missing
    // and would leave it undrawn, and setupSearchBar uses the table without a check.
    loadCachedData();
    setupSearchBar();
}

void KQWeatherCityListViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_tableView, QRectF(0, 0, W, H));
    // The column is placed from the view's size, so a new layout has to build it again.
    rebuildSectionIndex();
}

void KQWeatherCityListViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::endEditing(view());
}

// Rebuilds the grouped data from the store. Rows of type 0 fill the letter sections and rows of
// type 1 the hot section, so a hot city stands under its letter only if it also has a row of type
// 0.
void KQWeatherCityListViewController::loadCachedData() {
    m_normalCityList = model::Store::search<KQWeatherCityModel>(QStringLiteral("cityType = 0"), {}, QStringLiteral("firstLetter"));
    m_popularCityList = model::Store::search<KQWeatherCityModel>(QStringLiteral("cityType = 1"), {}, QStringLiteral("firstLetter"));
    QSet<QString> letters;
    // Letters come from both lists. A row without a first letter adds no section, and a city of
    // type 0 without one can then be reached only by searching.
    for (const auto* list : {&m_normalCityList, &m_popularCityList})
        for (const KQWeatherCityModel& c : *list)
            if (!c.firstLetter.isEmpty()) letters.insert(c.firstLetter);
    // A QSet has no fixed order, so the letters are sorted before they become sections. Letters B
    // and A give the sections 定位, 热门, A, B.
    QStringList sorted(letters.begin(), letters.end());
    std::sort(sorted.begin(), sorted.end());
    m_indexList = QStringList{kLocatedKey, kHotKey} + sorted;

    m_cityDictionary.clear();
    // The located section gets exactly one row in either case. The placeholder's name and type are
    // what didSelectRow tests to tell a retry from a choice, so both must stay in step with it.
    if (const auto located = KQLocationManager::getLocationCity()) {
        m_cityDictionary.insert(kLocatedKey, {*located});
    } else {
        KQWeatherCityModel retry;
        retry.name = QString::fromUtf8(kRetryName);
        retry.cityType = KQWeatherCityModel::LocatedCity;
        m_cityDictionary.insert(kLocatedKey, {retry});
    }
    m_cityDictionary.insert(kHotKey, m_popularCityList);
    for (const QString& letter : sorted) {
        QList<KQWeatherCityModel> rows;
        for (const KQWeatherCityModel& c : m_normalCityList)
            if (c.firstLetter == letter) rows.push_back(c);
        m_cityDictionary.insert(letter, rows);
    }
    // loadCachedData is public and can run before viewDidLoad has made the table; the lists are
    // then filled without a reload.
    if (m_tableView) m_tableView->reloadData();
    rebuildSectionIndex();
}

void KQWeatherCityListViewController::setupSearchBar() {
    const double W = kqtheme::screenWidth();
    auto* bar = new QWidget;
    platform::View::setFrame(bar, QRectF(0, 0, W, 44));
    platform::View::setBackgroundColor(bar, QColor(0xE8, 0xE8, 0xE8));
    auto* field = new platform::TextField(bar);
    field->setObjectName(QStringLiteral("citySearchField"));
    field->setPlaceholder(QStringLiteral("请输入城市中文名字或拼音"));
    field->setFont(ThemeFont::ThemeFont12());
    field->setTextColor(kqtheme::midText());
    field->setBackgroundColor(platform::Color::whiteColor());
    // The field is 30 high in a bar of 44, which leaves 7 above and below.
    field->setFrame(QRectF(8, 7, W - 16, 30));
    m_searchBar = field;
    QPointer<KQWeatherCityListViewController> self(this);
    // Typing does not search; the text handler only leaves search mode when the field becomes
    // blank. The search itself runs on Return.
    QObject::connect(field, &QLineEdit::textChanged, this, [self](const QString& text) {
        if (self) self->searchBarTextDidChange(text);
    });
    QObject::connect(field, &QLineEdit::returnPressed, this, [self] { if (self) self->searchBarSearchButtonClicked(); });
    // The bar was made without a parent and reaches the screen only as the table's header.
    m_tableView->setTableHeaderView(bar);
}

QList<KQWeatherCityModel> KQWeatherCityListViewController::searchCities(const QString& text) {
    const QString trimmed = KQUtils::trimString(text);
    // Without this return a blank text would become the pattern "%" and match every named city.
    if (trimmed.isEmpty()) return {};
    // The input "BJ" looks for names with "BJ%" and for both pinyin columns with "bj%".
    const QString byName = prefixPattern(trimmed), byPinyin = prefixPattern(trimmed.toLower());
    // The bound values follow the order of the question marks: name, sp, py. The ESCAPE character
    // must be the backslash that prefixPattern inserts, so the two can only be changed together.
    // The type condition needs its parentheses, because AND binds tighter than OR.
    return model::Store::search<KQWeatherCityModel>(
        QStringLiteral("(cityType = 0 OR cityType = 1) AND (name LIKE ? ESCAPE '\\' OR sp LIKE ? ESCAPE '\\' "
                       "OR py LIKE ? ESCAPE '\\')"),
        {byName, byPinyin, byPinyin}, QStringLiteral("rowid"));
}

void KQWeatherCityListViewController::searchBarTextDidChange(const QString& text) {
    // While some text remains, the table keeps what it shows, even if the text no longer fits the
    // hits. Spaces alone count as blank and end the search.
    if (!KQUtils::trimString(text).isEmpty()) return;
    m_searching = false;
    m_tableView->reloadData();
    rebuildSectionIndex();
}

void KQWeatherCityListViewController::searchBarSearchButtonClicked() {
    platform::endEditing(view());
    const QString text = m_searchBar ? KQUtils::trimString(m_searchBar->text()) : QString();
    // Return on a blank field closes the keyboard and leaves the mode as it is.
    if (text.isEmpty()) return;
    // The hits and the flag must both be set before the reload, since the table callbacks choose
    // their source by m_searching. No hits still means search mode, with an empty table.
    m_searchCityList = searchCities(text);
    m_searching = true;
    rebuildSectionIndex();
    m_tableView->reloadData();
}

void KQWeatherCityListViewController::rebuildSectionIndex() {
    if (!m_indexView) return;
    // The old buttons are deleted at once, not later, so a rebuild must not be started from a
    // button's own tap handler.
    for (QWidget* w : m_indexView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    // Search results have a single section and need no index. The test for an empty list also
    // keeps the division below from dividing by zero.
    if (m_searching || m_indexList.isEmpty()) {
        m_indexView->hide();
        return;
    }
    // Before the first layout the view may have no size, so the screen's size stands in.
    const double W = view()->width() > 0 ? view()->width() : kqtheme::screenWidth();
    const double H = view()->height() > 0 ? view()->height() : kqtheme::screenHeight();
    // Entries are 16 high unless the view is too short for them. With H = 568 and 28 entries the
    // height stays 16, the column is 448 high and top is 44 + (568 - 44 - 448) / 2 = 82. With H =
    // 408 and 29 entries each shrinks to 348 / 29 = 12.
    const double rowH = std::min(16.0, (H - 60) / m_indexList.size());
    const double top = 44 + std::max(0.0, (H - 44 - rowH * m_indexList.size()) / 2);
    platform::View::setFrame(m_indexView, QRectF(W - kIndexWidth, top, kIndexWidth, rowH * m_indexList.size()));
    QPointer<KQWeatherCityListViewController> self(this);
    for (int i = 0; i < m_indexList.size(); ++i) {
        auto* b = new platform::Button(m_indexView);
        b->setObjectName(QStringLiteral("sectionIndex_%1").arg(m_indexList[i]));
        // Only the first character fits the narrow column, so 热门 shows as 热; the object name keeps
        // the full key.
        b->setTitle(m_indexList[i].left(1));
        b->setTitleColor(kqtheme::darkText());
        b->setTitleFont(ThemeFont::ThemeFont11());
        b->setFrame(QRectF(0, i * rowH, kIndexWidth, rowH));
        // Entry i stands for section i, because numberOfSections and this loop use the same
        // m_indexList.
        b->addTarget(platform::ControlEvent::TouchUpInside, [self, i](platform::Button*) {
            if (!self || !self->m_tableView) return;
            const QRectF header = self->m_tableView->rectForHeaderInSection(i);
            self->m_tableView->setContentOffset(QPointF(0, header.top()));
        });
        b->show();
    }
    m_indexView->show();
    // The table takes the full width and lies under the column, so the column is raised to stay
    // visible and get the taps.
    m_indexView->raise();
}

int KQWeatherCityListViewController::numberOfSections(platform::TableView&) {
    return m_searching ? 1 : int(m_indexList.size());
}

int KQWeatherCityListViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (m_searching) return int(m_searchCityList.size());
    // Both value() calls fall back to an empty default, so an unknown section has 0 rows.
    return int(m_cityDictionary.value(m_indexList.value(section)).size());
}

// Finds the city behind a row in either mode, or nullptr when the section or row is out of range.
// The pointer leads into a member list and is valid only until loadCachedData or a new search
// replaces that list.
const KQWeatherCityModel* KQWeatherCityListViewController::rowAt(platform::IndexPath ip) const {
    const QList<KQWeatherCityModel>* list = nullptr;
    if (m_searching) list = &m_searchCityList;
    else if (auto it = m_cityDictionary.constFind(m_indexList.value(ip.section)); it != m_cityDictionary.constEnd()) list = &it.value();
    if (!list || ip.row < 0 || ip.row >= list->size()) return nullptr;
    return &list->at(ip.row);
}

platform::TableViewCell* KQWeatherCityListViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QString identifier = m_searching ? QStringLiteral("searchCityCellIdentifier") : QStringLiteral("cityCellIdentifier");
    platform::TableViewCell* cell = table.dequeueReusableCell(identifier);
    if (!cell) cell = new TopLineTableViewCell(platform::TableViewCellStyle::Value1, identifier);
    const KQWeatherCityModel* row = rowAt(ip);
    // The text is set even without a row, since a reused cell would otherwise keep its old city.
    cell->textLabel()->setText(row ? row->name : QString());
    return cell;
}

QString KQWeatherCityListViewController::titleForHeader(platform::TableView&, int section) {
    return m_searching ? QString() : m_indexList.value(section);
}

void KQWeatherCityListViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    const KQWeatherCityModel* row = rowAt(ip);
    if (!row) return;
    // Both tests are needed: a city that was really located has the same type but its own name,
    // and goes on to selectCity like other rows.
    if (!m_searching && row->cityType == KQWeatherCityModel::LocatedCity && row->name == QString::fromUtf8(kRetryName)) {
        table.deselectRow(ip, true);
        retryLocating(ip);
        return;
    }
    selectCity(row->name);
}

void KQWeatherCityListViewController::retryLocating(platform::IndexPath ip) {
    // With location services off the run reports nothing: no spinner that nothing would end.
    if (platform::LocationManager::locationServicesEnabled()) platform::ProgressHUD::show(QStringLiteral("定位中..."));
    QPointer<KQWeatherCityListViewController> self(this);
    KQLocationManager::sharedInstance().startLocationWithCompleteBlock(
        [self, ip](const std::optional<KQWeatherCityModel>& city, const QString& message) {
            // The spinner is dismissed before the check of self, so it also ends when the user has
            // left the screen during the run.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            if (city) {
                // Only the tapped cell names the city: the row stays the placeholder, so the next
                // tap locates again; the screen shows the located row the next time it opens.
                if (self->m_tableView) {
                    if (platform::TableViewCell* cell = self->m_tableView->cellForRowAtIndexPath(ip))
                        cell->textLabel()->setText(city->name);
                }
                return;
            }
            // Linux has no settings page to send the user to, so the alert only explains.
            if (message == QStringLiteral("定位服务未开启"))
                platform::AlertController::showAlert(QStringLiteral("定位服务未开启，请到“设置”中开启"), QString(),
                                                     QStringLiteral("取消"), {});
        });
}

void KQWeatherCityListViewController::selectCity(const QString& name) {
    // The change is announced only when setSelectedCity returns true, but the screen returns in
    // both cases.
    if (KQLocationManager::setSelectedCity(name))
        notify::post(WeatherCityChanged{});
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void KQWeatherCityListViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    platform::endEditing(view());
}
