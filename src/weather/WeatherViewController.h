/*
 * Declares a screen that is its own table's data source and delegate, so the table asks this class
 * for its row counts, cells, heights and headers, and reports its scrolling here. The weather
 * record and the completion are held as state that the setters store and the private set-up, fill
 * and layout steps can read. The header's widgets and three of the cells are kept as members.
 * Read-only getters hand these same objects to tests.
 */
#pragma once
// The breathing index and weather of the selected city: a header with the city, its ranking,
// the index, the band badge, a help button and the day's advice, over a table of prone diseases,
// weather details, the index trend and related articles. Opened from the home weather row with
// its record and a completion that gets each refreshed record.
#include "weather/WeatherCells.h"
#include "weather/WeatherGraphViewTableViewCell.h"
#include "core/model/WeatherModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>
#include <optional>

// Forward declarations are enough here because these types appear only as plain pointers. The cell
// types need their full headers, since the inline getters read them through QPointer, which has to
// convert from QObject.
class ImageTitleButton;
class KQNavigationBar;
namespace platform { class Button; class Label; }

// The view controller has to stay the first base: moc requires the QObject-derived class to come
// before plain interfaces.
class WeatherViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
    Q_OBJECT
public:
    using QueryCompleteBlock = std::function<void(const WeatherModel&)>;
    explicit WeatherViewController(QObject* parent = nullptr);
    ~WeatherViewController() override;

    // Only stores the record and touches no view, so a screen already on show needs a separate
    // refresh. Passing nullopt clears it.
    void setWeather(const std::optional<WeatherModel>& weather) { m_weather = weather; }
    const std::optional<WeatherModel>& weather() const { return m_weather; }
    // Replaces the earlier completion. It may be empty, and calling an empty std::function throws,
    // so it has to be tested before use.
    void setQueryCompleteBlock(QueryCompleteBlock block) { m_queryCompleteBlock = std::move(block); }
    bool firstAppear() const { return m_firstAppear; }

    void refreshHeader();
    void reloadWeatherHead();
    void reloadKesiLevel();
    void cityChangedNotification();
    void switchCity();
    void helpButtonAction();

    // Views (tests).
    KQNavigationBar* navigationBar() const { return m_navigationBar; }
    // Returns null once the table has been destroyed, because the member behind it is a QPointer.
    platform::TableView* tableView() const { return m_tableView; }
    QWidget* headView() const { return m_headView; }
    QWidget* backgroundView() const { return m_backgroundView; }
    ImageTitleButton* cityButton() const { return m_cityButton; }
    platform::Label* rangeLabel() const { return m_rangeLabel; }
    platform::Label* scoreLabel() const { return m_scoreLabel; }
    platform::Button* helpButton() const { return m_helpButton; }
    platform::Label* evaluateLabel() const { return m_evaluateLabel; }
    platform::Label* adviceLabel() const { return m_adviceLabel; }
    WeatherDiseaseTableViewCell* weatherDiseaseCell() const { return m_diseaseCell; }
    WeatherInformationTableViewCell* weatherInformationCell() const { return m_informationCell; }
    WeatherGraphViewTableViewCell* grapViewCell() const { return m_graphCell; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    void setUpCells();
    void setUpTableView();
    void setUpHeadView();
    void fillCells();
    void layoutScoreAndBadge();
    bool bothDiseaseListsEmpty() const;

    std::optional<WeatherModel> m_weather;
    QueryCompleteBlock m_queryCompleteBlock;
    bool m_firstAppear = false;
    KQNavigationBar* m_navigationBar = nullptr;
    QPointer<platform::TableView> m_tableView;
    QWidget* m_backgroundView = nullptr;
    QPointer<QWidget> m_headView;
    // These plain pointers are null until assigned and, unlike the QPointer members, are not reset
    // by Qt when their widget is destroyed.
    ImageTitleButton* m_cityButton = nullptr;
    platform::Label* m_rangeLabel = nullptr;
    platform::Label* m_scoreLabel = nullptr;
    platform::Button* m_helpButton = nullptr;
    platform::Button* m_switchButton = nullptr;
    platform::Label* m_evaluateLabel = nullptr;
    platform::Label* m_adviceLabel = nullptr;
    QPointer<WeatherDiseaseTableViewCell> m_diseaseCell;
    QPointer<WeatherInformationTableViewCell> m_informationCell;
    QPointer<WeatherGraphViewTableViewCell> m_graphCell;
};
