/*
 * Turns mouse events on a widget into tap, long press, swipe and pan callbacks. One event filter
 * per view hands each event to all recognisers of that view; handleFrom() drops what does not
 * concern them and calls the pressed, moved or released step of the gesture. Gestures report
 * through setState(), whose signal lets one recogniser wait until another has failed. A step that
 * returns true keeps the event from the widget itself. Handlers may delete the view or the
 * recogniser, so code that runs after a handler checks a QPointer first.
 */
#include "platform/ui/views/Gestures.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Also the distance at which a pan begins, so a change here moves both limits.
constexpr double kTapSlop = 10;          // points a tap may move
constexpr qint64 kMultiTapMs = 350;      // between taps of a double tap
constexpr double kSwipeDistance = 30;
double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }
}

namespace {
// One watcher per view feeds every recogniser of that view, so that a tap and a long press on
// the same view both see each touch.
class GestureHub : public QObject {
    Q_OBJECT
public:
    // The view owns the hub, so the filter goes away with the view. The object name is the key
    // of() searches by.
    explicit GestureHub(QWidget* view) : QObject(view) {
        setObjectName(QStringLiteral("_kst_gesture_hub"));
        view->installEventFilter(this);
    }
    static GestureHub* of(QWidget* view) {
        // Looks at direct children only: subviews have hubs of the same name, and a deep search
        // could return one of those.
        if (auto* hub = view->findChild<GestureHub*>(QStringLiteral("_kst_gesture_hub"), Qt::FindDirectChildrenOnly))
            return hub;
        return new GestureHub(view);
    }
    // Order of adding is order of handling. There is no check for duplicates, as each recogniser
    // is added once, by its constructor.
    void add(GestureRecognizer* g) { m_recognizers.push_back(g); }
    // A recogniser of a view around this one that also sees this view's touches.
    void addWatcher(GestureRecognizer* g) {
        if (std::find(m_watchers.begin(), m_watchers.end(), g) == m_watchers.end()) m_watchers.push_back(g);
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != parent()) return false;
        bool take = false;
        // Loops over copies because a handler may add recognisers to this view, which could
        // reallocate the member vectors in the middle of a loop.
        auto list = m_recognizers;
        auto watchers = m_watchers;
        // Deleting the view deletes this hub too; after that no member may be touched.
        QPointer<GestureHub> self(this);
        QWidget* view = static_cast<QWidget*>(o);
        for (auto& g : list) {
            // No early exit: the later recognisers see the event even when an earlier one has
            // taken it.
            if (g && g->handle(e)) take = true;
            if (!self) return true;   // a handler closed the view
        }
        // Watchers only look: the touch still belongs to this view.
        for (auto& g : watchers) {
            if (g) g->handleFrom(view, e);
            if (!self) return true;
        }
        // Recognisers do not sign off when destroyed, so their null entries are swept out here,
        // once the handlers have run.
        std::erase_if(m_recognizers, [](const QPointer<GestureRecognizer>& g) { return g.isNull(); });
        std::erase_if(m_watchers, [](const QPointer<GestureRecognizer>& g) { return g.isNull(); });
        return take;
    }
private:
    std::vector<QPointer<GestureRecognizer>> m_recognizers, m_watchers;
};
} // namespace

// The view becomes the parent and so owns the recogniser. Without a view no hub is set up, and
// handleFrom() ignores whatever it is given.
GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view), m_view(view) {
    if (view) GestureHub::of(view)->add(this);
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setState(GestureState s) {
    // An unchanged state sends no signal, so in a long drag Changed is signalled once although the
    // handler runs on every move.
    if (s == m_state) return;
    m_state = s;
    emit stateChanged(s);
}

// Keeps one requirement at a time: the link to the previous recogniser is cut first. Passing the
// recogniser itself clears the requirement, since waiting for itself could never end.
void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer* other) {
    if (m_requiredToFail) disconnect(m_requiredToFail, &GestureRecognizer::stateChanged, this, nullptr);
    m_requiredToFail = other != this ? other : nullptr;
    if (!m_requiredToFail) return;
    connect(other, &GestureRecognizer::stateChanged, this, [this](GestureState s) { requiredStateChanged(s); });
    QWidget* theirs = other->view();
    // Touches on a subview go to the subview's hub first and may never come up to this view.
    // Watching that hub lets this recogniser see the same press as the one it waits for.
    if (theirs && m_view && theirs != m_view && m_view->isAncestorOf(theirs)) GestureHub::of(theirs)->addWatcher(this);
}

