/*
 * Shows coloured message bars one at a time over the key window, each sliding down from above the
 * top edge and back up. showMessage() puts a bar in a shared queue, showNext() takes the first one
 * still alive and makes it current, display() lays it out and starts its slide and timer, and
 * dismiss() slides it away and lets the next one in. The queue and g_current are shared by the
 * bars and hold guarded pointers, so a bar destroyed elsewhere reads as null there.
 */
#include "platform/ui/screens/MessageBar.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace platform {

namespace {
QPointer<MessageBar> g_current;
// Bars waiting their turn, oldest first; the one on display has already been taken out.
QList<QPointer<MessageBar>>& queue() {
    static QList<QPointer<MessageBar>> q;
    return q;
}
constexpr int kMessageBarLevel = 50;
constexpr int kTopInset = 20;   // under the status strip

QColor colorFor(MessageBar::Type t) {
    switch (t) {
    case MessageBar::Type::Success: return QColor(118, 207, 103);
    case MessageBar::Type::Error: return QColor(221, 59, 65);
    case MessageBar::Type::Warning: return QColor(218, 197, 88);
    case MessageBar::Type::Message: break;
    }
    return QColor(213, 213, 213);
}
} // namespace

MessageBar::MessageBar(const QString& title, const QString& subtitle, Type type, double duration,
                       std::function<void()> onTap, bool dismissible)
    : m_title(title), m_subtitle(subtitle), m_type(type), m_duration(duration), m_onTap(std::move(onTap)),
      m_dismissible(dismissible) {
    setObjectName(QStringLiteral("messageBar"));
    const QColor text = type == Type::Message ? QColor(72, 72, 72) : QColor(Qt::white);
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setObjectName(QStringLiteral("messageBarTitle"));
    m_titleLabel->setWordWrap(true);
    QFont tf = QApplication::font();
    tf.setPixelSize(14);
    tf.setBold(true);
    m_titleLabel->setFont(tf);
    m_subtitleLabel = new QLabel(subtitle, this);
    m_subtitleLabel->setObjectName(QStringLiteral("messageBarSubtitle"));
    m_subtitleLabel->setWordWrap(true);
    QFont sf = QApplication::font();
    sf.setPixelSize(12);
    m_subtitleLabel->setFont(sf);
    m_subtitleLabel->setVisible(!subtitle.isEmpty());
    for (QLabel* l : {m_titleLabel, m_subtitleLabel}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, text);
        l->setPalette(pal);
    }
    hide();
}

MessageBar* MessageBar::showMessage(const QString& title, const QString& subtitle, Type type, double duration,
                                    std::function<void()> onTap, bool dismissibleByUser) {
    auto* bar = new MessageBar(title, subtitle, type, duration, std::move(onTap), dismissibleByUser);
    queue().append(bar);
    if (!g_current)
        showNext();
    return bar;
}

MessageBar* MessageBar::current() { return g_current; }

int MessageBar::queuedCount() {
    // A waiting bar that was destroyed leaves a null entry behind, which would be counted as a
    // message still to come.
    queue().removeIf([](const QPointer<MessageBar>& p) { return p.isNull(); });
    return int(queue().size());
}

void MessageBar::dismissActive() {
    if (g_current)
        g_current->dismiss();
}

void MessageBar::resetForTests() {
    for (const auto& p : queue())
        if (p)
            delete p.data();
    queue().clear();
    if (g_current)
        delete g_current.data();
}

void MessageBar::showNext() {
    while (!queue().isEmpty()) {
        QPointer<MessageBar> next = queue().takeFirst();
        if (next) {
            g_current = next;
            next->display();
            return;
        }
    }
}

void MessageBar::display() {
    Window* win = Window::keyWindow();
    win->addOverlay(this, kMessageBarLevel, false);
    const int w = win->widget()->width();
    const int textW = w - 30;
    const int th = m_titleLabel->heightForWidth(textW);
    const int sh = m_subtitle.isEmpty() ? 0 : m_subtitleLabel->heightForWidth(textW);
    // A title 17 high without a subtitle gives 20 + 10 + 17 + 12 = 59; a subtitle 15 high adds its
    // gap of 4 and makes it 78.
    const int h = kTopInset + 10 + th + (sh ? 4 + sh : 0) + 12;
    m_titleLabel->setGeometry(15, kTopInset + 10, textW, th);
    m_subtitleLabel->setGeometry(15, kTopInset + 10 + th + 4, textW, sh);
    setGeometry(0, -h, w, h);
    show();
    raise();
    QPointer<MessageBar> self = this;
    m_anim = Animation::run(Animation::kDefaultDuration, [self, h](double p) {
        if (self)
            self->move(0, int(-h * (1 - p)));
    }, [self] {
        if (!self)
            return;
        // The time runs from the end of the slide in, 3.0 giving 3000 ms. kEndless is negative, so
        // such a bar gets no timer.
        if (self->m_duration > 0)
            QTimer::singleShot(int(self->m_duration * 1000), self, [self] {
                if (self)
                    self->dismiss();
            });
    }, this);
}

void MessageBar::dismiss() {
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (m_anim)
        Animation::finishNow(m_anim);
    QPointer<MessageBar> self = this;
    const int h = height();
    // Shared by both ways out below. For a bar still in the queue g_current is another bar and
    // stays, so showNext() is not called over it.
    auto done = [self] {
        if (!self)
            return;
        self->hide();
        if (g_current == self)
            g_current = nullptr;
        self->deleteLater();
        if (!g_current)
            showNext();
    };
    if (g_current != this) {   // still waiting in the queue
        queue().removeAll(this);
        done();
        return;
    }
    m_anim = Animation::run(Animation::kDefaultDuration, [self, h](double p) {
        if (self)
            self->move(0, int(-h * p));
    }, done, this);
}

void MessageBar::tap() {
    if (m_dismissing)
        return;
    // Copied first, so the action can be called whatever dismiss() does to the bar. A bar with an
    // action closes on a tap even when it is not dismissible.
    auto onTap = m_onTap;
    if (m_dismissible || onTap)
        dismiss();
    if (onTap)
        onTap();
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colorFor(m_type));
}

void MessageBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        tap();
}

} // namespace platform
