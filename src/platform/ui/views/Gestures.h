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

    // This recogniser may only recognise once `other` has failed; should `other` recognise, this
    // one fails. Honoured by long presses. When `other` sits on a view inside this one's, this
    // recogniser also watches the touches of that view (a touch in a subview is a touch in its
    // superview), so that a long press on a screen sees presses taken by a pager on it.
    void requireGestureRecognizerToFail(GestureRecognizer* other);
    GestureRecognizer* requiredToFail() const { return m_requiredToFail; }

    // Feeds one mouse event of the view; true when the recogniser takes it.
    bool handle(QEvent* e);
    // The same for an event of `source`, a view inside this recogniser's view.
    bool handleFrom(QWidget* source, QEvent* e);

signals:
    void stateChanged(platform::GestureState state);

protected:
    virtual bool pressed(const QPointF& pos) = 0;    // true: take the event
    virtual bool moved(const QPointF& pos) = 0;
    virtual bool released(const QPointF& pos) = 0;
    virtual void reset() { setState(GestureState::Possible); }
    // The recogniser this one waits for has changed its state.
    virtual void requiredStateChanged(GestureState state) { (void)state; }
    // True while the recogniser this one waits for has neither failed nor gone away.
    bool waitsForRequired() const;
    void setState(GestureState s);
    void setLocation(const QPointF& p) { m_location = p; }
    bool cancelsTouches() const { return m_cancelsTouches; }

private:
    QPointer<QWidget> m_view;
    QPointer<GestureRecognizer> m_requiredToFail;
    GestureState m_state = GestureState::Possible;
    QPointF m_location;
    bool m_enabled = true, m_cancelsTouches = true;
    // The last mouse event taken in, so that one seen in a subview and again in the view after
    // the subview passed it on counts once.
    int m_lastType = 0;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastGlobal;
};

// A tap fails (state Failed until the next press) when the touch moves too far, ends outside the
// view, is held longer than a tap, or when the next tap of a multiple tap does not come in time.
class TapGesture : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr int kMaximumPressMs = 600;
    TapGesture(QWidget* view, std::function<void(TapGesture&)> handler, int taps = 1);
    void setNumberOfTapsRequired(int n) { m_required = std::max(1, n); }
    int numberOfTapsRequired() const { return m_required; }
protected:
    bool pressed(const QPointF& pos) override;
    bool moved(const QPointF& pos) override;
    bool released(const QPointF& pos) override;
    void reset() override;
private:
    void fail();
    std::function<void(TapGesture&)> m_handler;
    int m_required, m_count = 0;
    bool m_tracking = false;
    QPointF m_start;
    QElapsedTimer m_lastTap;
    QTimer m_holdTimer, m_nextTapTimer;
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
    void requiredStateChanged(GestureState state) override;
private:
    void begin();
    std::function<void(LongPressGesture&)> m_handler;
    QTimer m_timer;
    double m_allowable = 10;
    QPointF m_start;
    bool m_pressing = false;
    bool m_waiting = false;   // held long enough, waiting for the required recogniser to fail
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
