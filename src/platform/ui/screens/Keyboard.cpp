#include "platform/ui/screens/Keyboard.h"

#include "platform/foundation/Notify.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/ui/screens/Animation.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextEdit>

namespace platform {

namespace {
KeyboardObserver* g_observer = nullptr;
bool g_visible = false;
int g_generation = 0;
double g_simulatedHeight = -1;

// What an on-screen keyboard covers of a window `h` points high: the simulated one, else the input
// method's keyboard while it shows (its rectangle is in window coordinates), else nothing.
double coveredHeight(double h) {
    if (g_simulatedHeight >= 0) return std::min(g_simulatedHeight, h);
    QInputMethod* im = QGuiApplication::inputMethod();
    if (!im || !im->isVisible()) return 0;
    const QRectF r = im->keyboardRectangle();
    if (r.isEmpty()) return 0;
    return std::clamp(h - r.top(), 0.0, h);
}

KeyboardInfo info(QWidget* input) {
    QWidget* win = input ? input->window() : nullptr;
    const double w = win ? win->width() : 375, h = win ? win->height() : 667;
    const double covered = coveredHeight(h);
    return KeyboardInfo{covered, KeyboardObserver::kDuration, QRectF(0, h - covered, w, covered)};
}
QPointer<QWidget> g_lastInput;
} // namespace

void KeyboardObserver::install() {
    if (g_observer || !qApp)
        return;
    g_observer = new KeyboardObserver();
    g_observer->setParent(qApp);
    qApp->installEventFilter(g_observer);
    QObject::connect(g_observer, &QObject::destroyed, [] { g_observer = nullptr; });
}

bool KeyboardObserver::isVisible() { return g_visible; }
double KeyboardObserver::height() {
    if (!g_visible) return 0.0;
    QWidget* win = g_lastInput ? g_lastInput->window() : nullptr;
    return coveredHeight(win ? win->height() : 667);
}

void KeyboardObserver::setSimulatedHeight(double height) { g_simulatedHeight = height; }

bool KeyboardObserver::isTextInput(const QWidget* w) {
    if (!w || !w->isEnabled())
        return false;
    if (auto* le = qobject_cast<const QLineEdit*>(w))
        return !le->isReadOnly();
    if (auto* te = qobject_cast<const QTextEdit*>(w))
        return !te->isReadOnly();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w))
        return !pe->isReadOnly();
    if (auto* sb = qobject_cast<const QAbstractSpinBox*>(w))
        return !sb->isReadOnly();
    return w->property("platformTextInput").toBool();
}

bool KeyboardObserver::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return false;
    // Every object of the program passes here, the web engine's scene items among them, whose
    // classes carry no type information: no call is made on `obj` until it is known as a widget.
    QWidget* w = nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* candidate : widgets)
        if (candidate == obj) { w = candidate; break; }
    if (!w)
        return false;
    // Not every event of these types is a QFocusEvent (the web engine's widgets send plain ones).
    auto* fe = dynamic_cast<QFocusEvent*>(e);
    if (!fe)
        return false;
    if (e->type() == QEvent::FocusIn) {
        if (isTextInput(w) && !(fe->reason() == Qt::ActiveWindowFocusReason && g_visible))
            show(w);
    } else {
        if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason)
            return false;
        // Focus moving to another text input keeps the keyboard up.
        if (isTextInput(w) && !isTextInput(QApplication::focusWidget()))
            hide();
    }
    return false;
}

void KeyboardObserver::show(QWidget* input) {
    const int gen = ++g_generation;
    const bool wasVisible = g_visible;
    g_visible = true;
    g_lastInput = input;
    const KeyboardInfo m = info(input);
    notify::post(KeyboardWillShow{m});
    Q_UNUSED(wasVisible);
    Animation::run(kDuration, {}, [gen, m] {
        if (gen == g_generation && g_visible)
            notify::post(KeyboardDidShow{m});
    }, this);
}

void KeyboardObserver::hide() {
    if (!g_visible)
        return;
    const int gen = ++g_generation;
    g_visible = false;
    const KeyboardInfo m = info(g_lastInput);
    notify::post(KeyboardWillHide{m});
    Animation::run(kDuration, {}, [gen, m] {
        if (gen == g_generation && !g_visible)
            notify::post(KeyboardDidHide{m});
    }, this);
}

void endEditing(QWidget* view) {
    if (!view)
        return;
    QWidget* f = QApplication::focusWidget();
    if (f && (f == view || view->isAncestorOf(f)))
        f->clearFocus();
}

} // namespace platform
