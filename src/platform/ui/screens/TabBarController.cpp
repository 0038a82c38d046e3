/*
 * Draws a bar of tab buttons and swaps the selected child screen's view in the area behind it. A
 * click travels as the bar's tapped signal to tapTab, which may be refused by a callback and
 * otherwise goes on to setSelectedIndex; edits of a tab item come back the other way through
 * refreshBar. Switching, layout and appearance forwarding share the selected index (-1 for no
 * tab), the hidden flag and the hold flag. The bar and content widgets exist only once loadView
 * has run, so a selection made earlier is just recorded and shown when the view loads.
 */
#include "platform/ui/screens/TabBarController.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace platform {

namespace {
// One tab: image over title, badge at the top right.
class TabButton : public QWidget {
public:
    TabButton(TabBar* bar, int index) : QWidget(bar), m_bar(bar), m_index(index) {
        setObjectName(QStringLiteral("tab%1").arg(index));
        m_badge = new QLabel(this);
        m_badge->setObjectName(QStringLiteral("tabBadge%1").arg(index));
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setStyleSheet(QStringLiteral("QLabel { background: #ff3b30; color: white; border-radius: 9px; padding: 0 5px; }"));
        QFont f = QApplication::font();
        f.setPixelSize(12);
        m_badge->setFont(f);
        m_badge->hide();
    }
    QString text() const { return m_title; }
    void set(const QString& title, const QPixmap& image, bool selected, const QString& badge) {
        m_title = title;
        m_image = image;
        m_selectedState = selected;
        setAccessibleName(title);
        if (badge.isEmpty()) {
            m_badge->hide();
            m_badge->clear();
        } else {
            m_badge->setText(badge);
            m_badge->adjustSize();
            // The badge is 18 high and at least 18 wide; with the corner radius of 9 a short text
            // sits in a circle and a longer one in a pill.
            m_badge->resize(std::max(18, m_badge->sizeHint().width()), 18);
            m_badge->show();
        }
        placeBadge();
        update();
    }
    QLabel* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Sizes are in device-independent units: a pixmap 60 pixels wide at ratio 2 counts as 30
        // and is drawn in full detail.
        const QSize img = m_image.isNull() ? QSize() : m_image.deviceIndependentSize().toSize().boundedTo(QSize(30, 30));
        if (!m_image.isNull())
            p.drawPixmap(QRect((width() - img.width()) / 2, 4, img.width(), img.height()), m_image);
        p.setFont(m_bar->titleFont());
        p.setPen(m_selectedState ? m_bar->tintColor() : m_bar->unselectedTintColor());
        p.drawText(QRect(0, height() - 16, width(), 14), Qt::AlignCenter, m_title);
    }
    void resizeEvent(QResizeEvent*) override { placeBadge(); }
    // Counts as a tap only if the left button is let go inside the tab, so dragging off it
    // cancels.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit m_bar->tapped(m_index);
    }

private:
    // Hangs the badge just right of the centre, whatever the tab's width: a tab 75 wide puts it at
    // x = 37 + 8 = 45.
    void placeBadge() { m_badge->move(width() / 2 + 8, 2); }
    TabBar* m_bar;
    int m_index;
    QString m_title;
    QPixmap m_image;
    bool m_selectedState = false;
    QLabel* m_badge;
};
} // namespace

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBar"));
    m_font = QApplication::font();
    m_font.setPixelSize(10);
    resize(375, kHeight);
}

void TabBar::setTintColor(const QColor& c) {
    m_tint = c;
    update();
    for (auto* b : m_buttons)
        b->update();
}
void TabBar::setUnselectedTintColor(const QColor& c) {
    m_unselected = c;
    for (auto* b : m_buttons)
        b->update();
}
void TabBar::setBarTintColor(const QColor& c) {
    m_barTint = c;
    update();
}
void TabBar::setTitleFont(const QFont& f) {
    m_font = f;
    for (auto* b : m_buttons)
        b->update();
}
void TabBar::setTranslucent(bool t) {
    m_translucent = t;
    update();
    // The controller listens to this because the content frame's height depends on whether the bar
    // is translucent.
    emit appearanceChanged();
}

QWidget* TabBar::buttonAt(int index) const { return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr; }

QString TabBar::badgeAt(int index) const {
    // isHidden() tells whether the badge itself was hidden, so a badge is still reported while the
    // bar as a whole is not on screen.
    auto* b = static_cast<TabButton*>(buttonAt(index));
    return b && !b->badge()->isHidden() ? b->badge()->text() : QString();
}

