#pragma once
// Rows of the weather screen: the prone-disease tags, the air and weather details, and the strip
// of related articles. Each row sets its own frame height when built or filled; the screen uses
// that height, so a row of height 0 disappears.
#include "core/model/KnowledgeModels.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>

namespace platform { class ImageView; class Label; class ScrollView; }

// One disease tag: filled green for an extremely prone disease, outlined otherwise. A tap opens
// the disease's encyclopedia entry when it has an id.
class DiseaseButton : public platform::Button {
    Q_OBJECT
public:
    DiseaseButton(const DiseaseDetailModel& disease, bool veryEasy, QWidget* parent = nullptr);
    const DiseaseDetailModel& diseaseModel() const { return m_disease; }
    bool isVeryEasy() const { return m_veryEasy; }
    void diseaseAction();
private:
    DiseaseDetailModel m_disease;
    bool m_veryEasy;
};

class WeatherDiseaseTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit WeatherDiseaseTableViewCell(QWidget* parent = nullptr);
    void setEasyDiseaseArray(const QList<DiseaseDetailModel>& easy, const QList<DiseaseDetailModel>& veryEasy);
    platform::Label* titleLabel() const { return m_title; }
    QWidget* labelView() const { return m_labelView; }
    QList<DiseaseButton*> tags() const;
    const QList<DiseaseDetailModel>& diseaseArray() const { return m_diseases; }
    const QList<DiseaseDetailModel>& veryDiseaseArray() const { return m_veryDiseases; }
private:
    platform::Label* m_title;
    QWidget* m_labelView;
    QList<DiseaseDetailModel> m_diseases;
    QList<DiseaseDetailModel> m_veryDiseases;
};

// The air-quality index with its level, then temperature, weather, pressure and humidity. The
// screen sets the six value labels' texts (see WeatherSubTableViewCell::fill).
class WeatherSubTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 127;
    explicit WeatherSubTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    platform::Label* aqiLabel() const { return m_aqi; }
    platform::Label* aqiDetailLabel() const { return m_aqiDetail; }
    platform::Label* tempLabel() const { return m_temp; }
    platform::Label* weatherLabel() const { return m_weather; }
    platform::Label* pressureLabel() const { return m_pressure; }
    platform::Label* humidityLabel() const { return m_humidity; }
    // The label texts of a record's values, with the placeholders for empty ones.
    void fill(const QString& aqi, const QString& pollutionLevel, const QString& temp, const QString& weather,
              const QString& pres, const QString& hum);
private:
    platform::Label *m_aqi, *m_aqiDetail, *m_temp, *m_weather, *m_pressure, *m_humidity;
};

// Related articles as a horizontal strip of picture tiles; a tap opens the article's page.
class WeatherInformationTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit WeatherInformationTableViewCell(QWidget* parent = nullptr);
    void setInformationArray(const QList<InformationModel>& articles);
    // The tap on the tile of the article at `index`.
    void imageViewClicked(int index);
    platform::Label* titleLabel() const { return m_title; }
    platform::ScrollView* informationScrollView() const { return m_scroll; }
    QList<platform::ImageView*> tiles() const;
private:
    platform::Label* m_title;
    platform::ScrollView* m_scroll;
    QList<InformationModel> m_articles;
};

namespace weather {
// Whether a page may talk to the app through the script bridge: only pages of the platform's own
// web server (same host and port as the main address, http or https). An article's address comes
// from the server's lists and may name any site.
bool allowsScriptBridge(const QString& url);
// Opens a page of the web: the common web screen when it is built, pushed on the stack that shows
// `from`, told through its "scriptBridgeEnabled" property whether the page gets the bridge.
// Returns the screen pushed (nullptr when none).
platform::ViewController* openWebPage(QWidget* from, const QString& url);
// Opens the encyclopedia entry of a disease from a view; nothing without an id.
platform::ViewController* openDisease(QWidget* from, const QString& sickId, const QString& title);
} // namespace weather
