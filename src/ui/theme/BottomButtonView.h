#pragma once
#include <QWidget>
#include <functional>

#include "platform/ui/views/Button.h"

// A bar at the bottom of the screen with one full-width button, or two half-width buttons.
// It places itself flush with the bottom edge of the screen when made.
class BottomButtonView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void(platform::Button* sender)>;
    explicit BottomButtonView(const QString& title, QWidget* parent = nullptr);
    BottomButtonView(const QString& leftTitle, const QString& rightTitle, const QColor& leftColor,
                     const QColor& rightColor, QWidget* parent = nullptr);

    void setLeftTitle(const QString& leftTitle, const QString& rightTitle, const QColor& leftColor,
                      const QColor& rightColor);
    void setTitleString(const QString& title);
    QString titleString() const { return titleString_; }
    QString rightTitleString() const { return rightTitleString_; }
    void setRightTitleString(const QString& t) { rightTitleString_ = t; }
    void enabledButton();
    void disEnabledButton();

    Block block() const { return block_; }
    void setBlock(Block b) { block_ = std::move(b); }
    Block rightBlock() const { return rightBlock_; }
    void setRightBlock(Block b) { rightBlock_ = std::move(b); }
    platform::Button* customButton() const { return customButton_; }
    platform::Button* rightButton() const { return rightButton_; }
    double buttonAlpha() const { return alpha_; }

    void customButtonAction();
    void rightButtonAction();

    static double barHeight();   // W * 43 / 320

private:
    void makeBar();
    platform::Button* makeButton(std::function<void()> action);

    Block block_, rightBlock_;
    QString titleString_, rightTitleString_;
    platform::Button* customButton_ = nullptr;
    platform::Button* rightButton_ = nullptr;
    double alpha_ = 1.0;
};

// A white bar whose single green button fills it; the screen places it at its bottom edge,
// viewHeight() high, and shortens its content by the same height.
class HealthBottomButtonView : public QWidget {
    Q_OBJECT
public:
    HealthBottomButtonView(const QString& title, std::function<void()> action, QWidget* parent = nullptr);
    // The same bar with the image "button_add" left of the title.
    static HealthBottomButtonView* withImageAndTitle(const QString& title, std::function<void()> action,
                                                     QWidget* parent = nullptr);

    static double viewHeight();   // W * 43 / 320
    platform::Button* doneButton() const { return doneButton_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    platform::Button* doneButton_;
};
