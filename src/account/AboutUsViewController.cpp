/*
 * Builds a page from widgets at fixed positions and sends its taps to web pages or the dialler.
 * Loading the view sets the background, title and back button, then lays out one scroll view
 * holding three blocks stacked by hand-added offsets. The texts and addresses come from static
 * functions, so the labels and the tap handlers read the same values. Taps pass through
 * transparent buttons that hold a guarded pointer to the controller; the two web taps meet in one
 * push helper, while the phone tap goes to the system URL opener.
 */
#include "account/AboutUsViewController.h"

#include "account/MoreViewController.h"
#include "account/AccountScreenKit.h"
#include <kestova/BuildConfig.h>
#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQLabelHelpers.h"
#include <QPointer>

namespace {
QColor aboutPageGrey() { return kqtheme::rgb(232, 236, 236); }


// A transparent button over a label: the label reacts to taps.
platform::Button* makeTappable(platform::Label* label, std::function<void()> tapped) {
    // The button is a child of the label, so it moves, hides and is destroyed with it. Its name
    // and size are copied from the label once, here: the label must already have its object name
    // and final frame, and a later resize would not reach the button.
    auto* b = new platform::Button(label);
    b->setObjectName(label->objectName() + QStringLiteral("Tap"));
    b->setFrame(QRectF(0, 0, label->width(), label->height()));
    b->addTarget(platform::ControlEvent::TouchUpInside, [tapped = std::move(tapped)](platform::Button*) { tapped(); });
    return b;
}
} // namespace

AboutUsViewController::AboutUsViewController(QObject* parent) : platform::ViewController(parent) {}

QString AboutUsViewController::webSiteUrl() { return QStringLiteral("https://www.kestova.com"); }
// Asks for the host on each call, so a tap uses the address current at that moment. The path
// brings its own leading slash.
QString AboutUsViewController::agreementUrl() { return KQWebHost::getMainUrl() + QStringLiteral("/m-protocol.html"); }
QString AboutUsViewController::telephoneDisplay() { return QStringLiteral("400 010 2016"); }
// The same number as telephoneDisplay() without the spaces: "400 010 2016" is shown and
// "4000102016" is dialled. The two strings are separate, so a new number has to be entered in
// both.
QString AboutUsViewController::telephoneDial() { return QStringLiteral("4000102016"); }
QString AboutUsViewController::wechatAccount() { return QStringLiteral("科思健康"); }
QString AboutUsViewController::introduction() {
    return QStringLiteral("科思呼吸是科思健康与国内一流呼吸科专家共同打造的医患移动应用，服务于呼吸科医生与呼吸系统疾病患者。"
                          "表格化问诊让病情描述清晰完整，初诊与复诊分设通道，让患者更方便地获得专业的诊疗与随访。");
}
QString AboutUsViewController::copyright() { return QStringLiteral("Copyright © 2016 科思健康 All Rights Reserved"); }

// Tests for the one flavour that hides the line, so a flavour added later shows the build number
// unless it is excluded here.
bool AboutUsViewController::showsBuildNumber() { return platform::bundle::flavour() != platform::Flavour::Store; }

void AboutUsViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), aboutPageGrey());
    setTitle(QStringLiteral("关于我们"));
    KQBackBarButton::addBackButton(this);
    setupInterface();
}

