#include "platform/ui/screens/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/Animation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextEdit>

namespace platform {

namespace {
KeyboardObserver* g_observer = nullptr;
bool g_visible = false;
int g_generation = 0;

QVariantMap info(QWidget* input) {
    QWidget* win = input ? input->window() : nullptr;
    const double w = win ? win->width() : 375, h = win ? win->height() : 667;
    QVariantMap m;
    m.insert(QStringLiteral("height"), KeyboardObserver::kHeight);
    m.insert(QStringLiteral("duration"), KeyboardObserver::kDuration);
    m.insert(QStringLiteral("UIKeyboardFrameEndUserInfoKey"), QRectF(0, h - KeyboardObserver::kHeight, w, KeyboardObserver::kHeight));
    m.insert(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey"), KeyboardObserver::kDuration);
    return m;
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
double KeyboardObserver::height() { return g_visible ? kHeight : 0.0; }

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
    const QVariantMap m = info(input);
    NotificationCenter::defaultCenter().post(kKeyboardWillShowNotification, m);
    Q_UNUSED(wasVisible);
    Animation::run(kDuration, {}, [gen, m] {
        if (gen == g_generation && g_visible)
            NotificationCenter::defaultCenter().post(kKeyboardDidShowNotification, m);
    }, this);
}

void KeyboardObserver::hide() {
    if (!g_visible)
        return;
    const int gen = ++g_generation;
    g_visible = false;
    const QVariantMap m = info(g_lastInput);
    NotificationCenter::defaultCenter().post(kKeyboardWillHideNotification, m);
    Animation::run(kDuration, {}, [gen, m] {
        if (gen == g_generation && !g_visible)
            NotificationCenter::defaultCenter().post(kKeyboardDidHideNotification, m);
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