bool GestureRecognizer::waitsForRequired() const {
    // Only Failed ends the wait; Possible still counts as undecided. A disabled recogniser is not
    // waited for, as it handles no events and would not reach Failed by itself.
    return m_requiredToFail && m_requiredToFail->isEnabled() && m_requiredToFail->state() != GestureState::Failed;
}

bool GestureRecognizer::handle(QEvent* e) { return handleFrom(m_view, e); }

bool GestureRecognizer::handleFrom(QWidget* source, QEvent* e) {
    if (!m_enabled || !m_view || !source) return false;
    const QEvent::Type type = e->type();
    // A touch in progress is dropped when the own view hides, since its release may not arrive.
    // Hiding a watched subview does not count.
    if (type == QEvent::Hide) {
        if (source == m_view) reset();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // A move event names no single button, so the held buttons are tested; press and release name
    // the button that changed.
    if (type == QEvent::MouseMove ? !(me->buttons() & Qt::LeftButton) : me->button() != Qt::LeftButton) return false;
    // Seen already in a subview that then passed it up: once is enough.
    if (int(type) == m_lastType && me->timestamp() == m_lastTimestamp && me->globalPosition() == m_lastGlobal) return false;
    // An event passed up to a parent keeps its type, time and global position while its local
    // position changes, so these three identify it.
    m_lastType = int(type);
    m_lastTimestamp = me->timestamp();
    m_lastGlobal = me->globalPosition();
    QPointF pos = me->position();
    // Positions arrive in the coordinates of the source. With a direct subview at (20, 30), a
    // press at (5, 5) there becomes (25, 35) here. A source outside this view goes through global
    // coordinates.
    if (source != m_view)
        pos = m_view->isAncestorOf(source) ? QPointF(source->mapTo(m_view.data(), pos)) : m_view->mapFromGlobal(me->globalPosition());
    m_location = pos;
    switch (type) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click event in place of the second press; without this case the second
    // touch of a double tap would be lost.
    case QEvent::MouseButtonDblClick: {
        const bool take = pressed(pos);
        if (take && source == m_view) me->accept();   // the widget's mouse grab keeps the moves and the release coming here
        return take;
    }
    case QEvent::MouseMove:
        return moved(pos);
    default:
        return released(pos);
    }
}

// ---- Tap ------------------------------------------------------------------------------------

TapGesture::TapGesture(QWidget* view, std::function<void(TapGesture&)> handler, int taps)
    : GestureRecognizer(view), m_handler(std::move(handler)), m_required(std::max(1, taps)) {
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kMaximumPressMs);
    // A press held too long is no tap. Failing while the button is still down lets a waiting long
    // press begin.
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { if (m_tracking) fail(); });
    m_nextTapTimer.setSingleShot(true);
    m_nextTapTimer.setInterval(int(kMultiTapMs));
    // Runs out when a further tap was needed and none began in time, so recognisers waiting on
    // this one are released.
    connect(&m_nextTapTimer, &QTimer::timeout, this, [this] { if (!m_tracking && m_count > 0) fail(); });
}

// Clears everything before the state changes, because setState() runs connected slots at once and
// a waiting long press can begin inside that call.
void TapGesture::fail() {
    m_holdTimer.stop();
    m_nextTapTimer.stop();
    m_tracking = false;
    m_count = 0;
    setState(GestureState::Failed);
}

void TapGesture::reset() {
    m_holdTimer.stop();
    m_nextTapTimer.stop();
    m_tracking = false;
    m_count = 0;
    GestureRecognizer::reset();
}

bool TapGesture::pressed(const QPointF& pos) {
    // Checks the clock as well as relying on the timer, whose event may still be queued when the
    // next press arrives. The gap runs from the last release to this press.
    if (m_count > 0 && (!m_lastTap.isValid() || m_lastTap.elapsed() > kMultiTapMs)) m_count = 0;
    m_nextTapTimer.stop();
    if (m_count == 0) setState(GestureState::Possible);   // a new touch: a new chance
    m_tracking = true;
    m_start = pos;
    m_holdTimer.start();
    return cancelsTouches();
}

bool TapGesture::moved(const QPointF& pos) {
    // Measured from the start of the press, not from the last move, so slow drift adds up. The
    // move itself is still left to the widget.
    if (m_tracking && length(pos - m_start) > kTapSlop) fail();
    return false;
}

