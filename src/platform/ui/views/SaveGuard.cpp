#include "platform/ui/views/SaveGuard.h"

#include "platform/ui/screens/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace platform {

namespace {

constexpr const char* kHeldProperty = "kqSaveHeld";

bool isUserInput(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick
           || t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::TouchBegin || t == QEvent::TouchEnd
           || t == QEvent::Shortcut;
}

bool isInside(const QObject* o, const QWidget* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Watches the held buttons: drops their presses, and lets a button go when the user works another
// control of its screen or its screen shows again. Installed on the application while any is held.
class Watcher : public QObject {
public:
    static Watcher& shared() {
        static Watcher* w = new Watcher;
        return *w;
    }
    void add(QAbstractButton* b) {
        if (!b) return;
        if (!m_held.contains(b)) m_held.append(b);
        b->removeEventFilter(this);
        b->installEventFilter(this);
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }
    void remove(QAbstractButton* b) {
        if (b) b->removeEventFilter(this);
        m_held.removeAll(b);
        prune();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && m_held.contains(button)) {
            if (t == QEvent::Show) {   // its screen shows again: a new save
                SaveGuard::release(button);
                return false;
            }
            if (isUserInput(t)) return true;   // a held button takes no press
        }
        if (t == QEvent::MouseButtonRelease || t == QEvent::KeyPress) {
            if (auto* target = qobject_cast<QWidget*>(watched)) workedOn(target, t);
        }
        return false;
    }

private:
    // The user worked `target`: a held button of the same screen lets go. A touch of the button
    // itself is none, nor one that reached a widget holding it (a held, disabled button passes its
    // touches to its parents; a tap on the bare screen changes nothing).
    void workedOn(QWidget* target, QEvent::Type t) {
        if (m_held.isEmpty() || !target->isVisible()) return;
        if (t == QEvent::KeyPress && !target->hasFocus()) return;   // the key event's first delivery only
        const QList<QPointer<QAbstractButton>> held = m_held;
        for (const QPointer<QAbstractButton>& b : held) {
            if (!b || isInside(target, b) || isInside(b, target)) continue;
            ViewController* screen = ViewController::screenOf(b);
            QWidget* root = screen ? screen->viewIfLoaded() : nullptr;
            if (root && isInside(target, root)) SaveGuard::release(b);
        }
    }
    void prune() {
        m_held.removeIf([](const QPointer<QAbstractButton>& b) { return b.isNull(); });
        if (m_held.isEmpty() && m_installed) {
            qApp->removeEventFilter(this);
            m_installed = false;
        }
    }
    QList<QPointer<QAbstractButton>> m_held;
    bool m_installed = false;
};

} // namespace

void SaveGuard::hold(QAbstractButton* button) {
    if (!button) return;
    button->setProperty(kHeldProperty, true);
    Watcher::shared().add(button);
}

void SaveGuard::release(QAbstractButton* button) {
    if (!button) return;
    button->setProperty(kHeldProperty, QVariant());
    Watcher::shared().remove(button);
}

bool SaveGuard::isHeld(const QAbstractButton* button) { return button && button->property(kHeldProperty).toBool(); }

void SaveGuard::begin(QAbstractButton* button) {
    if (!button) return;
    hold(button);
    button->setEnabled(false);
}

void SaveGuard::done(QAbstractButton* button) {
    if (!button) return;
    button->setEnabled(true);
}

void SaveGuard::failed(QAbstractButton* button) {
    if (!button) return;
    button->setEnabled(true);
    release(button);
}

} // namespace platform
