#pragma once
#include <QAbstractAnimation>
#include <QColor>
#include <QPointer>
#include <QWidget>

// The one presenter that lays a caller-made view over the whole key window: the window dims
// to black at alpha 0.6 while the view slides up from the bottom edge to its place.
// A second push lays its view over the first; one pop closes them all.
// Tests find what is shown through view() / isShown().
class KQPopupViewManager : public QWidget {
    Q_OBJECT
public:
    static KQPopupViewManager& sharedInstance();

    void setPositionY(double positionY, bool canTouchPop, bool animation, qint64 popAnimateType);
    void pushView(QWidget* view);
    void popView();

    double positionY() const { return positionY_; }
    void setPositionY(double v) { positionY_ = v; }
    bool canTouchPop() const { return canTouchPop_; }
    void setCanTouchPop(bool v) { canTouchPop_ = v; }
    bool animation() const { return animation_; }
    void setAnimation(bool v) { animation_ = v; }
    qint64 popAnimateType() const { return popAnimateType_; }
    void setPopAnimateType(qint64 v) { popAnimateType_ = v; }
    QWidget* view() const { return view_; }        // the view pushed last; null after a pop
    void setView(QWidget* v) { view_ = v; }

    bool isShown() const;                          // the overlay is in a window
    double dimAlpha() const { return dim_; }       // 0 (clear) .. 0.6
    QList<QWidget*> shownViews() const;

    static constexpr double kDuration = 0.35;
    static constexpr double kDimAlpha = 0.6;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    KQPopupViewManager();
    void finishPop(const QList<QPointer<QWidget>>& doomed);

    double positionY_ = -1;
    bool canTouchPop_ = false;
    bool animation_ = true;
    qint64 popAnimateType_ = 0;
    bool tapAttached_ = false;
    bool pressedOnOverlay_ = false;
    double dim_ = 0;
    QPointer<QWidget> view_;
    QList<QPointer<QWidget>> views_;
    QPointer<QAbstractAnimation> showAnimation_;
    QPointer<QAbstractAnimation> hideAnimation_;
};