bool TapGesture::released(const QPointF& pos) {
    if (!m_tracking) return false;
    m_tracking = false;
    m_holdTimer.stop();
    // A release outside the view fails even within the slop, for example when the press began
    // close to the edge.
    if (length(pos - m_start) > kTapSlop || (view() && !view()->rect().contains(pos.toPoint()))) {
        fail();
        return false;
    }
    ++m_count;
    m_lastTap.start();
    if (m_count < m_required) {
        m_nextTapTimer.start();
        return cancelsTouches();
    }
    // Reset before the handler runs, so that a press handled inside it starts a new count. With
    // two taps required, the first release leaves the count at 1 and the second gets here.
    m_count = 0;
    // Ended is announced before the handler, which cancels a long press waiting on this tap first.
    setState(GestureState::Ended);
    QPointer<TapGesture> self(this);
    if (m_handler) m_handler(*this);
    if (self) setState(GestureState::Possible);
    return cancelsTouches();
}

// ---- Long press -----------------------------------------------------------------------------

LongPressGesture::LongPressGesture(QWidget* view, std::function<void(LongPressGesture&)> handler)
    : GestureRecognizer(view), m_handler(std::move(handler)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_pressing) return;
        // Time is up but the other recogniser is undecided; only note it, and let
        // requiredStateChanged() begin the press later.
        if (waitsForRequired()) {
            m_waiting = true;   // begins when the other one fails
            return;
        }
        begin();
    });
}

void LongPressGesture::begin() {
    m_waiting = false;
    setState(GestureState::Began);
    // The handler comes last and no member is used after it, because it may delete this object.
    if (m_handler) m_handler(*this);
}

void LongPressGesture::requiredStateChanged(GestureState s) {
    // Matters only while a press is down and undecided; a long press that has begun is not taken
    // back.
    if (!m_pressing || state() != GestureState::Possible) return;
    if (s == GestureState::Failed) {
        // If the time is not up yet nothing happens here: the timer will find the other one failed
        // and begin then.
        if (m_waiting) begin();
    } else if (s == GestureState::Ended || s == GestureState::Began) {
        // The other one recognised: this touch is not a long press.
        reset();
        setState(GestureState::Failed);
    }
}

void LongPressGesture::setMinimumPressDuration(double seconds) {
    // Rounds to whole milliseconds, so 0.35 gives 350 even if the product falls just below it.
    // Negative durations become 0.
    m_timer.setInterval(std::max(0, int(std::lround(seconds * 1000))));
}

bool LongPressGesture::pressed(const QPointF& pos) {
    // Clears what an earlier press may have left, such as a waiting flag, before the timer starts
    // again.
    reset();
    m_pressing = true;
    m_start = pos;
    m_timer.start();
    return cancelsTouches();
}

bool LongPressGesture::moved(const QPointF& pos) {
    if (!m_pressing) return false;
    // Movement cancels only before the press has begun; afterwards it is reported as Changed.
    if (state() == GestureState::Possible && length(pos - m_start) > m_allowable) {
        reset();
        return false;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
        if (m_handler) m_handler(*this);
        return true;
    }
    return false;
}

bool LongPressGesture::released(const QPointF&) {
    if (!m_pressing) return false;
    // Stops the timer and clears both flags before the handler runs, so neither the timer nor the
    // other recogniser can begin a press that is already over.
    m_pressing = false;
    m_waiting = false;
    m_timer.stop();
    const bool recognized = state() == GestureState::Began || state() == GestureState::Changed;
    if (recognized) {
        setState(GestureState::Ended);
        QPointer<LongPressGesture> self(this);
        if (m_handler) m_handler(*this);
        if (self) setState(GestureState::Possible);
        return true;
    }
    // A short press ends without Failed, and returning false leaves the release to the widget.
    setState(GestureState::Possible);
    return false;
}

void LongPressGesture::reset() {
    m_timer.stop();
    m_pressing = false;
    m_waiting = false;
    GestureRecognizer::reset();
}

// ---- Swipe ----------------------------------------------------------------------------------

SwipeGesture::SwipeGesture(QWidget* view, SwipeDirection direction, std::function<void(SwipeGesture&)> handler)
    : GestureRecognizer(view), m_direction(direction), m_handler(std::move(handler)) {}

