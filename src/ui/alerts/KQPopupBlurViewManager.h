#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ui/buttons/BlockButton.h"

// A view that shows a blurred, untinted copy of what lies behind it in its window, redrawn on
// request rather than continuously. While fully transparent it is hidden and takes no touches.
class KQBlurView : public QWidget {
    Q_OBJECT
public:
    explicit KQBlurView(QWidget* parent = nullptr);
    void setBlurRadius(double r) { radius_ = r; }
    double blurRadius() const { return radius_; }
    void setTintColor(const QColor& c) { tint_ = c; update(); }
    void setDynamic(bool on) { dynamic_ = on; }   // live updating (not supported: always off)
    bool isDynamic() const { return dynamic_; }
    // Takes a new blurred copy of the window behind on a later turn of the main queue.
    void updateAsynchronously();
    void updateNow();
    QPixmap blurredImage() const { return blurred_; }
    void setAlpha(double a);
    double alpha() const { return alpha_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double radius_ = 15;
    double alpha_ = 1;
    bool dynamic_ = false;
    bool pending_ = false;
    QColor tint_ = QColor(0, 0, 0, 0);
    QPixmap blurred_;
};

// A presenter of caller-made views over a blurred copy of the screen, kept as a stack: a pop
// closes only the view on top.
class KQPopupBlurViewManager : public QObject {
    Q_OBJECT
public:
    static KQPopupBlurViewManager& sharedInstance();

    void pushView(QWidget* view, bool animation);                      // top 100 points below the top
    void pushView(QWidget* view, double positionY);                    // bottom positionY above the bottom
    void pushView(QWidget* view, double positionY, bool touchPop);
    void popView();

    KQBlurView* backgroundView();
    QList<QWidget*> viewArray() const;
    bool animation() const { return animation_; }
    void setAnimation(bool v) { animation_ = v; }
    bool canTouchPop() const { return canTouchPop_; }
    void setCanTouchPop(bool v) { canTouchPop_ = v; }
    BlockButton* backgroundButton() const { return button_; }

    static constexpr double kDuration = 0.35;

private:
    KQPopupBlurViewManager();
    void initSingleton();
    void push(QWidget* view, double finalY, bool animated);

    QPointer<KQBlurView> backgroundView_;
    QPointer<BlockButton> button_;
    QList<QPointer<QWidget>> viewArray_;
    QList<QPointer<QWidget>> popping_;
    bool animation_ = true;
    bool canTouchPop_ = false;
};