// Buttons are rebuilt only when the number of tabs changes; otherwise the existing ones get new
// contents. The casts to TabButton rely on this being where m_buttons is filled.
void TabBar::setItems(const QList<TabBarItem*>& items, int selected) {
    if (items.size() != m_buttons.size()) {
        qDeleteAll(m_buttons);
        m_buttons.clear();
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new TabButton(this, i);
            // A child widget made after its parent was shown stays hidden until it is shown
            // itself.
            b->show();
            m_buttons.append(b);
        }
    }
    m_items.clear();
    for (auto* i : items)
        m_items.append(i);
    m_selected = selected;
    for (int i = 0; i < items.size(); ++i) {
        TabBarItem* it = items[i];
        const bool sel = i == selected;
        // A selected tab without a selected image falls back to its normal one.
        QPixmap img = sel && !it->selectedImage().isNull() ? it->selectedImage() : it->image();
        static_cast<TabButton*>(m_buttons[i])->set(it->title(), img, sel, it->badgeValue());
    }
    relayout();
}

void TabBar::relayout() {
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    const int w = width();
    for (int i = 0; i < n; ++i) {
        // Both edges are computed from the full width, so rounding leaves no gap between tabs or
        // at the end: width 375 with 4 tabs gives edges 0, 93, 187, 281 and 375.
        const int x0 = w * i / n, x1 = w * (i + 1) / n;
        m_buttons[i]->setGeometry(x0, 0, x1 - x0, kHeight);
    }
}

void TabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor bg = m_barTint;
    // Caps the alpha at 245 but does not raise a lower one: 255 becomes 245, while 100 stays 100.
    if (m_translucent)
        bg.setAlpha(std::min(bg.alpha(), 245));
    p.fillRect(rect(), bg);
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 40));
}

void TabBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// ---- TabBarController ------------------------------------------------------------------------

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

// A slide still running has an end callback that uses this object, so it goes first. The child
// screens themselves are deleted by the base class.
TabBarController::~TabBarController() {
    if (m_barAnim)
        delete m_barAnim.data();
    m_tabs.clear();
}

// Asking for the bar builds the controller's view, so holdContent() must come before the first
// call of this.
TabBar* TabBarController::tabBar() {
    view();
    return m_bar;
}

void TabBarController::loadView() {
    // Does not recurse: view() has stored the root widget before it calls loadView().
    QWidget* v = view();
    v->setObjectName(QStringLiteral("tabBarView"));
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("tabContent"));
    m_bar = new TabBar(v);
    connect(m_bar, &TabBar::tapped, this, &TabBarController::tapTab);
    connect(m_bar, &TabBar::appearanceChanged, this, [this] { layoutContent(); });
    // Under a hold the selected screen is not asked for its view, which would build it. Otherwise
    // show() has to follow setParent(), which hides the widget it moves.
    if (ViewController* sel = selectedViewController(); sel && !m_held) {
        QWidget* sv = sel->view();
        sv->setParent(m_content);
        sv->show();
    }
    refreshBar();
    updateTabBarVisibility(false);
    layoutContent();
}

void TabBarController::viewDidLayoutSubviews() { layoutContent(); }

// Content runs the full height behind a translucent or hidden bar and stops above an opaque one:
// in a view 667 high, 667 or 667 - 49 = 618. Before the view loads, 375 by 667 is assumed.
QRect TabBarController::contentFrame() const {
    const QWidget* v = viewIfLoaded();
    const int w = v ? v->width() : 375, h = v ? v->height() : 667;
    const bool opaque = m_bar && !m_bar->isTranslucent();
    return QRect(0, 0, w, (opaque && !m_barHidden) ? h - TabBar::kHeight : h);
}

void TabBarController::layoutContent() {
    QWidget* v = viewIfLoaded();
    if (!v || !m_content)
        return;
    m_content->setGeometry(v->rect());
    // While a slide runs, the animation owns the bar's position. At rest a hidden bar is parked
    // just below the bottom edge, where the next slide in starts.
    if (!m_barAnim)
        m_bar->setGeometry(0, m_barHidden ? v->height() : v->height() - TabBar::kHeight, v->width(), TabBar::kHeight);
    // A bar sliding out already counts as hidden but must stay visible until the slide ends.
    m_bar->setVisible(!m_barHidden || m_barAnim);
    m_bar->raise();
    const QRect frame = contentFrame();
    // Only views that are loaded and placed in the content area are sized; the other tabs are not
    // built for this.
    for (ViewController* c : m_tabs)
        if (QWidget* cv = c->viewIfLoaded(); cv && cv->parentWidget() == m_content)
            cv->setGeometry(frame);
}

