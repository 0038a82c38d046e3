/*
 * Builds a static confirmation screen: an image, a centred message and two buttons in inverse
 * colours. The views are created once in viewDidLoad, and viewDidLayoutSubviews places them from
 * the current view size, so it relies on viewDidLoad having run.
 */
#include "plan/CustomSuccessViewController.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QAbstractButton>
#include <QPointer>

namespace {
const QColor kSuccessGreen(38, 177, 125);
const QColor kSuccessBackground(241, 243, 243);
}

CustomSuccessViewController::CustomSuccessViewController(QObject* parent) : platform::ViewController(parent) {}

void CustomSuccessViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kSuccessBackground);
    setTitle(QStringLiteral("定制成功"));
    setEdgesForExtendedLayout(0);
    QPointer<CustomSuccessViewController> self(this);
    // The button's closure holds a guarded pointer and also checks for a navigation controller, so
    // a press does nothing once either is gone.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_image = new platform::ImageView(view());
    m_image->setContentMode(platform::ContentMode::Center);
    m_image->setImageNamed(QStringLiteral("customsuccess_diamond"));
    m_label = new platform::Label(view());
    m_label->setFont(ThemeFont::fontWithSize(14));
    m_label->setNumberOfLines(0);
    m_label->setTextColor(QColor(121, 136, 147));
    m_label->setTextAlignment(Qt::AlignHCenter);
    // The message is copied into the label here, so labelString has to be set before the view
    // loads.
    m_label->setText(m_labelString);
    auto makeButton = [this](const QString& title, const QColor& background, const QColor& text) {
        auto* b = new platform::Button(view());
        b->setTitle(title);
        b->setTitleFont(ThemeFont::fontWithSize(17));
        b->setTitleColor(text);
        b->setBackgroundColor(background);
        // Both buttons get the green border; on the filled share button it merges with the
        // background.
        KQUtils::applyCornerAndBorderToView(b, kSuccessGreen, 5, 1);
        return b;
    };
    m_confirm = makeButton(QStringLiteral("确定"), kSuccessBackground, kSuccessGreen);
    m_share = makeButton(QStringLiteral("分享"), kSuccessGreen, kSuccessBackground);
    QObject::connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirmAction(); });
    QObject::connect(m_share, &QAbstractButton::clicked, this, [this] { shareAction(); });
}

void CustomSuccessViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    // Two buttons of 137.5 take 275, and the rest is split into three equal gaps. A width of 375
    // gives gaps of 33.3, with the buttons starting at 33.3 and 204.2.
    const double gap = (W - 275) / 3;
    platform::View::setFrame(m_image, QRectF(0, 150, W, 90));
    platform::View::setFrame(m_label, QRectF(15, 275, W - 30, 90));
    // Measured from the bottom edge, so the buttons keep 32.5 below them at any view height.
    platform::View::setFrame(m_confirm, QRectF(gap, H - 32.5 - 42, 137.5, 42));
    platform::View::setFrame(m_share, QRectF(W - gap - 137.5, H - 32.5 - 42, 137.5, 42));
}