// Meant to run once per view: it creates a new scroll view each time and removes nothing from an
// earlier run. The blocks depend on each other through repeated numbers. The header takes 0 to
// 224, the contact block starts 20 lower at 244 and ends at 419, and the footer's 79 end at 498,
// just inside the content height of 500. A changed block height has to be carried into the offsets
// below it and into that total.
void AboutUsViewController::setupInterface() {
    const double w = kqtheme::screenWidth();
    const QColor green = kqtheme::appGreen(), grey4 = kqtheme::rgb(102, 102, 102), grey6 = kqtheme::rgb(153, 153, 153),
                 grey2 = kqtheme::rgb(51, 51, 51);
    auto* scroll = new platform::ScrollView(view());
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    // The height loses the same 64 by which the top is lowered, so the lower edge stays on the
    // bottom of the screen.
    platform::View::setFrame(scroll, QRectF(0, 64, w, kqtheme::screenHeight() - 64));
    scroll->setContentSize(QSizeF(w, 500));
    QWidget* content = scroll->contentView();

    auto* header = new QWidget(content);
    platform::View::setBackgroundColor(header, platform::Color::whiteColor());
    platform::View::setFrame(header, QRectF(0, 0, w, 224));
    auto* logo = new platform::ImageView(header);
    logo->setObjectName(QStringLiteral("logoImage"));
    logo->setImageNamed(QStringLiteral("LogoAndText"));
    logo->setContentMode(platform::ContentMode::ScaleAspectFit);
    logo->setFrame(QRectF((w - 65) / 2, 24, 65, 65));
    auto* version = account::makeNamedLabel(header, QStringLiteral("versionLabel"), ThemeFont::ThemeFont11(), green, Qt::AlignHCenter);
    version->setText(QStringLiteral("iPhone %1版本").arg(platform::bundle::shortVersion()));
    version->setFrame(QRectF(0, 95, w, 12));
    // The build line fills 107 to 122, between the version line that ends at 107 and the
    // introduction that starts at 125. Nothing moves up when it is left out.
    if (showsBuildNumber()) {
        auto* build = account::makeNamedLabel(header, QStringLiteral("buildLabel"), ThemeFont::ThemeFont11(), green, Qt::AlignHCenter);
        build->setText(QStringLiteral("buildVersion: %1").arg(platform::bundle::buildNumber()));
        build->setFrame(QRectF(0, 107, w, 15));
    }
    auto* intro = account::makeNamedLabel(header, QStringLiteral("introLabel"), ThemeFont::ThemeFont13(), grey4, Qt::AlignLeft);
    intro->setNumberOfLines(0);
    intro->setText(introduction());
    KQUtils::fuwenbenLabel(intro, 4);
    // The height is what remains of the 224-high header after the top at 125 and a bottom margin
    // of 15, which gives 84.
    intro->setFrame(QRectF(27, 125, w - 54, 224 - 125 - 15));

    auto* contact = new QWidget(content);
    platform::View::setBackgroundColor(contact, platform::Color::whiteColor());
    platform::View::setFrame(contact, QRectF(0, 224 + 20, w, 175));
    auto* contactTitle = account::makeNamedLabel(contact, QStringLiteral("contactTitle"), ThemeFont::ThemeFont14(), green, Qt::AlignLeft);
    contactTitle->setText(QStringLiteral("联系我们"));
    contactTitle->setFrame(QRectF(27, 25, w - 54, 16));
    // Becomes null when the controller is destroyed, so a button that outlives it does nothing
    // instead of calling into a dead object.
    QPointer<AboutUsViewController> self(this);
    // Makes one contact line and sets its frame before returning, as makeTappable() needs. The
    // label's text is set as HTML, so the plain wording is given separately as the accessible
    // name.
    auto coloured = [&](const QString& name, const QString& prefix, const QString& value, double top) {
        auto* l = account::makeNamedLabel(contact, name, ThemeFont::ThemeFont13(), grey6, Qt::AlignLeft);
        l->setAttributedText(KQUtils::setTextColor(grey2, value, prefix + value).toHtml());
        l->setAccessibleName(prefix + value);
        l->setFrame(QRectF(27, top, w - 54, 16));
        return l;
    };
    makeTappable(coloured(QStringLiteral("webSiteLabel"), QStringLiteral("官网："), webSiteUrl(), 59),
                 [self] { if (self) self->openWebSite(); });
    makeTappable(coloured(QStringLiteral("telephoneLabel"), QStringLiteral("联系我们："), telephoneDisplay(), 95),
                 [self] { if (self) self->callTelephone(); });
    coloured(QStringLiteral("wechatLabel"), QStringLiteral("微信："), wechatAccount(), 128);

    auto* footer = new QWidget(content);
    // Tall enough for the copyright line (63 + 16): a child outside its parent would be cut off.
    platform::View::setFrame(footer, QRectF(0, 224 + 20 + 175, w, 79));
    auto* agreement = account::makeNamedLabel(footer, QStringLiteral("agreementLabel"), ThemeFont::ThemeFont9(), green, Qt::AlignHCenter);
    agreement->setText(QStringLiteral("科思呼吸服务使用协议"));
    agreement->setFrame(QRectF((w - 90) / 2, 35, 90, 16));
    // Placed inside the label so that it follows it, and created before the tap button, which
    // therefore lies above it and receives taps over the line too.
    auto* underline = new QWidget(agreement);
    platform::View::setBackgroundColor(underline, green);
    // On the label's last whole point: a frame from 15.5 rounds to nothing.
    platform::View::setFrame(underline, QRectF(0, 15, 90, 0.5));
    makeTappable(agreement, [self] { if (self) self->openAgreement(); });
    auto* rights = account::makeNamedLabel(footer, QStringLiteral("copyrightLabel"), ThemeFont::ThemeFont9(), grey4, Qt::AlignHCenter);
    rights->setText(copyright());
    rights->setFrame(QRectF(30, 63, w - 60, 16));
}

// Does nothing while the controller is not in a navigation controller, since there is no stack to
// push the page on.
void AboutUsViewController::pushWebPage(const QString& url, const QString& title) {
    if (navigationController()) route::open(this, WebPageRoute{url, title, true});
}

void AboutUsViewController::openWebSite() { pushWebPage(webSiteUrl(), QStringLiteral("科思健康")); }
void AboutUsViewController::openAgreement() { pushWebPage(agreementUrl(), QStringLiteral("科思呼吸服务使用协议")); }

void AboutUsViewController::callTelephone() {
    // The system asks before it dials, every time.
    platform::UrlOpener::shared().open(QStringLiteral("tel:%1").arg(telephoneDial()));
}
