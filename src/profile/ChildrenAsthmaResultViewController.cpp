/*
 * Shows a finished asthma type: a caption, a circle picture with the type's text over it, and a
 * bottom button that leaves the screen. The text has to be set before the view loads, because
 * viewDidLoad copies it into a label once. viewDidLoad creates the widgets and
 * viewDidLayoutSubviews places them from the current view size, so both must agree on the order of
 * m_views.
 */
#include "profile/ChildrenAsthmaResultViewController.h"
#include "ui/buttons/KQBarButtons.h"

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

ChildrenAsthmaResultViewController::ChildrenAsthmaResultViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

void ChildrenAsthmaResultViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kTypeBackground);
    navigationItem()->setTitle(QStringLiteral("哮喘类型"));
    KQBackBarButton::addBackButton(this);
    const QColor green(38, 177, 125);
    auto* line = typeLabel(view(), QStringLiteral("你孩子的哮喘类型是"), ThemeFont::fontWithSize(14), green, Qt::AlignHCenter);
    auto* circle = new platform::ImageView(view());
    // The circle is created before the type label because later siblings stack on top in Qt; the
    // other way round the picture would cover the text.
    circle->setImageNamed(QStringLiteral("asthmaResult_circle"));
    circle->show();
    auto* type = typeLabel(view(), m_type, ThemeFont::fontWithSize(18), green, Qt::AlignHCenter);
    type->setObjectName(QStringLiteral("typeLabel"));
    m_views = {line, circle, type};
    QPointer<ChildrenAsthmaResultViewController> self(this);
    // The callback holds a QPointer, so a tap that arrives after this controller is gone does
    // nothing.
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->show();
}

void ChildrenAsthmaResultViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    // The indexes follow the order in which viewDidLoad filled the list: 0 caption, 1 circle, 2
    // type text.
    platform::View::setFrame(m_views[0], QRectF(15, 100, W - 30, 15));
    platform::View::setFrame(m_views[1], QRectF((W - 150) / 2, (H - 150) / 2, 150, 150));
    // Full width, but the same 150-high band as the circle: with H = 667 both start at y = 258.5.
    platform::View::setFrame(m_views[2], QRectF(0, (H - 150) / 2, W, 150));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void ChildrenAsthmaResultViewController::doneAction() { profile::popScreen(this); }
