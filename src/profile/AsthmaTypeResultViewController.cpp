/*
 * Shows the outcome of the type questions: a coloured band with asthma age, picture and type, a
 * bubble with tips below it, and a confirm button that leaves the flow. The result must be set
 * before the view loads, because viewDidLoad puts its texts into the labels once. The widgets are
 * kept in a list in a fixed order, and the layout pass places them by position in that list.
 */
#include "profile/AsthmaTypeResultViewController.h"

#include "core/model/HealthActionModel.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/HealthActionNotifications.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/BlockButton.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/AsthmaTypeStyle.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

namespace {

using asthmatype::kTypeBackground;
using asthmatype::typeLabel;

} // namespace

AsthmaTypeResultViewController::AsthmaTypeResultViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

void AsthmaTypeResultViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kTypeBackground);
    navigationItem()->setTitle(QStringLiteral("结论"));
    // With the back button hidden and the gesture off, the confirm button is the way out of this
    // page.
    navigationItem()->setHidesBackButton(true);
    setBackGestureEnabled(false);
    m_band = new QWidget(view());
    platform::View::setBackgroundColor(m_band, QColor(42, 195, 138));
    m_band->show();
    auto* age = typeLabel(m_band, QStringLiteral("当前哮龄：%1").arg(m_result.asthmaAge), ThemeFont::fontWithSize(20), Qt::white, Qt::AlignHCenter);
    age->setObjectName(QStringLiteral("asthmaYearLabel"));
    auto* picture = new platform::ImageView(m_band);
    picture->setObjectName(QStringLiteral("headerImageView"));
    // Without an icon address the picture stays empty and no load is started.
    if (!m_result.icon.isEmpty()) picture->setImageWithURL(QUrl(m_result.icon));
    picture->show();
    auto* type = typeLabel(m_band, m_result.asthmaType, ThemeFont::fontWithSize(16), Qt::white, Qt::AlignHCenter);
    type->setObjectName(QStringLiteral("asthmaTypeLabel"));
    auto* logo = new platform::ImageView(view());
    logo->setImageNamed(QStringLiteral("alertView_logo"));
    logo->show();
    auto* caption = typeLabel(view(), QStringLiteral("zezu"), ThemeFont::fontWithSize(12), QColor(74, 74, 74), Qt::AlignRight);
    auto* bubble = new platform::ImageView(view());
    bubble->setImageNamed(QStringLiteral("asthmaInit_result_bubble"));
    bubble->show();
    auto* tips = typeLabel(bubble, m_result.tips, ThemeFont::fontWithSize(15), QColor(74, 74, 74), Qt::AlignLeft);
    tips->setObjectName(QStringLiteral("tipLabel"));
    tips->setNumberOfLines(0);
    // Layout uses these positions: 0 age, 1 picture, 2 type, 3 logo, 4 caption, 5 bubble, 6 tips.
    // Add a new widget at the end, or change the indices below with it.
    m_views = {age, picture, type, logo, caption, bubble, tips};
    QPointer<AsthmaTypeResultViewController> self(this);
    m_bottom = new HealthBottomButtonView(QStringLiteral("确认"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("resultBar"));
    m_bottom->show();
}

void AsthmaTypeResultViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    // Sizes written over 375 scale with the width. At W = 375 the band is 237 high, the picture is
    // 141 square from y 60 to 201, and the type label runs from 208 to 230.
    const double bandH = W * 237 / 375;
    platform::View::setFrame(m_band, QRectF(0, 0, W, bandH));
    platform::View::setFrame(m_views[0], QRectF(0, W * 18 / 375, W, 28));
    const double side = W * 141 / 375;
    platform::View::setFrame(m_views[1], QRectF((W - side) / 2, W * 60 / 375, side, side));
    platform::View::setFrame(m_views[2], QRectF(0, bandH - W * 7 / 375 - 22, W, 22));
    const double logo = W * 51 / 375;
    platform::View::setFrame(m_views[3], QRectF(W - 11 - logo, bandH + 18, logo, logo));
    platform::View::setFrame(m_views[4], QRectF(W - 18 - 36, bandH + 18 + logo + 6, 36, 17));
    // The bubble keeps a fixed 265 by 94 and only its right margin scales. At W = 375 it spans x
    // 42 to 307, and the logo starts at 313.
    platform::View::setFrame(m_views[5], QRectF(W - W * 68 / 375 - 265, bandH + 23, 265, 94));
    // Relative to the bubble, its parent, so the tips move with it.
    platform::View::setFrame(m_views[6], QRectF(15, 13, 265 - 40, 94 - 26));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void AsthmaTypeResultViewController::doneAction() {
    // The set-up runs in a navigation stack presented on its own: dismissing it closes every step.
    platform::NavigationController* nav = navigationController();
    // Without a presenter there is no separate stack to dismiss, so the current stack goes back to
    // its root.
    if (nav && nav->presentingViewController()) nav->presentingViewController()->dismissViewControllerAnimated(true);
    else if (nav) nav->popToRootViewControllerAnimated(true);
}
