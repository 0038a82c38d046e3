#pragma once
#include <QAbstractAnimation>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "ui/alerts/QJViewController.h"

namespace platform { class Button; class Label; class Window; }
class KQAlertView;

// Owns the alert window (a full-window layer above the application's screens), the stack of
// alerts (the last one on top) and the window that was key before the first alert.
class qJSingleTon {
public:
    static qJSingleTon& shareSingleTon();
    QWidget* backgroundWindow();
    platform::Window* oldKeyWindow() const { return oldKeyWindow_; }
    void setOldKeyWindow(platform::Window* w) { oldKeyWindow_ = w; }
    QList<KQAlertView*> alertStack() const;
    void push(KQAlertView* alert);
    void remove(KQAlertView* alert);
    // Whether the alert window is up (key, visible and full-window).
    bool isAlertWindowShown() const;
    QPointer<QJViewController> rootViewController;

private:
    qJSingleTon() = default;
    QPointer<QWidget> backgroundWindow_;
    QPointer<platform::Window> oldKeyWindow_;
    QList<QPointer<KQAlertView>> stack_;
};

// An alert in a window of its own above the application, with one, two or many buttons, a block
// per button or one block for all, and a stack: an alert shown while another is up hides the
// earlier one and brings it back when it closes. It can also present a caller's view as its body.
// Buttons are one-entry maps of button type to title: type 0 orange, 1 and 2 grey, any other the
// default colour; the type may be a number or its decimal text.
class KQAlertView : public QWidget, public QJViewControllerDelegate {
    Q_OBJECT
public:
    using Click = std::function<void()>;                 // an empty block is the null placeholder
    using ClickWithIndex = std::function<void(qint64 index)>;

    static KQAlertView* showOneButtonWithTitle(const QString& title, const QString& message, qint64 buttonType,
                                              const QString& buttonTitle, Click click);
    static KQAlertView* showTwoButtonsWithTitle(const QString& title, const QString& message, qint64 leftType,
                                               const QString& leftTitle, Click leftClick, qint64 rightType,
                                               const QString& rightTitle, Click rightClick);
    static KQAlertView* showMultipleButtonsWithTitle(const QString& title, const QString& message,
                                                    ClickWithIndex click, const QList<QVariantMap>& buttons);

    KQAlertView();
    // An alert exactly the size of `customView`, holding it, centred on the screen.
    KQAlertView(QWidget* customView, bool dismissWhenTouchedBackground);

    void show();
    void dismissWithCompletion(std::function<void()> completion);
    void configAlertViewPropertyWithTitle(const QString& title, const QString& message,
                                          const QList<QVariantMap>& buttons, const QList<Click>& clicks,
                                          ClickWithIndex clickWithIndex);

    QString title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    QString message() const { return message_; }
    void setMessage(const QString& m) { message_ = m; }
    QList<QVariantMap> buttons() const { return buttons_; }
    void setButtons(const QList<QVariantMap>& b) { buttons_ = b; }
    QList<Click> clicks() const { return clicks_; }
    void setClicks(const QList<Click>& c) { clicks_ = c; }
    ClickWithIndex clickWithIndex() const { return clickWithIndex_; }
    void setClickWithIndex(ClickWithIndex c) { clickWithIndex_ = std::move(c); }
    QJViewController* vc() const { return vc_; }
    bool isCustomAlert() const { return customAlert_; }
    void setCustomAlert(bool v) { customAlert_ = v; }
    bool isDismissWhenTouchBackground() const { return dismissWhenTouchBackground_; }
    void setDismissWhenTouchBackground(bool v) { dismissWhenTouchBackground_ = v; }
    bool isAlertReady() const { return alertReady_; }
    void setAlertReady(bool v) { alertReady_ = v; }

    // The buttons of a standard alert, by index.
    QList<platform::Button*> alertButtons() const { return alertButtons_; }
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }
    void setOpacityAndScale(double opacity, double scale);

    void showAlert();
    void showAlertHandle();
    void dismissAlertWithCompletion(std::function<void()> completion);
    void stackHandle();
    void toggleKeyWindow();
    void setup();
    void setButton(platform::Button* button, qint64 type);
    void alertBtnClick(platform::Button* button);
    void coverViewTouched() override;
    static QPixmap resizeImage(const QPixmap& image) { return image; }

    // The title colour of a button type (invalid: the platform's default).
    static QColor colorForButtonType(qint64 type);

private:
    QString title_, message_;
    QList<QVariantMap> buttons_;
    QList<Click> clicks_;
    ClickWithIndex clickWithIndex_;
    QPointer<QJViewController> vc_;
    bool customAlert_ = false;
    bool dismissWhenTouchBackground_ = false;
    bool alertReady_ = false;
    bool closing_ = false;
    QList<platform::Button*> alertButtons_;
    double opacity_ = 1, scale_ = 1;
    class Effect;
    Effect* effect_ = nullptr;
};
