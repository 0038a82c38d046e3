#include "platform/ui/views/Gestures.h"

#include <QMouseEvent>
#include <cmath>

namespace platform {

namespace {
constexpr double kTapSlop = 10;          // points a tap may move
constexpr qint64 kMultiTapMs = 350;      // between taps of a double tap
constexpr double kSwipeDistance = 30;
double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }
}

namespace {
// One watcher per view feeds every recogniser of that view, so that a tap and a long press on
// the same view both see each touch.
class GestureHub : public QObject {
public:
    explicit GestureHub(QWidget* view) : QObject(view) {
        setObjectName(QStringLiteral("_kst_gesture_hub"));
        view->installEventFilter(this);
    }
    static GestureHub* of(QWidget* view) {
        if (auto* hub = view->findChild<GestureHub*>(QStringLiteral("_kst_gesture_hub"), Qt::FindDirectChildrenOnly))
            return hub;
        return new GestureHub(view);
    }
    void add(GestureRecognizer* g) { m_recognizers.push_back(g); }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != parent()) return false;
        bool take = false;
        auto list = m_recognizers;
        QPointer<GestureHub> self(this);
        for (auto& g : list) {
            if (g && g->handle(e)) take = true;
            if (!self) return true;   // a handler closed the view
        }
        std::erase_if(m_recognizers, [](const QPointer<GestureRecognizer>& g) { return g.isNull(); });
        return take;
    }
private:
    std::vector<QPointer<GestureRecognizer>> m_recognizers;
};
} // namespace

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view), m_view(view) {
    if (view) GestureHub::of(view)->add(this);
}

GestureRecognizer::~GestureRecognizer() = default;

bool GestureRecognizer::handle(QEvent* e) {
    if (!m_enabled) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        m_location = me->position();
        const bool take = pressed(me->position());
        if (take) me->accept();   // the widget's mouse grab keeps the moves and the release coming here
        return take;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!(me->buttons() & Qt::LeftButton)) return false;
        m_location = me->position();
        return moved(me->position());
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        m_location = me->position();
        return released(me->position());
    }
    case QEvent::Hide:
        reset();
        return false;
    default:
        return false;
    }
}

// ---- Tap ------------------------------------------------------------------------------------

TapGesture::TapGesture(QWidget* view, std::function<void(TapGesture&)> handler, int taps)
    : GestureRecognizer(view), m_handler(std::move(handler)), m_required(std::max(1, taps)) {}

bool TapGesture::pressed(const QPointF& pos) {
    if (m_count > 0 && (!m_lastTap.isValid() || m_lastTap.elapsed() > kMultiTapMs)) m_count = 0;
    m_tracking = true;
    m_start = pos;
    return cancelsTouches();
}

bool TapGesture::moved(const QPointF& pos) {
    if (m_tracking && length(pos - m_start) > kTapSlop) {
        m_tracking = false;
        m_count = 0;
    }
    return false;
}

bool TapGesture::released(const QPointF& pos) {
    if (!m_tracking) return false;
    m_tracking = false;
    if (length(pos - m_start) > kTapSlop || (view() && !view()->rect().contains(pos.toPoint()))) {
        m_count = 0;
        return false;
    }
    ++m_count;
    m_lastTap.start();
    if (m_count < m_required) return cancelsTouches();
    m_count = 0;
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
        setState(GestureState::Began);
        if (m_handler) m_handler(*this);
    });
}

void LongPressGesture::setMinimumPressDuration(double seconds) {
    m_timer.setInterval(std::max(0, int(std::lround(seconds * 1000))));
}

bool LongPressGesture::pressed(const QPointF& pos) {
    reset();
    m_pressing = true;
    m_start = pos;
    m_timer.start();
    return cancelsTouches();
}

bool LongPressGesture::moved(const QPointF& pos) {
    if (!m_pressing) return false;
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
    m_pressing = false;
    m_timer.stop();
    const bool recognized = state() == GestureState::Began || state() == GestureState::Changed;
    if (recognized) {
        setState(GestureState::Ended);
        QPointer<LongPressGesture> self(this);
        if (m_handler) m_handler(*this);
        if (self) setState(GestureState::Possible);
        return true;
    }
    setState(GestureState::Possible);
    return false;
}

void LongPressGesture::reset() {
    m_timer.stop();
    m_pressing = false;
    GestureRecognizer::reset();
}

// ---- Swipe ----------------------------------------------------------------------------------

SwipeGesture::SwipeGesture(QWidget* view, SwipeDirection direction, std::function<void(SwipeGesture&)> handler)
    : GestureRecognizer(view), m_direction(direction), m_handler(std::move(handler)) {}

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
    const qint64 ms = std::max<qint64>(1, m_clock.restart());
    const QPointF step = pos - m_last;
    m_velocity = step * (1000.0 / double(ms));
    m_last = pos;
    m_translation = pos - m_start;
    if (state() == GestureState::Possible) {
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
    if (state() != GestureState::Began && state() != GestureState::Changed) {
        setState(GestureState::Possible);
        return false;
    }
    if (m_clock.elapsed() > 120) m_velocity = {};
    m_translation = pos - m_start;
    setState(GestureState::Ended);
    QPointer<PanGesture> self(this);
    if (m_handler) m_handler(*this);
    if (self) setState(GestureState::Possible);
    return true;
}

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

PanGesture* addPanGesture(QWidget* view, std::function<void(PanGesture&)> handler) {
    return view ? new PanGesture(view, std::move(handler)) : nullptr;
}

} // namespace platform
