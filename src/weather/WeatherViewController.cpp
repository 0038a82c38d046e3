/*
 * Runs the weather page around one optional record, shown by a header view and up to four table
 * sections. viewDidLoad() prefers a stored copy of the record, builds and fills the cells, builds
 * the table and then calls refreshHeader() for new data. A good reply is merged into the record,
 * handed to the query block, stored and drawn; if it changed the index, WeatherCityChanged is
 * posted. The screen observes that notification too: cityChangedNotification() takes over the
 * selected city and requests again. Table callbacks read the record and the cells as they are, so
 * both must be up to date before a reload.
 */
#include "weather/WeatherViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "ui/util/KQViewHelpers.h"
#include "weather/WeatherService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Notify.h"
#include "weather/WeatherNotifications.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "weather/KQLocationManager.h"
#include "weather/KQWeatherCityListViewController.h"
#include "weather/WeatherCells.h"
#include "weather/WeatherGraphViewTableViewCell.h"
#include "weather/WeatherHelpViewController.h"

#include <QJsonObject>

namespace {
const QColor kPageGrey(0xE8, 0xEC, 0xEC);
const QColor kStripGrey(0xF1, 0xF3, 0xF3);
constexpr double kHeadHeight = 193;
constexpr double kPictureHeight = 138;

QString orText(const QString& s, const QString& fallback) { return s.isEmpty() ? fallback : s; }
// Gives the right edge as x plus width, without the one-off of QRect's right(), so neighbours can
// be placed by adding a gap.
double weatherViewRight(const QWidget* w) { return platform::View::frame(w).right(); }
// Without a chosen city the city button invites the choice.
QString cityTitle(const QString& name) { return name.isEmpty() ? QStringLiteral("选择城市") : name; }
} // namespace

WeatherViewController::WeatherViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Clearing the data source and delegate keeps a table that is still alive from calling into a
// destroyed controller. Of the rows, only those without a parent are deleted here; Qt deletes the
// others together with their parent.
WeatherViewController::~WeatherViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // Rows the table never showed have no parent yet.
    for (QWidget* row : {static_cast<QWidget*>(m_diseaseCell.data()), static_cast<QWidget*>(m_informationCell.data()),
                         static_cast<QWidget*>(m_graphCell.data())})
        if (row && !row->parent()) delete row;
}

void WeatherViewController::viewDidLoad() {
    QPointer<WeatherViewController> self(this);
    // The observer is in place before the header exists, which is why cityChangedNotification()
    // and reloadWeatherHead() test their views for null.
    notify::observe<WeatherCityChanged>(this, [self] { if (self) self->cityChangedNotification(); });
    setPrefersNavigationBarHidden(true);
    platform::View::setBackgroundColor(view(), kPageGrey);

    const double W = kqtheme::screenWidth();
    m_navigationBar = new KQNavigationBar(QRectF(0, 0, W, 64), view());
    m_navigationBar->setTitle(QStringLiteral("科思指数"));
    m_navigationBar->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationBar->show();
    m_firstAppear = true;

    if (m_weather) {
        // A stored record for the same city replaces the one the opener passed; without one the
        // passed record stays. This comes before the cells and header are built, since both read
        // m_weather.
        if (auto stored = weather::storedWeather(m_weather->cityCode, m_weather->cityName)) m_weather = stored;
    }
    // The order matters: fillCells() skips cells that don't exist yet, the table reads their
    // heights, and the reply handler of refreshHeader() uses the table without a null test.
    setUpCells();
    fillCells();
    setUpTableView();
    refreshHeader();
}

void WeatherViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_navigationBar, QRectF(0, 0, W, 64));
    platform::View::setFrame(m_tableView, QRectF(0, 64, W, H - 64));
    // Keeps the bar above its siblings in Qt's stacking order.
    m_navigationBar->raise();
}

void WeatherViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Takes down a progress message when the screen leaves, such as the one switchCity() shows
    // before it pushes the city list.
    platform::ProgressHUD::dismiss();
}

// These three cells are made once and kept for the life of the screen. They start without a
// parent, which the destructor allows for. The cell of section 1 is made in cellForRow() instead.
void WeatherViewController::setUpCells() {
    m_diseaseCell = new WeatherDiseaseTableViewCell();
    m_informationCell = new WeatherInformationTableViewCell();
    m_graphCell = new WeatherGraphViewTableViewCell();
}