// A swipe is judged on release alone, from the start and end points; the path and the time taken
// do not count.
bool SwipeGesture::pressed(const QPointF& pos) {
    m_tracking = true;
    m_start = pos;
    return cancelsTouches();
}

bool SwipeGesture::moved(const QPointF&) { return false; }

bool SwipeGesture::released(const QPointF& pos) {
    if (!m_tracking) return false;
    m_tracking = false;
    const QPointF d = pos - m_start;
    // The longer axis decides, and a tie counts as vertical. A move of (-40, 12) is Left with
    // distance 40 and passes; (20, 25) is Down with 25 and falls short of 30.
    const bool horizontal = std::abs(d.x()) > std::abs(d.y());
    SwipeDirection dir;
    if (horizontal) dir = d.x() > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else dir = d.y() > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    const double dist = horizontal ? std::abs(d.x()) : std::abs(d.y());
    if (dir != m_direction || dist < kSwipeDistance) return false;
    setState(GestureState::Ended);
    QPointer<SwipeGesture> self(this);
    if (m_handler) m_handler(*this);
    if (self) setState(GestureState::Possible);
    return true;
}

// ---- Pan ------------------------------------------------------------------------------------

PanGesture::PanGesture(QWidget* view, std::function<void(PanGesture&)> handler)
    : GestureRecognizer(view), m_handler(std::move(handler)) {}

void PanGesture::setTranslation(const QPointF& t) {
    // The next translation counts from here.
    m_start = m_last - t;
    m_translation = t;
}

bool PanGesture::pressed(const QPointF& pos) {
    m_tracking = true;
    m_start = m_last = pos;
    m_translation = m_velocity = {};
    setState(GestureState::Possible);
    m_clock.start();
    return cancelsTouches();
}

bool PanGesture::moved(const QPointF& pos) {
    if (!m_tracking) return false;
    // At least 1 ms, since two moves can share a millisecond and the next lines divide by it. A
    // step of 5 points in 10 ms gives 500 points per second.
    const qint64 ms = std::max<qint64>(1, m_clock.restart());
    const QPointF step = pos - m_last;
    m_velocity = step * (1000.0 / double(ms));
    m_last = pos;
    m_translation = pos - m_start;
    if (state() == GestureState::Possible) {
        // Small moves stay with the widget. The start is not moved when the pan begins, so the
        // first reported translation already holds these 10 points or more.
        if (length(m_translation) < kTapSlop) return false;
        setState(GestureState::Began);
    } else {
        setState(GestureState::Changed);
    }
    if (m_handler) m_handler(*this);
    return true;
}

bool PanGesture::released(const QPointF& pos) {
    if (!m_tracking) return false;
    m_tracking = false;
    // The pan never began, so the release is left to the widget and no handler runs.
    if (state() != GestureState::Began && state() != GestureState::Changed) {
        setState(GestureState::Possible);
        return false;
    }
    // The clock restarts on each move, so over 120 ms here means the pointer rested before
    // release; the last velocity is old and would suggest a fling.
    if (m_clock.elapsed() > 120) m_velocity = {};
    m_translation = pos - m_start;
    setState(GestureState::Ended);
    QPointer<PanGesture> self(this);
    if (m_handler) m_handler(*this);
    if (self) setState(GestureState::Possible);
    return true;
}

// The view owns the returned gesture, so callers need not keep or delete it. A null view gives
// nullptr, and an empty handler is accepted.
TapGesture* addTapGesture(QWidget* view, std::function<void()> handler, int taps) {
    if (!view) return nullptr;
    return new TapGesture(view, [h = std::move(handler)](TapGesture&) { if (h) h(); }, taps);
}

LongPressGesture* addLongPressGesture(QWidget* view, std::function<void(LongPressGesture&)> handler) {
    return view ? new LongPressGesture(view, std::move(handler)) : nullptr;
}

SwipeGesture* addSwipeGesture(QWidget* view, SwipeDirection direction, std::function<void()> handler) {
    if (!view) return nullptr;
    return new SwipeGesture(view, direction, [h = std::move(handler)](SwipeGesture&) { if (h) h(); });
}

// The handler gets the gesture itself, as it runs for Began, Changed and Ended alike and must read
// the state to tell them apart.
PanGesture* addPanGesture(QWidget* view, std::function<void(PanGesture&)> handler) {
    return view ? new PanGesture(view, std::move(handler)) : nullptr;
}

} // namespace platform

#include "Gestures.moc"
