/*
 * Shows an advice page with a picture, a title, a text and a row of buttons, and reports taps
 * through a stored action. The title, text and button titles are read when the view loads, so the
 * widgets reflect what was set by then. Layout flows downwards from the measured height of the
 * text, and each button passes its index to tapButtonAt().
 */
#include "pef/PEFAdviceViewController.h"

#include "pef/PEFNavigation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

PEFAdviceViewController::PEFAdviceViewController(QObject* parent) : platform::ViewController(parent) {}

void PEFAdviceViewController::viewDidLoad() {
    pef::tagScreenView(this, view());
    navigationItem()->setTitle(m_title);
    QPointer<PEFAdviceViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        // The navigation controller is looked up at the time of the tap, and a screen outside a
        // stack ignores it.
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    auto* image = new kqtheme::PictureView(view());
    image->setPicture(kqtheme::imageNamed(QStringLiteral("health_alert")), true);
    m_image = image;
    auto* title = new platform::Label(view());
    title->setObjectName(QStringLiteral("adviceTitle"));
    title->setText(m_title);
    title->setFont(ThemeFont::ThemeFont18());
    title->setTextColor(kqtheme::darkText());
    title->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel = title;
    auto* detail = new platform::Label(view());
    detail->setObjectName(QStringLiteral("adviceDetail"));
    detail->setText(m_detail);
    detail->setFont(ThemeFont::ThemeFont15());
    detail->setTextColor(kqtheme::midText());
    detail->setNumberOfLines(0);
    m_detailLabel = detail;
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto* b = new platform::Button(platform::Button::ButtonType::Custom, view());
        b->setObjectName(QStringLiteral("adviceButton%1").arg(i));
        b->setTitle(m_buttons.at(i));
        b->setTitleFont(ThemeFont::ThemeFont16());
        // The last of several buttons is filled in green as the main choice. With two buttons that
        // is index 1, while a single button stays white with a green outline.
        const bool primary = i == m_buttons.size() - 1 && m_buttons.size() > 1;
        b->setTitleColor(primary ? Qt::white : kqtheme::appGreen());
        b->setBackgroundColor(primary ? kqtheme::appGreen() : Qt::white);
        b->setBorderColor(kqtheme::appGreen());
        b->setBorderWidth(1);
        b->setCornerRadius(4);
        b->addTarget(platform::ControlEvent::TouchUpInside, [this, i](platform::Button*) { tapButtonAt(i); });
        m_buttonViews << b;
    }
}

void PEFAdviceViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    platform::View::setFrame(m_image, QRectF(W / 2 - 40, 40, 80, 80));
    platform::View::setFrame(m_titleLabel, QRectF(15, 135, W - 30, 24));
    // The cast relies on viewDidLoad() having stored a platform::Label in this member.
    auto* detail = static_cast<platform::Label*>(m_detailLabel);
    const double h = detail->sizeThatFits(QSizeF(W - 40, 1000)).height();
    detail->setFrame(QRectF(20, 170, W - 40, h));
    const int n = int(m_buttonViews.size());
    // Without buttons there is nothing to place, and the width below would divide by zero.
    if (n == 0) return;
    // Shares the width equally: for 375 and two buttons each is (345 - 15) / 2 = 165 wide,
    // starting at 15 and 195.
    const double gap = 15, bw = (W - 30 - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i)
        platform::View::setFrame(m_buttonViews[i], QRectF(15 + i * (bw + gap), 170 + h + 30, bw, 40));
}

void PEFAdviceViewController::tapButtonAt(int index) {
    // The method can be called with an index that matches no button, which is ignored.
    if (index < 0 || index >= m_buttons.size()) return;
    // The view may be null when no button widget exists yet, so the action has to accept that.
    QWidget* b = index < m_buttonViews.size() ? m_buttonViews[index] : nullptr;
    if (m_action) m_action(b, index, this);
}
