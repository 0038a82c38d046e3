#pragma once
// Gesture recognisers for any widget: tap, long press, swipe and pan. They watch the mouse
// events that reach the widget (directly or passed up from children that do not take them).
#include "platform/ui/views/View.h"
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace platform {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    explicit GestureRecognizer(QWidget* view);
    ~GestureRecognizer() override;
    QWidget* view() const { return m_view; }
    GestureState state() const { return m_state; }
    void setEnabled(bool on) { m_enabled = on; if (!on) reset(); }
    bool isEnabled() const { return m_enabled; }
    QPointF locationInView() const { return m_location; }
    // Stop the view's own handling of the touches this recogniser takes (default on).
    void setCancelsTouchesInView(bool on) { m_cancelsTouches = on; }

    // Feeds one mouse event of the view; true when the recogniser takes it.
    bool handle(QEvent* e);

protected:
    virtual bool pressed(const QPointF& pos) = 0;    // true: take the event
    virtual bool moved(const QPointF& pos) = 0;
    virtual bool released(const QPointF& pos) = 0;
    virtual void reset() { m_state = GestureState::Possible; }
    void setState(GestureState s) { m_state = s; }
    void setLocation(const QPointF& p) { m_location = p; }
    bool cancelsTouches() const { return m_cancelsTouches; }

private:
    QPointer<QWidget> m_view;
    GestureState m_state = GestureState::Possible;
    QPointF m_location;
    bool m_enabled = true, m_cancelsTouches = true;
};

class TapGesture : public GestureRecognizer {
    Q_OBJECT
public:
    TapGesture(QWidget* view, std::function<void(TapGesture&)> handler, int taps = 1);
    void setNumberOfTapsRequired(int n) { m_required = std::max(1, n); }
    int numberOfTapsRequired() const { return m_required; }
protected:
    bool pressed(const QPointF& pos) override;
    bool moved(const QPointF& pos) override;
    bool released(const QPointF& pos) override;
private:
    std::function<void(TapGesture&)> m_handler;
    int m_required, m_count = 0;
    bool m_tracking = false;
    QPointF m_start;
    QElapsedTimer m_lastTap;
};

class LongPressGesture : public GestureRecognizer {
    Q_OBJECT
public:
    // The handler runs when the press has lasted long enough (Began) and when it ends (Ended).
    LongPressGesture(QWidget* view, std::function<void(LongPressGesture&)> handler);
    void setMinimumPressDuration(double seconds);
    double minimumPressDuration() const { return m_timer.interval() / 1000.0; }
    void setAllowableMovement(double points) { m_allowable = points; }
protected:
    bool pressed(const QPointF& pos) override;
    bool moved(const QPointF& pos) override;
    bool released(const QPointF& pos) override;
    void reset() override;
private:
    std::function<void(LongPressGesture&)> m_handler;
    QTimer m_timer;
    double m_allowable = 10;
    QPointF m_start;
    bool m_pressing = false;
};

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

class SwipeGesture : public GestureRecognizer {
    Q_OBJECT
public:
    SwipeGesture(QWidget* view, SwipeDirection direction, std::function<void(SwipeGesture&)> handler);
    SwipeDirection direction() const { return m_direction; }
protected:
    bool pressed(const QPointF& pos) override;
    bool moved(const QPointF& pos) override;
    bool released(const QPointF& pos) override;
private:
    SwipeDirection m_direction;
    std::function<void(SwipeGesture&)> m_handler;
    QPointF m_start;
    bool m_tracking = false;
};

class PanGesture : public GestureRecognizer {
    Q_OBJECT
public:
    // The handler runs on Began, every Changed and Ended.
    PanGesture(QWidget* view, std::function<void(PanGesture&)> handler);
    QPointF translation() const { return m_translation; }
    void setTranslation(const QPointF& t);
    QPointF velocity() const { return m_velocity; }   // points per second
protected:
    bool pressed(const QPointF& pos) override;
    bool moved(const QPointF& pos) override;
    bool released(const QPointF& pos) override;
private:
    std::function<void(PanGesture&)> m_handler;
    QPointF m_start, m_last, m_translation, m_velocity;
    bool m_tracking = false;
    QElapsedTimer m_clock;
};

TapGesture* addTapGesture(QWidget* view, std::function<void()> handler, int taps = 1);
LongPressGesture* addLongPressGesture(QWidget* view, std::function<void(LongPressGesture&)> handler);
SwipeGesture* addSwipeGesture(QWidget* view, SwipeDirection direction, std::function<void()> handler);
PanGesture* addPanGesture(QWidget* view, std::function<void(PanGesture&)> handler);

} // namespace platform
