#pragma once
// What the breathing index means: the help overlay the weather screen opens from its help button
// (dims the window, explains the index and its six bands; any tap closes it), and a ready-made
// header showing a record's score, city, weather, band badge and advice.
#include "core/model/WeatherModels.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/ui/views/Label.h"

class WeatherHelpViewController : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit WeatherHelpViewController(QWidget* parent = nullptr);
    static QStringList bandTexts();
    void show();
    void dismiss();
    void touch();
    platform::TableView* tableView() const { return m_table; }
    platform::Label* explanationLabel() const { return m_explanation; }
    // The overlay on screen now (nullptr when none).
    static WeatherHelpViewController* current();

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_texts.size()); }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 71; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override { touch(); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList m_texts;
    platform::TableView* m_table = nullptr;
    platform::Label* m_explanation = nullptr;
    bool m_dismissing = false;
};

class WeatherHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit WeatherHeaderView(const QRectF& frame, QWidget* parent = nullptr);
    void setWeather(const WeatherModel& weather);
    const WeatherModel& weather() const { return m_weather; }
    void setFrames();
    // Lays out the prone-disease tags; needs diseaseLabel and tagListView set by the owner.
    void setTagListViews();
    void setDiseaseLabel(platform::Label* label) { m_diseaseLabel = label; }
    void setTagListView(QWidget* view) { m_tagListView = view; }
    void setRightMargin(float m) { m_rightMargin = m; }
    void diseaseAction();

    platform::Label* scoreLabel() const { return m_score; }
    platform::Label* cityLabel() const { return m_city; }
    platform::Label* weatherLabel() const { return m_weatherLabel; }
    platform::Label* evaluateLabel() const { return m_evaluate; }
    platform::Label* adviceLabel() const { return m_advice; }

private:
    platform::Label* createLabel(const QString& text);
    WeatherModel m_weather;
    platform::Label *m_score, *m_city, *m_weatherLabel, *m_evaluate, *m_advice;
    QPointer<platform::Label> m_diseaseLabel;
    QPointer<QWidget> m_tagListView;
    float m_leftMargin = 0, m_rightMargin = 0;
};

namespace weather {
// Paints a band badge: the band's colour behind white text; no band leaves it as it was.
// Answers the band applied.
std::optional<Band> applyBand(platform::Label* badge, const QString& kesiLevel);
} // namespace weather