void TabBarController::refreshBar() {
    if (!m_bar)
        return;
    QList<TabBarItem*> items;
    for (ViewController* c : m_tabs)
        items.append(c->tabBarItem());
    m_bar->setItems(items, m_selected);
}

void TabBarController::setViewControllers(const QList<ViewController*>& screens) {
    const bool live = isViewLoaded() && appearanceState() == AppearanceState::Appeared;
    ViewController* oldSel = selectedViewController();
    QList<ViewController*> tabs;
    // Nulls, the controller itself and repeats are dropped, the first of each repeat staying: A,
    // null, A, B becomes A, B.
    for (ViewController* s : screens)
        if (s && s != this && !tabs.contains(s))
            tabs.append(s);
    // The new list is in place before old screens are removed, so childWillBeRemoved() no longer
    // finds them and leaves the new selection alone.
    const QList<ViewController*> old = m_tabs;
    m_tabs = tabs;
    for (ViewController* c : tabs) {
        if (c->parentViewController() != this)
            addChildViewController(c);
        // The unique connection keeps a screen that stays across calls from refreshing the bar
        // twice per change.
        connect(c->tabBarItem(), &TabBarItem::changed, this, &TabBarController::refreshBar, Qt::UniqueConnection);
    }
    // The selection follows the screen, not the index: with B selected in A, B, C, a new list B, D
    // selects 0. If the old screen is gone the old index is clamped, so 2 in a list of two becomes
    // 1; an empty list gives -1.
    int sel = oldSel ? int(tabs.indexOf(oldSel)) : -1;
    if (sel < 0)
        sel = tabs.isEmpty() ? -1 : std::clamp(m_selected, 0, int(tabs.size()) - 1);
    m_selected = sel;
    ViewController* newSel = selectedViewController();
    if (m_content && newSel != oldSel && !m_held) {
        if (newSel) {
            QWidget* nv = newSel->view();
            nv->setParent(m_content);
            nv->show();
        }
        if (live && oldSel && tabs.contains(oldSel))
            oldSel->beginAppearanceTransition(false, false);
        if (live && newSel)
            newSel->beginAppearanceTransition(true, false);
        if (oldSel && oldSel->viewIfLoaded())
            oldSel->viewIfLoaded()->hide();
        if (live && oldSel && tabs.contains(oldSel))
            oldSel->endAppearanceTransition();
        if (live && newSel)
            newSel->endAppearanceTransition();
    }
    for (ViewController* c : old) {
        if (tabs.contains(c))
            continue;
        // A dropped screen that was showing gets its disappearance calls here, while it is still a
        // child of this controller.
        if (live && c == oldSel) {
            c->beginAppearanceTransition(false, false);
            c->endAppearanceTransition();
        }
        if (QWidget* v = c->viewIfLoaded(); v && v->parentWidget() == m_content) {
            v->hide();
            v->setParent(nullptr);
        }
        if (c->parentViewController() == this) {
            c->removeFromParentViewController();
            // The screen has no parent now; it is deleted on a later turn of the event loop unless
            // it has been retained or placed elsewhere by then.
            c->releaseLater();
        }
    }
    refreshBar();
    updateTabBarVisibility(false);
    layoutContent();
}

ViewController* TabBarController::selectedViewController() const {
    return m_selected >= 0 && m_selected < m_tabs.size() ? m_tabs[m_selected] : nullptr;
}

