/*
 * Drives the shared test window as a user would: widgets are found by object name or shown text,
 * receive synthetic clicks and key presses, and the Qt event loop runs here until their effects
 * arrive. Searches and visibleTexts read widgets through widgetText, so they agree on what a
 * widget says. The window is shared by the whole process, so resetUi has to clear it between tests
 * before openInNavigation fills it with a new stack.
 */
#include "UiHelpers.h"

#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTest>

namespace test {

QString widgetText(const QWidget* w) {
    if (!w)
        return {};
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return w->accessibleName();
}

// A null root means the key window's widget and what lies under it, so a key window must exist by
// then. Matching is exact, on the whole name or the whole text.
QWidget* findWidgetImpl(QWidget* root, const QString& nameOrText, const std::function<bool(QWidget*)>& isType) {
    QList<QWidget*> candidates;
    if (root) {
        candidates.append(root);
        candidates.append(root->findChildren<QWidget*>());
    } else {
        QWidget* key = platform::Window::keyWindow()->widget();
        candidates.append(key);
        candidates.append(key->findChildren<QWidget*>());
    }
    // The first hidden match is kept aside and returned when the loop finds no visible one, so a
    // caller may get a widget that tap refuses.
    QWidget* hidden = nullptr;
    for (QWidget* w : candidates) {
        if (!isType(w))
            continue;
        if (w->objectName() != nameOrText && widgetText(w) != nameOrText)
            continue;
        if (w->isVisible())
            return w;
        if (!hidden)
            hidden = w;
    }
    return hidden;
}

QStringList visibleTexts(QWidget* root) {
    QStringList out;
    if (!root)
        root = platform::Window::keyWindow()->widget();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString t = widgetText(w);
        // Line edits have a widgetText too but are not listed. The root's own text is also left
        // out, since findChildren returns descendants.
        if (!t.isEmpty() && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            out.append(t);
    }
    return out;
}

bool tap(QWidget* w) {
    if (!w || !w->isVisible())
        return false;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    return true;
}

bool tap(const QString& nameOrText) { return tap(findOnScreen(nameOrText)); }

void typeText(QLineEdit* field, const QString& text) {
    if (!field)
        return;
    // Tab focus would select the old text and typing would replace it; with this reason the keys
    // go in at the cursor.
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, text);
}

void processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents alone can leave deleteLater objects pending, so they are flushed here; the
    // second pass handles what their destruction posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1);
    }
    return true;
}

AlertTexts currentAlertTexts() {
    AlertTexts t;
    auto* alert = platform::AlertController::current();
    if (!alert)
        return t;
    t.shown = true;
    t.actionSheet = alert->style() == platform::AlertController::Style::ActionSheet;
    t.title = alert->alertTitle();
    t.message = alert->message();
    t.buttons = alert->buttonTitles();
    return t;
}

bool tapAlertButton(const QString& title) {
    // The wait below runs the event loop, which may destroy the alert; the QPointer then turns
    // null instead of dangling.
    QPointer<platform::AlertController> alert = platform::AlertController::current();
    if (!alert)
        return false;
    // A confirmation takes taps only once it has been up for a moment, as a reader's finger does.
    if (!waitUntil([&] { return !alert || alert->takesTaps(); }) || !alert)
        return false;
    // An unknown title gives -1 and no button; that case and a hidden or disabled button fall
    // through to tapButton, whose answer is returned.
    const int i = int(alert->buttonTitles().indexOf(title));
    QPushButton* b = i >= 0 ? alert->buttonAt(i) : nullptr;
    if (b && b->isVisible() && b->isEnabled()) {
        tap(b);
        return true;
    }
    return alert->tapButton(title);
}

QString hudText() { return platform::ProgressHUD::currentText(); }

platform::NavigationController* openInNavigation(platform::ViewController* screen) {
    auto* nav = new platform::NavigationController(screen);
    platform::Window* win = platform::Window::shared();
    win->setRootViewController(nav);
    win->makeKeyAndVisible();
    waitUntil([screen] { return screen->isVisible(); }, 2000);
    return nav;
}

void resetUi() {
    // Animations go instant before the takedown, so it has none to play out; the closing
    // processEvents carries out deferred deletions before the next test starts.
    platform::Animation::setInstant(true);
    platform::MessageBar::resetForTests();
    platform::ProgressHUD::resetForTests();
    platform::Window* win = platform::Window::shared();
    win->reset();
    win->makeKey();
    processEvents();
}

void showPhoneWindow() {
    platform::Window* win = platform::Window::shared();
    win->setSize(QSize(375, 667));
    win->makeKeyAndVisible();
}

QStringList familiesDrawing(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Glyph runs exist only for laid-out lines. A run has one raw font, so a fallback glyph shows
    // up as a run of another family.
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns()) out << run.rawFont().familyName();
    out.removeDuplicates();
    return out;
}

} // namespace test
