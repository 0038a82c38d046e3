#pragma once
// The rows of the home table. Each is created once by the home screen, keeps its views, takes the
// home record through a setter and answers its height through a class operation.
#include "home/NimbHomeModel.h"
#include "platform/ui/views/PlotView.h"
#include "platform/ui/views/TableView.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
namespace platform { class BannerCarousel; class NavigationController; class ViewController; }

namespace home {
double screenWidth();
// The shared look of the home rows: the application font at a size, a label in it, a clear button
// without a frame, a filled background.
QFont rowFont(double size, bool bold = false);
QLabel* rowLabel(QWidget* parent, double size, const QColor& color, Qt::Alignment align = Qt::AlignCenter);
QPushButton* plainButton(QWidget* parent);
void fillRowBackground(QWidget* w, const QColor& c);
// Opens a web page on the stack that shows `from`; only http and https addresses are opened.
// `fromServer`: the address came from the server (a banner): its page asks before it stores.
platform::ViewController* pushWebPage(const QWidget* from, const QString& url, bool fromServer = false);
// Address of the page that explains the control levels.
QString controlLevelDescUrl();
}

// The asthma-control curve: a smoothed white line, a translucent fill, picture markers, "本周" over
// the newest point, points at fixed quarter widths.
class GVGraphView : public platform::PlotView {
    Q_OBJECT
public:
    explicit GVGraphView(QWidget* parent = nullptr);
    bool curved() const { return m_curved; }
    void setCurved(bool c) { m_curved = c; update(); }
    void setFillColors(const QList<QColor>& colors) { m_fill = colors; update(); }
    void setButtonSelectBlock(std::function<void(int)> b) { m_select = std::move(b); }
    QPointF pointAtIndex(int i) const;
    const QList<QPushButton*>& markers() const { return m_markers; }
    void displayPoint(int tag) { if (m_select) m_select(tag); }
    void rebuildMarkers();
protected:
    void drawPlot(QPainter& p) override;
    void resizeEvent(QResizeEvent*) override;
private:
    bool m_curved = false;
    QList<QColor> m_fill;
    std::function<void(int)> m_select;
    QList<QPushButton*> m_markers;
};

class NimbHomeAsthmaControlView : public QWidget {
    Q_OBJECT
public:
    explicit NimbHomeAsthmaControlView(QWidget* parent = nullptr);
    void setControlList(const QList<double>& values);
    const QList<double>& controlList() const { return m_list; }
    GVGraphView* graph() const { return m_graph; }
    void setButtonSelectBlock(std::function<void(int)> b) { m_select = std::move(b); }
protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
private:
    GVGraphView* m_graph;
    QList<double> m_list;
    std::function<void(int)> m_select;
};

class NimbHomeHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeHeaderCell();
    static double cellHeightWithHomeModel(const NimbHomeModel* m);
    void setHomeModel(const NimbHomeModel& m);
    QWidget* asthmaView() const { return m_asthmaView; }
    QWidget* customView() const { return m_customView; }
    QPushButton* controlButton() const { return m_controlButton; }
    NimbHomeAsthmaControlView* asthmaControlView() const { return m_controlView; }
    const QList<KQHomePlanControlInfo>& planControlList() const { return m_planControlList; }
    void pointSelected(int index);
    void controlLevelAction();
    void exchangeDoctorAction();
    void asthmaEvaluationAction();
    void customButtonAction();
protected:
    void resizeEvent(QResizeEvent*) override;
private:
    NimbHomeModel m_model;
    QWidget* m_asthmaView;
    QWidget* m_customView;
    QPushButton* m_controlButton;
    NimbHomeAsthmaControlView* m_controlView;
    QList<KQHomePlanControlInfo> m_planControlList;
};