void TabBarController::setSelectedViewController(ViewController* screen) {
    const int i = int(m_tabs.indexOf(screen));
    if (i >= 0)
        setSelectedIndex(i);
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    if (m_held) {   // nothing shown yet: show the chosen tab, never building the one it replaces
        const bool changed = index != m_selected;
        // Stored before the release, because releaseContent() builds whichever screen is selected
        // at that moment.
        m_selected = index;
        releaseContent();
        refreshBar();
        if (changed)
            emit selectedIndexChanged(index);
        return;
    }
    if (index == m_selected)
        return;
    ViewController* oldSel = selectedViewController();
    ViewController* newSel = m_tabs[index];
    if (auto* nav = qobject_cast<NavigationController*>(oldSel))
        nav->finishTransition();
    // Changed before the appearance calls, so that callbacks asking for the selected screen
    // already get the new one.
    m_selected = index;
    if (m_content) {
        // When the controller is not on screen the tabs get no calls here; the selected one gets
        // them later, along with the controller's own.
        const bool live = appearanceState() == AppearanceState::Appeared;
        QWidget* nv = newSel->view();
        nv->setParent(m_content);
        nv->setGeometry(contentFrame());
        nv->show();
        if (live && oldSel)
            oldSel->beginAppearanceTransition(false, false);
        if (live)
            newSel->beginAppearanceTransition(true, false);
        // The new view is already shown, so the area is not left empty; viewIfLoaded() avoids
        // building an old screen just to hide it.
        if (oldSel && oldSel->viewIfLoaded())
            oldSel->viewIfLoaded()->hide();
        if (live && oldSel)
            oldSel->endAppearanceTransition();
        if (live)
            newSel->endAppearanceTransition();
        refreshBar();
        updateTabBarVisibility(false);
        layoutContent();
    }
    emit selectedIndexChanged(index);
}

void TabBarController::tapTab(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    ViewController* target = m_tabs[index];
    // The callback is also asked about the tab already selected, so a refusal stops the return to
    // the root as well.
    if (m_shouldSelect && !m_shouldSelect(target))
        return;
    if (index == m_selected) {
        // Tapping the selected tab takes its stack back to the root.
        if (auto* nav = qobject_cast<NavigationController*>(target))
            nav->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(index);
    }
    if (m_didSelect)
        m_didSelect(target);
}

void TabBarController::updateTabBarVisibility(bool animated) {
    auto* nav = qobject_cast<NavigationController*>(selectedViewController());
    const bool hide = nav && nav->hidesBottomBar();
    if (hide == m_barHidden)
        return;
    // Recorded even before the view loads; loadView() then lays the bar out from this flag.
    m_barHidden = hide;
    QWidget* v = viewIfLoaded();
    if (!v || !m_bar)
        return;
    if (m_barAnim)
        Animation::finishNow(m_barAnim);
    if (!animated) {
        layoutContent();
        return;
    }
    m_bar->show();
    // Starts from where the bar is now. In a view 667 high a slide out goes from 618 to 667, and
    // halfway the bar is at int(618 + 49 * 0.5) = 642.
    const int from = m_bar->y(), to = hide ? v->height() : v->height() - TabBar::kHeight;
    QPointer<TabBar> bar = m_bar;
    m_barAnim = Animation::run(Animation::kNavigationDuration, [bar, from, to](double p) {
        if (bar)
            bar->move(0, int(from + (to - from) * p));
    }, [this] {
        // Cleared first, because layoutContent() leaves the bar's geometry alone while an
        // animation is set.
        m_barAnim = nullptr;
        layoutContent();
    }, this);
    // Gives the content its final frame as the slide begins; the bar itself keeps moving.
    layoutContent();
}

void TabBarController::holdContent() {
    if (!isViewLoaded())
        m_held = true;
}

void TabBarController::releaseContent() {
    if (!m_held)
        return;
    m_held = false;
    ViewController* sel = selectedViewController();
    // With no view yet, clearing the flag is enough: loadView() will then show the selected
    // screen.
    if (!m_content || !sel)
        return;
    const bool live = appearanceState() == AppearanceState::Appeared;
    QWidget* sv = sel->view();
    sv->setParent(m_content);
    sv->setGeometry(contentFrame());
    sv->show();
    // The controller appeared without forwarding anything to the held screen, so that screen gets
    // its pair of calls now.
    if (live) {
        sel->beginAppearanceTransition(true, false);
        sel->endAppearanceTransition();
    }
    updateTabBarVisibility(false);
    layoutContent();
}

QList<ViewController*> TabBarController::childViewControllersForAppearance() const {
    // Only the selected tab takes part in the controller's own transitions, and a held one does
    // not, as its view must stay unbuilt.
    if (ViewController* s = selectedViewController(); s && isViewLoaded() && !m_held)
        return {s};
    return {};
}

void TabBarController::childWillBeRemoved(ViewController* child) {
    const int i = int(m_tabs.indexOf(child));
    if (i < 0)
        return;
    m_tabs.removeAt(i);
    // Keeps the same screen selected where it can: with A, B, C and B selected (1), removing A
    // gives 0, still B. Removing the selected last tab selects the one before it, and removing the
    // only tab gives -1.
    if (m_selected >= m_tabs.size())
        m_selected = int(m_tabs.size()) - 1;
    else if (i < m_selected)
        --m_selected;
    refreshBar();
}

} // namespace platform
