/*
 * Builds a static result page: picture, headline, explanation and one button along the bottom
 * edge. viewDidLoad chooses texts, picture and headline colour from the success flag, once, so the
 * flag must be set before the view loads. Both the back button and the bottom button pop the
 * screen, and nothing is sent to a server. The views are kept in members only so that
 * viewDidLayoutSubviews can place them.
 */
#include "followup/AppointPlusVerificationViewController.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
// The closure holds a guarded pointer and also checks for a navigation controller, so a tap does
// nothing when the screen is gone or is not on a stack.
void addVerificationBackButton(platform::ViewController* screen) {
    QPointer<platform::ViewController> self(screen);
    screen->navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, screen, screen));
}
} // namespace

AppointPlusVerificationViewController::AppointPlusVerificationViewController(QObject* parent) : platform::ViewController(parent) {}

void AppointPlusVerificationViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("加号验证"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    addVerificationBackButton(this);
    // Parented to view(), as are the other widgets here, so Qt deletes them along with it.
    auto* image = new platform::ImageView(
        kqtheme::imageNamed(m_isSuccess ? QStringLiteral("verificationSuccess") : QStringLiteral("verificationFailure")), view());
    image->setObjectName(QStringLiteral("verificationImage"));
    auto* up = new platform::Label(view());
    up->setObjectName(QStringLiteral("verificationTitle"));
    up->setFont(ThemeFont::fontWithSize(24));
    up->setTextAlignment(Qt::AlignHCenter);
    up->setText(m_isSuccess ? QStringLiteral("验证成功!") : QStringLiteral("验证失败!"));
    up->setTextColor(m_isSuccess ? kqtheme::appGreen() : kqtheme::rgb(150, 128, 47));
    auto* down = new platform::Label(view());
    down->setObjectName(QStringLiteral("verificationDetail"));
    down->setFont(ThemeFont::fontWithSize(17));
    down->setTextColor(kqtheme::rgb(153, 153, 153));
    down->setTextAlignment(Qt::AlignHCenter);
    down->setNumberOfLines(0);
    down->setText(m_isSuccess ? QStringLiteral("验证成功后，请向医生展示此页面")
                              : QStringLiteral("抱歉，您未购买该医生的加号或者您购买的加号已过期"));
    auto* sure = new platform::Button(view());
    sure->setObjectName(QStringLiteral("verificationButton"));
    sure->setBackgroundColor(Qt::white);
    sure->setTitleFont(ThemeFont::fontWithSize(17));
    sure->setTitleColor(kqtheme::appGreen());
    sure->setTitle(m_isSuccess ? QStringLiteral("完成") : QStringLiteral("确认"));
    QPointer<AppointPlusVerificationViewController> self(this);
    sure->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    // Members are assigned together once everything is built; the layout method tests just the
    // first of them and relies on the others being set too.
    m_imageView = image;
    m_upLabel = up;
    m_downLabel = down;
    m_sureButton = sure;
    for (QWidget* w : QList<QWidget*>{image, up, down, sure}) w->show();
}

void AppointPlusVerificationViewController::viewDidLayoutSubviews() {
    // Nothing exists to place until viewDidLoad has run.
    if (!m_imageView) return;
    const double W = view()->width(), H = view()->height();
    // Stacked from the top: picture 139 to 239, headline 254 to 302 after a gap of 15, explanation
    // from 352 after a gap of 50. On a width of 320 the picture starts at x = 110, which centres
    // it.
    platform::View::setFrame(m_imageView, QRectF((W - 100) / 2, 139, 100, 100));
    platform::View::setFrame(m_upLabel, QRectF(15, 139 + 100 + 15, W - 30, 48));
    platform::View::setFrame(m_downLabel, QRectF(15, 139 + 100 + 15 + 48 + 50, W - 30, 17));
    // Measured from the bottom, so the button stays on the lower edge at any height.
    platform::View::setFrame(m_sureButton, QRectF(0, H - 48, W, 48));
}