// One square tile of the plan grid (types 1 to 6) or the tool row (7 to 9).
class NimbHomeSubjectItemView : public QWidget {
    Q_OBJECT
public:
    explicit NimbHomeSubjectItemView(QWidget* parent = nullptr);
    int subjectItemType() const { return m_type; }
    void setSubjectItemType(int type);
    void setSubjectItemBlock(std::function<void(NimbHomeSubjectItemView*, QPushButton*)> b) { m_block = std::move(b); }
    QLabel* imageView() const { return m_image; }
    QLabel* topLabel() const { return m_top; }
    QLabel* midLabel() const { return m_mid; }
    QLabel* bottomLabel() const { return m_bottom; }
    QPushButton* button() const { return m_button; }
    QString imageName() const { return m_imageName; }
    void setImageNamed(const QString& name);
    void setImagePixmap(const QPixmap& pm);
    void tap();
protected:
    void resizeEvent(QResizeEvent*) override;
private:
    int m_type = 0;
    QString m_imageName;
    QPushButton* m_button;
    QLabel* m_image;
    QLabel* m_top;
    QLabel* m_mid;
    QLabel* m_bottom;
    std::function<void(NimbHomeSubjectItemView*, QPushButton*)> m_block;
};

class NimbHomePlanInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomePlanInfoCell();
    static double cellHeight();
    void setNimbHomeModel(NimbHomeModel* m);   // the screen's record; the countdown writes into it
    NimbHomeSubjectItemView* getItemViewWithType(int type) const;
    const QList<NimbHomeSubjectItemView*>& itemViewList() const { return m_items; }
    bool countdownRunning() const;
    void medicineCountdown();
    void actTestWithButton(QPushButton* b, int type);
    static void startActTestWithNavigationController(platform::NavigationController* nav, QPushButton* b);
    // Sends a declined basic assessment (self-test id "-1").
    static void submitDeclinedAssessment();
    // The asthma-file prompt: "确定" starts the asthma file set-up; "取消" goes on to `then`.
    // The tiles do not ask it.
    static void initBaseInfoWithItemType(int type, std::function<void()> then);
private:
    void setMedicineInfo();
    void showCountdownFace(NimbHomeSubjectItemView* item);
    void setPefInfo();
    void setSymptomInfo();
    void tapItem(NimbHomeSubjectItemView* item, QPushButton* b);
    void openItem(int type);
    NimbHomeModel* m_model = nullptr;
    QList<NimbHomeSubjectItemView*> m_items;
    QTimer* m_medicineTimer = nullptr;
};

class NimbHomeWeatherCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeWeatherCell();
    static double cellHeight();
    void setWeatherModel(const WeatherModel& m);
    const WeatherModel& weatherModel() const { return m_weather; }
    QLabel* kesiIndexLabel() const { return m_index; }
    QLabel* levelLabel() const { return m_level; }
    QLabel* cityLabel() const { return m_city; }
    QLabel* tipsLabel() const { return m_tips; }
    void buttonAction();
private:
    WeatherModel m_weather;
    QLabel* m_index;
    QLabel* m_level;
    QLabel* m_city;
    QLabel* m_tips;
};

class NimbHomeFitPefInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeFitPefInfoCell();
    static double cellHeight();
    void setNimbHomeModel(const NimbHomeModel& m);
    void setProgress(double p);
    double progress() const { return m_progress; }
    QLabel* todayTaskLabel() const { return m_title; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QWidget* progressView() const { return m_fill; }
    QWidget* proActorView() const { return m_actor; }
    void buttonAction();
private:
    QLabel* m_title;
    QWidget* m_track;
    QWidget* m_fill;
    QLabel* m_actor;
    QLabel* m_progressLabel;
    double m_progress = 0;
};

class NimbHomeBannerCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeBannerCell();
    static double cellHeight();
    void setBannerArray(const QList<BannerModel>& banners);
    double bannerHeight() const { return m_bannerHeight; }
    platform::BannerCarousel* adScrollView() const { return m_carousel; }
    void foucusImageFrameDidSelectItem(const QVariantMap& item);
private:
    QList<BannerModel> m_banners;
    double m_bannerHeight = 0;
    platform::BannerCarousel* m_carousel = nullptr;
};

class NimbHomeToolCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeToolCell();
    static double cellHeight();
    void setHomeModel(const NimbHomeModel& m) { m_model = m; }
    const QList<NimbHomeSubjectItemView*>& toolViewList() const { return m_items; }
private:
    void tapItem(NimbHomeSubjectItemView* item);
    NimbHomeModel m_model;
    QList<NimbHomeSubjectItemView*> m_items;
};
