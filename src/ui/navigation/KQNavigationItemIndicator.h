#pragma once
#include <QString>
#include <QWidget>

namespace platform { class ActivityIndicator; class Label; class NavigationItem; }

// The spinner with a status text that stands in for a screen's navigation title while it loads:
// 200 x 44, the text centred 20 points right of the view's centre and the spinner just left of
// it; with an empty status the spinner alone in the middle.
class KQNavigationItemIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit KQNavigationItemIndicatorView(QWidget* parent = nullptr);

    QString status() const { return status_; }
    void setStatus(const QString& status);   // lays the view out and starts the spinner
    platform::Label* label() const { return label_; }
    void setLabel(platform::Label* label) { label_ = label; }
    platform::ActivityIndicator* indicatorView() const { return indicatorView_; }
    void setIndicatorView(platform::ActivityIndicator* v) { indicatorView_ = v; }

private:
    QString status_;
    platform::Label* label_;
    platform::ActivityIndicator* indicatorView_;
};

// The loading indicator of a navigation item. Each item keeps one indicator view, made on the
// first show and kept for the item's lifetime; a show makes it the item's title view, a hide
// gives the title back 0.5 s later. A show that comes within those 0.5 s keeps the spinner.
namespace navigationItem {
void showIndicatorViewWithStatus(platform::NavigationItem* item, const QString& status);
void hideIndicatorView(platform::NavigationItem* item);
KQNavigationItemIndicatorView* kq_indicatorView(const platform::NavigationItem* item);
// Does nothing when `view` is the one already kept; otherwise makes it the title view and keeps it.
void setKq_indicatorView(platform::NavigationItem* item, KQNavigationItemIndicatorView* view);
// Whether the kept view is the item's title view now.
bool isIndicatorShown(const platform::NavigationItem* item);

constexpr double kHideDelay = 0.5;
} // namespace navigationItem
