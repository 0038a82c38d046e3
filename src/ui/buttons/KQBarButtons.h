#pragma once
#include <QPointer>
#include <functional>

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"

// Bar button items that show a custom button of the house style and call a block when tapped.

// The back button of pushed screens: the arrow "navigationBack"; the block usually pops the screen.
class KQBackBarButton : public platform::BarButtonItem {
    Q_OBJECT
public:
    using TouchBlock = std::function<void()>;
    KQBackBarButton(TouchBlock touchBlock, platform::ViewController* target, QObject* parent = nullptr);

    TouchBlock touchBlock() const { return touchBlock_; }
    void setTouchBlock(TouchBlock block) { touchBlock_ = std::move(block); }
    void navigationBackButtonAction(platform::Button* sender);
    platform::Button* button() const { return button_; }

    // Puts a back button on the screen's bar that pops the screen (with toRoot, its whole stack to
    // the root); a tap after the screen left its stack does nothing.
    static KQBackBarButton* addBackButton(platform::ViewController* screen, bool toRoot = false);

private:
    TouchBlock touchBlock_;
    platform::Button* button_;
};

// A text button for the navigation bar with an enabled and a disabled look.
class KQTitleBarButtonItem : public platform::BarButtonItem {
    Q_OBJECT
public:
    using TouchBlock = std::function<void()>;
    KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, QObject* parent = nullptr);
    KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, const QColor& color, QObject* parent = nullptr);
    // An invalid background colour means none.
    KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, const QColor& titleColor,
                         const QColor& backgroundColor, QObject* parent = nullptr);

    QString buttonTitle() const { return buttonTitle_; }
    void setButtonTitle(const QString& title);
    void setBarButtonEnabled();
    void setBarButtonNotEnabled();
    double titleAlpha() const { return titleAlpha_; }
    void buttonAction();
    platform::Button* button() const { return button_; }

private:
    void applyTitleColor();

    TouchBlock touchBlock_;
    QString buttonTitle_;
    QColor titleColor_;
    double titleAlpha_ = 1.0;
    platform::Button* button_;
};

// An image button for the navigation bar, sized to its image.
class KQImageBarButtonItem : public platform::BarButtonItem {
    Q_OBJECT
public:
    using TouchBlock = std::function<void(KQImageBarButtonItem* item)>;
    KQImageBarButtonItem(TouchBlock touchBlock, const QString& imageName, QObject* parent = nullptr);

    void button();   // the button's action: calls the block with the item
    platform::Button* customButton() const { return button_; }

private:
    TouchBlock touchBlock_;
    platform::Button* button_;
};