void WeatherViewController::setUpTableView() {
    const double W = kqtheme::screenWidth();
    // Created before the table, so it lies behind it, and the table's clear background lets the
    // green show through. Its height stays 0 until scrollViewDidScroll() sees a pull.
    m_backgroundView = new QWidget(view());
    m_backgroundView->setObjectName(QStringLiteral("pullBackground"));
    platform::View::setBackgroundColor(m_backgroundView, kqtheme::appGreen());
    platform::View::setFrame(m_backgroundView, QRectF(0, 64, W, 0));
    m_backgroundView->show();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("weatherTable"));
    platform::View::setFrame(m_tableView, QRectF(0, 64, W, kqtheme::screenHeight() - 64));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(platform::Color::clear());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    // Comes last because it installs the finished header on m_tableView.
    setUpHeadView();
}

// Builds the header: a picture 138 high with the controls on it, and the advice text 55 high
// below, together kHeadHeight = 193. Texts are set before the layout call, which measures them.
void WeatherViewController::setUpHeadView() {
    const double W = kqtheme::screenWidth();
    m_headView = new QWidget;
    m_headView->setObjectName(QStringLiteral("weatherHead"));
    platform::View::setBackgroundColor(m_headView, platform::Color::whiteColor());
    platform::View::setFrame(m_headView, QRectF(0, 0, W, kHeadHeight));
    auto* picture = new kqtheme::PictureView(m_headView);
    picture->setPicture(kqtheme::imageNamed(QStringLiteral("weather_background")));
    platform::View::setFrame(picture, QRectF(0, 0, W, kPictureHeight));

    // The button shows the selected city, which need not be the city of the record the screen was
    // opened with.
    const auto selected = KQLocationManager::getSelectedCity();
    m_cityButton = new ImageTitleButton(ImageTitleButton::ImageLeftOfTitle, ThemeFont::ThemeFont15(),
                                        cityTitle(selected ? selected->name : QString()),
                                        kqtheme::imageNamed(QStringLiteral("weather_city_location")),
                                        QRectF(20, 10, 100, 30), m_headView);
    m_cityButton->setObjectName(QStringLiteral("cityButton"));
    m_cityButton->setTitleColor(platform::Color::whiteColor());
    m_cityButton->sizeToFitImageTitleButton();

    m_rangeLabel = new platform::Label(QStringLiteral("城市排名"), m_headView);
    m_rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    m_rangeLabel->setFont(ThemeFont::fontWithSize(16));
    m_rangeLabel->setTextColor(platform::Color::whiteColor());
    m_rangeLabel->sizeToFit();
    m_rangeLabel->setFrame(QRectF(weatherViewRight(m_cityButton) + 17, 10, m_rangeLabel->width(), 30));

    QPointer<WeatherViewController> self(this);
    m_switchButton = new platform::Button(m_headView);
    m_switchButton->setObjectName(QStringLiteral("switchCityButton"));
    // One touch area over both the city button and the ranking label: it starts at x = 20 and ends
    // at the label's right edge, so an edge at 190 gives a width of 170. It has to be set again
    // whenever either of the two changes width.
    m_switchButton->setFrame(QRectF(20, 10, weatherViewRight(m_rangeLabel) - 20, 30));
    m_switchButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->switchCity(); });
    m_cityButton->setActionBlock([self](QWidget*) { if (self) self->switchCity(); });

    m_scoreLabel = new platform::Label(m_headView);
    m_scoreLabel->setObjectName(QStringLiteral("scoreLabel"));
    m_scoreLabel->setTextAlignment(Qt::AlignCenter);
    m_scoreLabel->setFont(ThemeFont::systemFontOfSize(75, true));
    m_scoreLabel->setTextColor(platform::Color::whiteColor());

    m_helpButton = new platform::Button(m_headView);
    m_helpButton->setObjectName(QStringLiteral("helpButton"));
    m_helpButton->setImage(kqtheme::imageNamed(QStringLiteral("weather_help")));
    m_helpButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->helpButtonAction(); });

    m_evaluateLabel = new platform::Label(m_headView);
    m_evaluateLabel->setObjectName(QStringLiteral("evaluateLabel"));
    m_evaluateLabel->setTextAlignment(Qt::AlignCenter);
    m_evaluateLabel->setFont(ThemeFont::ThemeFont15());
    m_evaluateLabel->setTextColor(platform::Color::whiteColor());
    KQUtils::applyCornerAndBorderToView(m_evaluateLabel, platform::Color::clear(), 4, 0);

    m_adviceLabel = new platform::Label(m_headView);
    m_adviceLabel->setObjectName(QStringLiteral("adviceLabel"));
    m_adviceLabel->setFont(ThemeFont::ThemeFont14());
    m_adviceLabel->setNumberOfLines(2);
    m_adviceLabel->setTextColor(kqtheme::darkText());
    m_adviceLabel->setFrame(QRectF(20, kPictureHeight, W - 40, 55));
    m_adviceLabel->setText(m_weather ? orText(m_weather->tip, QStringLiteral("...")) : QStringLiteral("..."));
    KQUtils::addBottomLineForView(m_headView);

    m_scoreLabel->setText(m_weather ? orText(m_weather->kesiIndex, QStringLiteral("N-A")) : QStringLiteral("N-A"));
    m_evaluateLabel->setText(m_weather ? orText(m_weather->kesiLevel, QStringLiteral("-")) : QStringLiteral("-"));
    reloadKesiLevel();
    layoutScoreAndBadge();

    // The header carries the city choice, so it is shown in every state: also before any index
    // arrived (no city chosen yet, no location, a failed request), with "N-A" as its score.
    m_tableView->setTableHeaderView(m_headView);
    // Without a usable index the header keeps the fallback texts and the ranking label without a
    // number; reloadWeatherHead() would add the record's rank to it.
    const QString index = m_weather ? m_weather->kesiIndex : QString();
    if (index.isEmpty() || index == QStringLiteral("N-A")) return;
    reloadWeatherHead();
}

