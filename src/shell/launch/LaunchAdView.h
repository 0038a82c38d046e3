#pragma once
#include "shell/launch/LaunchAdList.h"

#include <QJsonValue>
#include <QWidget>

class QPushButton;

// The full-screen advertisement a logged-in user sees at launch: a cached picture, a tap that
// opens its page, a skip button and a timer.
class LaunchAdView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kMD5Key = "kLaunchAdDataMD5Key";

    // Shows one stored advertisement whose picture is cached (chosen at random), then refreshes the list.
    static LaunchAdView* showLaunchAdView();
    static void getLaunchAdData();
    // What a successful reply does to the stored list.
    static void handleLaunchAdData(const QJsonValue& data);
    static void applyLaunchAdList(const LaunchAdList& list);
    // The stored advertisements whose picture is cached, in stored order.
    static QList<LaunchAdModel> showableAds();

    explicit LaunchAdView(const LaunchAdModel& ad, const QRect& frame, QWidget* parent = nullptr);
    const LaunchAdModel& model() const { return m_ad; }
    void dismissAdView();
    void tapAd();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LaunchAdModel m_ad;
    QPixmap m_image;
    QPushButton* m_action = nullptr;
    QPushButton* m_skip = nullptr;
    bool m_dismissing = false;
};
