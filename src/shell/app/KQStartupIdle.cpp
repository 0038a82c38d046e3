#include "shell/app/KQStartupIdle.h"

#include "core/request/QRNNetworkAgent.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace KQStartupIdle {

namespace {

constexpr int kCheckMs = 20;         // how often the state is looked at
constexpr int kQuietChecks = 3;      // consecutive idle checks that count as settled

class Watch : public QObject {
public:
    Watch(double maxSeconds, std::function<void(bool)> done)
        : QObject(QCoreApplication::instance()), m_maxMs(qint64(maxSeconds * 1000)), m_done(std::move(done)) {
        m_clock.start();
        m_widget = platform::Window::shared()->widget();
        // Paint events go to the widgets that are drawn, which are rarely the window itself (its
        // screens cover it): watch the application's events for a paint inside the window.
        QCoreApplication::instance()->installEventFilter(this);
        if (m_widget)
            m_widget->update();   // a paint is due whether or not one happened before the watch
        connect(&m_timer, &QTimer::timeout, this, &Watch::check);
        m_timer.start(kCheckMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_painted && event->type() == QEvent::Paint && m_widget && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            m_painted = w == m_widget || m_widget->isAncestorOf(w);
        }
        return false;
    }

private:
    State state() const {
        State s;
        platform::Window* window = platform::Window::shared();
        s.windowShown = window->isVisible();
        s.painted = m_painted;
        s.requests = QRNNetworkAgent::sharedInstance().recordCount();
        s.animations = platform::Animation::runningCount();
        return s;
    }

    void check() {
        m_quiet = state().idle() ? m_quiet + 1 : 0;
        if (m_quiet >= kQuietChecks)
            finish(true);
        else if (m_clock.elapsed() >= m_maxMs)
            finish(false);
    }

    void finish(bool idle) {
        m_timer.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(idle);
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_widget;
    qint64 m_maxMs;
    std::function<void(bool)> m_done;
    bool m_painted = false;
    int m_quiet = 0;
};

} // namespace

void whenIdle(double maxSeconds, std::function<void(bool idle)> done) {
    new Watch(maxSeconds, std::move(done));
}

} // namespace KQStartupIdle
