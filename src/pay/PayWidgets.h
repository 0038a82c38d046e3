#pragma once
// Small builders the payment and wallet screens share.
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace paywidgets {

inline QColor pageBackground() { return kqtheme::rgb(232, 236, 236); }

inline platform::Label* label(QWidget* parent, const QString& text, double points, const QColor& color,
                              const QString& name = QString()) {
    auto* l = new platform::Label(text, parent);
    l->setFont(ThemeFont::fontWithSize(points));
    l->setTextColor(color);
    if (!name.isEmpty()) l->setObjectName(name);
    l->show();
    return l;
}

inline platform::Button* greenButton(QWidget* parent, const QString& title, const QString& name) {
    auto* b = new platform::Button(parent);
    b->setObjectName(name);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setTitleFont(ThemeFont::fontWithSize(17));
    b->setBackgroundColor(kqtheme::appGreen());
    b->setCornerRadius(4);
    b->show();
    return b;
}

// A white band with hairlines above and below, shown.
inline QWidget* whiteSection(QWidget* parent, const QRectF& frame) {
    auto* section = new QWidget(parent);
    platform::View::setBackgroundColor(section, Qt::white);
    platform::View::setFrame(section, frame);
    KQUtils::addBottomAndTopLineForView(section);
    section->show();
    return section;
}

// The enabled state with the alpha the screens pair with it.
inline void setButtonActive(platform::Button* b, bool active) {
    if (!b) return;
    b->setEnabled(active);
    platform::View::setAlpha(b, active ? 1.0 : 0.4);
}

// Title, background and a back button that pops the screen.
inline void setUpScreen(platform::ViewController* screen, const QString& title) {
    screen->navigationItem()->setTitle(title);
    screen->setTitle(title);
    platform::View::setBackgroundColor(screen->view(), pageBackground());
    QPointer<platform::ViewController> self(screen);
    screen->navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, screen, screen));
}

// Pushes `next` on the screen's stack with the bottom bar hidden; deletes it when there is none.
inline void push(platform::ViewController* from, platform::ViewController* next) {
    if (!next) return;
    platform::NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav) {
        delete next;
        return;
    }
    next->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(next, true);
}

} // namespace paywidgets
