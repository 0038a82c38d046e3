/*
 * Shows a static, scrolling page of two sections, each with an icon, a green heading and a white
 * text box. viewDidLoad() builds everything once, from top to bottom: each section is placed by
 * fixed offsets, its box takes the height of its fitted text, and the running y tells where the
 * next section and the end of the scroll content lie.
 */
#include "followup/UseReadViewController.h"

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
#include "ui/util/KQLabelHelpers.h"

#include <QPointer>

namespace {
// The button's handler may run when the screen is gone or is not inside a navigation controller,
// so both are checked before popping.
void addPopBackButton(platform::ViewController* screen) {
    QPointer<platform::ViewController> self(screen);
    screen->navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, screen, screen));
}
} // namespace

UseReadViewController::UseReadViewController(QObject* parent) : platform::ViewController(parent) {}

QString UseReadViewController::usageText() {
    return QStringLiteral("1.预约成功后，请在门诊当天，前往医院通过扫描医生二维码获得医生的预约确认单。\n 2、凭此预约确认单，前往门诊收费处缴费挂号。");
}

QString UseReadViewController::noticeText() {
    return QStringLiteral("1、加号费用不等同于挂号费。\n2、加号的取消需要在加号当天提前一天申请，加号当天不能取消。\n"
                          "3、预约的加号因患者原因导致过期，加号的费用一概不予退款。\n"
                          "4、加号的名额属于医生额外给予，平台无法设置加号的名额，还望理解，如有疑问可联系%1！")
        .arg(QStringLiteral("zezu"));
}

void UseReadViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("使用必读"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    addPopBackButton(this);
    const double W = kqtheme::screenWidth();
    auto* scroll = new platform::ScrollView(view());
    scroll->setFrame(QRectF(QPointF(0, 0), QSizeF(view()->size())));
    scroll->show();
    double y = 0;
    // Lays out one section and moves y to the bottom edge of its box. It captures y by reference,
    // so sections have to be added in the order they appear.
    auto block = [&](const QPixmap& icon, const QString& heading, double iconY, double headingY, double headingH,
                     double boxGap, const QString& text, float spacing) {
        auto* image = new platform::ImageView(icon);
        scroll->addSubview(image);
        image->setFrame(QRectF(15, iconY, 20, 20));
        auto* title = new platform::Label();
        title->setText(heading);
        title->setFont(ThemeFont::fontWithSize(15));
        title->setTextColor(kqtheme::appGreen());
        scroll->addSubview(title);
        title->setFrame(QRectF(40, headingY, 100, headingH));
        auto* box = new QWidget();
        platform::View::setBackgroundColor(box, Qt::white);
        scroll->addSubview(box);
        auto* label = new platform::Label(box);
        label->setFont(ThemeFont::fontWithSize(13));
        label->setTextColor(kqtheme::rgb(90, 90, 90));
        label->setNumberOfLines(0);
        label->setText(text);
        // The width is set before fitting; the height of 0 lasts only until the fitted height
        // replaces it.
        label->setFrame(QRectF(15, 5, W - 30, 0));
        const QSizeF fit = KQUtils::fuwenbenLabel(label, spacing);
        label->setFrame(QRectF(15, 5, W - 30, fit.height()));
        const double boxY = headingY + headingH + boxGap;
        platform::View::setFrame(box, QRectF(0, boxY, W, fit.height() + 10));
        for (QWidget* w : QList<QWidget*>{image, title, box, label}) w->show();
        y = boxY + fit.height() + 10;
    };
    block(kqtheme::imageNamed(QStringLiteral("user_read_1")), QStringLiteral("使用说明"), 15, 10, 30, 0, usageText(), 8);
    // Read from y after the first block has set it. If the first text is 100 high, its box starts
    // at 10 + 30 = 40 and is 110 high, so y is 150, this section starts at 163 and its box at 163
    // + 20 + 4 = 187.
    const double second = y + 13;
    block(kqtheme::imageNamed(QStringLiteral("user_read_2")), QStringLiteral("注意事项"), second, second, 20, 4, noticeText(), 10);
    scroll->setContentSize(QSizeF(W, y + 20));
}