// Places the score, help button and badge from the city button's bottom edge and the score's
// width. With a bottom of 40 and a score 100 wide, the score is at (15, 45), the help button at
// (132, 60) and the badge at (135, 95).
void WeatherViewController::layoutScoreAndBadge() {
    m_scoreLabel->sizeToFit();
    const double cityBottom = m_cityButton->geometry().bottom() + 1;
    m_scoreLabel->setFrame(QRectF(15, cityBottom + 5, m_scoreLabel->width(), 90));
    const double scoreRight = 15 + m_scoreLabel->width();
    m_helpButton->setFrame(QRectF(scoreRight + 17, cityBottom + 5 + 15, 25, 25));
    // Fitting first drops the padding of the previous call, so the + 8 and + 4 below don't add up
    // over repeated refreshes.
    m_evaluateLabel->sizeToFit();
    m_evaluateLabel->setFrame(QRectF(scoreRight + 20, cityBottom + 5 + 15 + 25 + 10, m_evaluateLabel->width() + 8,
                                     m_evaluateLabel->height() + 4));
}

// Writes the present record into the existing header views. It returns early while the header or
// table is missing, and puts the header back if the table holds another one.
void WeatherViewController::reloadWeatherHead() {
    if (!m_headView || !m_tableView) return;
    if (m_tableView->tableHeaderView() != m_headView) m_tableView->setTableHeaderView(m_headView);
    // The header shows the record the screen holds (the reply just received), not whatever row
    // the cache happens to list first.
    const WeatherModel record = m_weather.value_or(WeatherModel{});
    m_adviceLabel->setText(orText(record.tip, QStringLiteral("...")));
    m_rangeLabel->setText(QStringLiteral("城市排名:%1").arg(record.rank));
    // The rank changes the text's width, so the label is fitted first, then placed, and the touch
    // area is stretched to its new right edge.
    m_rangeLabel->sizeToFit();
    m_rangeLabel->setFrame(QRectF(weatherViewRight(m_cityButton) + 5, 10, m_rangeLabel->width(), 30));
    m_switchButton->setFrame(QRectF(20, 10, weatherViewRight(m_rangeLabel) - 20, 30));
    m_scoreLabel->setText(orText(record.kesiIndex, QStringLiteral("N-A")));
    m_evaluateLabel->setText(orText(record.kesiLevel, QStringLiteral("-")));
    // The band is taken from the record, not from the label's text. A level without a band leaves
    // the badge in its earlier colour.
    reloadKesiLevel();
    layoutScoreAndBadge();
}

void WeatherViewController::reloadKesiLevel() {
    weather::applyBand(m_evaluateLabel, m_weather ? m_weather->kesiLevel : QString());
}

