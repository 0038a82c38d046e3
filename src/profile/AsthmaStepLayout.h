/*
 * Gives step screens one shared bottom bar: makeStepBar builds it inside the screen's view and
 * wires its button to the caller's action, and layoutBar pins it to the lower edge from the view's
 * current size. The bar is made without a frame, so a screen keeps the returned pointer and passes
 * it to layoutBar when it lays out.
 */
#pragma once
// The look shared by the steps of the asthma file: background, row height and the bottom bar.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "ui/theme/BottomButtonView.h"

#include <QColor>
#include <QPointer>
#include <functional>

namespace asthmasteps {

inline const QColor kStepBackground(232, 236, 236);

inline constexpr double kStepRowHeight = 40;

inline HealthBottomButtonView* makeStepBar(platform::ViewController* screen, bool fromBasic, std::function<void(platform::Button*)> action) {
    HealthBottomButtonView* bar = nullptr;
    bar = new HealthBottomButtonView(fromBasic ? QStringLiteral("保存") : QStringLiteral("下一步"), {}, screen->view());
    bar->setObjectName(QStringLiteral("stepBar"));
    QPointer<HealthBottomButtonView> guard(bar);
    bar->doneButton()->addTarget(platform::ControlEvent::TouchUpInside, [action](platform::Button* b) { action(b); });
    bar->show();
    return bar;
}

inline void layoutBar(platform::ViewController* screen, HealthBottomButtonView* bar) {
    // Allows a layout pass before the bar exists.
    if (!bar) return;
    const double W = screen->view()->width(), H = screen->view()->height(), bh = HealthBottomButtonView::viewHeight();
    platform::View::setFrame(bar, QRectF(0, H - bh, W, bh));
}

} // namespace asthmasteps
