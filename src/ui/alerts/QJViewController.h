#pragma once
#include <QAbstractAnimation>
#include <QPointer>
#include <functional>
#include "platform/ui/screens/ViewController.h"

namespace platform { class Button; }
class KQAlertView;

// Told when the dimming cover behind an alert is tapped.
class QJViewControllerDelegate {
public:
    virtual ~QJViewControllerDelegate() = default;
    virtual void coverViewTouched() {}
};

// The screen that lays out the dimming cover and one alert over it, and animates them.
class QJViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QJViewController(QObject* parent = nullptr);
    platform::Button* coverView() const { return coverView_; }
    KQAlertView* alertView() const { return alertView_; }
    void setAlertView(KQAlertView* v) { alertView_ = v; }
    QJViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(QJViewControllerDelegate* d) { delegate_ = d; }

    // Cover to alpha 0.5 and alert to 1, scaling from 0.8, in 0.3 s; the alert is ready after it.
    void showAlert();
    // Cover and alert fade out in 0.2 s while the alert shrinks towards 0.4; then `completion`.
    void hideAlertWithCompletion(std::function<void()> completion);
    void coverViewClick();

    static constexpr double kShowDuration = 0.3;
    static constexpr double kHideDuration = 0.2;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void addCoverView();
    void addAlertView();

    platform::Button* coverView_ = nullptr;
    QPointer<KQAlertView> alertView_;
    QJViewControllerDelegate* delegate_ = nullptr;
    QPointer<QAbstractAnimation> animation_;
};