// Overwrites just the name and code of the record, so the other values stay those of the former
// city until the reply to refreshHeader() arrives. With nothing selected, the name and code stay
// as well.
void WeatherViewController::cityChangedNotification() {
    const auto selected = KQLocationManager::getSelectedCity();
    if (!m_weather) m_weather = WeatherModel{};
    if (selected) {
        m_weather->cityName = selected->name;
        m_weather->cityCode = selected->cityId;
    }
    // The three controls are created together in setUpHeadView(), so testing the city button
    // covers the other two.
    if (m_cityButton) {
        m_cityButton->setTitle(cityTitle(m_weather->cityName));
        m_cityButton->sizeToFitImageTitleButton();
        // The label moves before the next line reads its right edge for the touch area.
        m_rangeLabel->move(int(weatherViewRight(m_cityButton) + 5), 10);
        m_switchButton->setFrame(QRectF(20, 10, weatherViewRight(m_rangeLabel) - 20, 30));
    }
    refreshHeader();
}

// Requests the detail of the selected city, not of the record's city. The code is captured when
// the request is sent, so a selection made while it runs does not change which city the reply is
// filed under. With no city selected, the code and name are empty.
void WeatherViewController::refreshHeader() {
    if (m_navigationBar) m_navigationBar->showIndicatorViewWithStatus(QStringLiteral("加载中..."));
    const auto selected = KQLocationManager::getSelectedCity();
    const QString requestedCode = selected ? selected->cityId : QString();
    const QString requestedName = selected ? selected->name : QString();
    QPointer<WeatherViewController> self(this);
    // Callbacks may arrive after the screen is closed, so self is tested before anything else is
    // used.
    const auto fail = [self] {
        if (!self) return;
        if (self->m_navigationBar) self->m_navigationBar->hideIndicatorView();
        KQUtils::showHudError(QStringLiteral("加载失败"));
    };
    // A reply that is not a detail fails: the record and the cache stay as they were.
    weather::service::weatherDetail(requestedCode, requestedName,
        [self, requestedCode](const weather::service::WeatherDetail& detail) {
            if (!self) return;
            // From the first good reply on, numberOfSections() shows the sections even when the
            // index is "N-A".
            self->m_firstAppear = false;
            if (!self->m_weather) self->m_weather = WeatherModel{};
            WeatherModel& record = *self->m_weather;
            // A copy, since applyTo() changes the record through the reference. Observers get it
            // as the state before the change.
            const WeatherModel before = record;
            const bool indexChanged = detail.applyTo(record);
            // Files the record under the city that was asked for; without a requested code, the
            // record keeps the one it has.
            if (!requestedCode.isEmpty()) record.cityCode = requestedCode;
            // The block sees the merged record with its final code, before it is stored.
            if (self->m_queryCompleteBlock) self->m_queryCompleteBlock(record);
            weather::storeWeather(record);
            // The cells are filled before the reload, because heightForRow() reads their present
            // heights.
            self->fillCells();
            self->m_tableView->reloadData();
            self->reloadWeatherHead();
            if (self->m_navigationBar) self->m_navigationBar->hideIndicatorView();
            // Posted last, when the record is stored and drawn. This screen reacts to it with
            // another refresh, whose loading indicator would be hidden if the line above ran after
            // it. A reply that reports no change posts nothing, which ends the cycle.
            if (indexChanged) {
                notify::post(WeatherCityChanged{before});
            }
        },
        [fail](const QJsonValue&) { fail(); });
}

void WeatherViewController::switchCity() {
    platform::ProgressHUD::show(QStringLiteral("查询城市列表"));
    // Without a navigation controller no screen change follows to take the message down, so the
    // other branch does it.
    if (navigationController()) navigationController()->pushViewController(new KQWeatherCityListViewController, true);
    else platform::ProgressHUD::dismiss();
}

void WeatherViewController::helpButtonAction() {
    (new WeatherHelpViewController())->show();
}

// True when the record passes both has-tests and yet both lists are empty. heightForHeader() then
// drops the gap above section 1.
bool WeatherViewController::bothDiseaseListsEmpty() const {
    return m_weather && m_weather->hasProneDisease() && m_weather->hasExtremelyProneDisease()
        && m_weather->proneDisease.toArray().isEmpty() && m_weather->extremelyProneDisease.toArray().isEmpty();
}

// Passes the record to the three kept cells. Without a record they stay as they are.
void WeatherViewController::fillCells() {
    if (!m_weather) return;
    const WeatherModel& w = *m_weather;
    if (m_diseaseCell) {
        // The "暂无数据" entry appears only when the record has neither list. If it has one, both are
        // passed on and the other may be empty.
        if (!w.hasProneDisease() && !w.hasExtremelyProneDisease()) {
            DiseaseDetailModel none;
            none.sick = QStringLiteral("暂无数据");
            m_diseaseCell->setEasyDiseaseArray({none}, {});
        } else {
            m_diseaseCell->setEasyDiseaseArray(w.proneDiseases(), w.extremelyProneDiseases());
        }
    }
    if (m_graphCell) m_graphCell->setTrendList(w.trendList);
    if (m_informationCell) m_informationCell->setInformationArray(w.advertorialSearchList);
}

// Zero sections leave the header alone on the page. That is the case without an index, and for
// "N-A" until the first good reply.
int WeatherViewController::numberOfSections(platform::TableView&) {
    if (!m_weather || m_weather->kesiIndex.isEmpty()) return 0;
    if (m_firstAppear && m_weather->kesiIndex == QStringLiteral("N-A")) return 0;
    return 4;
}

int WeatherViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // Section 3 exists without a row when there are no articles to list; heightForHeader() drops
    // its gap on the same condition.
    if (section == 3) return (m_weather && !m_weather->advertorialSearchList.isEmpty()) ? 1 : 0;
    return 1;
}

platform::TableViewCell* WeatherViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    switch (ip.section) {
    case 0:
        table.dequeueReusableCell(QStringLiteral("WeatherDiseaseTableViewCell"));
        // The row is the kept cell that fillCells() filled, not the result of the dequeue call
        // above. Sections 2 and 3 work the same way.
        return m_diseaseCell;
    case 1: {
        auto* cell = qobject_cast<WeatherSubTableViewCell*>(table.dequeueReusableCell(QStringLiteral("WeatherSubTableViewCell0")));
        if (!cell) cell = new WeatherSubTableViewCell(QStringLiteral("WeatherSubTableViewCell0"));
        // This section is filled each time the table asks for it, so a reload is enough to update
        // it; a missing record shows empty values.
        const WeatherModel w = m_weather.value_or(WeatherModel{});
        cell->fill(w.AQI, w.pollutionLevel, w.temp, w.weather, w.pres, w.hum);
        return cell;
    }
    case 2:
        table.dequeueReusableCell(QStringLiteral("WeatherGraphViewTableViewCell"));
        return m_graphCell;
    default:
        table.dequeueReusableCell(QStringLiteral("WeatherInformationTableViewCell"));
        return m_informationCell;
    }
}

// Sections 1 and 2 have fixed heights, while the disease and information rows report whatever
// height their cell has now.
double WeatherViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    switch (ip.section) {
    case 0: return m_diseaseCell ? m_diseaseCell->height() : 0;
    case 1: return WeatherSubTableViewCell::kHeight;
    case 2: return WeatherGraphViewTableViewCell::kHeight;
    default: return m_informationCell ? m_informationCell->height() : 0;
    }
}

double WeatherViewController::heightForHeader(platform::TableView&, int section) {
    switch (section) {
    case 0: return 0;
    case 1: return bothDiseaseListsEmpty() ? 0 : 10;
    case 2: return 10;
    default: return (m_weather && !m_weather->advertorialSearchList.isEmpty()) ? 10 : 0;
    }
}

QWidget* WeatherViewController::viewForHeader(platform::TableView& table, int section) {
    const double h = heightForHeader(table, section);
    // No strip for a zero height. Otherwise a new one, without a parent, is handed to the table on
    // each call.
    if (h <= 0) return nullptr;
    auto* strip = new QWidget;
    platform::View::setBackgroundColor(strip, kStripGrey);
    platform::View::setFrame(strip, QRectF(0, 0, kqtheme::screenWidth(), h));
    return strip;
}

void WeatherViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (!m_backgroundView) return;
    const double y = scrollView.contentOffset().y();
    // Pulling the table down makes the offset negative: at y = -30 the green area is 30 high,
    // filling the space opened under the bar. Scrolling the other way sets it back to 0.
    platform::View::setFrame(m_backgroundView, QRectF(0, 64, kqtheme::screenWidth(), y < 0 ? -y : 0));
}
