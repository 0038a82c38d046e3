/*
 * Builds a selectable chip from a name label, a round back view with a mark on it, and a clear
 * button over the whole area. A click on the button runs tap(), which changes the selection and
 * then calls the select block. Selection and type both feed updateMark(), which decides whether
 * the mark shows, so the two can be set in either order.
 */
#include "ui/controls/HealthFactorView.h"
#include "ui/theme/KQTheme.h"

#include "ui/buttons/BlockButton.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

HealthFactorView::HealthFactorView(QWidget* parent) : QWidget(parent) {
    m_nameLabel = new platform::Label(this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(ThemeFont::ThemeFont14());
    m_nameLabel->setTextColor(platform::Color::rgb(51, 51, 51));
    m_nameLabel->setTextAlignment(Qt::AlignCenter);

    m_backView = new platform::RoundedView(this);
    m_backView->setObjectName(QStringLiteral("backView"));
    m_roundViewColor = kqtheme::appGreen();
    m_backView->setBackgroundColor(m_roundViewColor);
    // Half of the 50-point side set in resizeEvent, which turns the square into a circle; change
    // both together.
    KQUtils::applyCornerAndBorderToView(m_backView, platform::Color::clear(), 25);

    m_checkImageView = new platform::ImageView(m_backView);
    m_checkImageView->setObjectName(QStringLiteral("checkImageView"));
    m_checkImageView->setImageNamed(QStringLiteral("health_factorView_check"));
    m_checkImageView->setContentMode(platform::ContentMode::Center);
    m_checkImageView->hide();

    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("factorButton"));
    m_button->setBackgroundColor(platform::Color::clear());
    m_button->setActionBlock([this](platform::Button*) { tap(); });
}

// The circle hangs from the top and the name from the bottom: at 80 x 100 the circle spans y 10 to
// 60 and the name 70 to 90. Below a height of 90 they overlap.
void HealthFactorView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const double W = width(), H = height();
    if (m_nameLabel) platform::View::setFrame(m_nameLabel, QRectF(0, H - 10 - 20, W, 20));
    if (m_backView) platform::View::setFrame(m_backView, QRectF(W / 2 - 25, 10, 50, 50));
    if (m_checkImageView) platform::View::setFrame(m_checkImageView, QRectF(0, 0, 50, 50));
    m_button->setGeometry(0, 0, int(W), int(H));
    // Kept above the other children so that it receives the clicks anywhere on the chip.
    m_button->raise();
}

QList<QColor> HealthFactorView::healthFactorColorList() {
    return {platform::Color::rgb(135, 185, 175), platform::Color::rgb(176, 191, 116), platform::Color::rgb(230, 218, 162),
            platform::Color::rgb(150, 185, 125), platform::Color::rgb(237, 224, 172), platform::Color::rgb(225, 168, 112),
            platform::Color::rgb(213, 164, 86)};
}

void HealthFactorView::setTitle(const QString& title) {
    m_title = title;
    if (m_nameLabel) m_nameLabel->setText(title);
}

void HealthFactorView::setRoundViewColor(const QColor& color) {
    m_roundViewColor = color;
    if (m_backView) m_backView->setBackgroundColor(color);
}

// Changes the state and the mark without calling the select block; only tap() reports.
void HealthFactorView::setIsSelected(bool selected) {
    m_isSelected = selected;
    updateMark();
}

void HealthFactorView::setViewType(qint64 type) {
    m_viewType = type;
    if (type == 1 && m_checkImageView) m_checkImageView->setImageNamed(QStringLiteral("health_symptom_add"));
    updateMark();
}

void HealthFactorView::updateMark() {
    if (!m_checkImageView) return;
    m_checkImageView->setVisible(m_viewType == 1 || m_isSelected);
}

void HealthFactorView::tap() {
    if (m_canDisSelect) {
        setIsSelected(!m_isSelected);
    } else {
        if (m_isSelected) return;   // stays selected, no block
        setIsSelected(true);
    }
    // Reached for a deselection too when that is allowed, so the receiver has to read isSelected()
    // to tell which happened.
    if (m_selectBlock) m_selectBlock(this);
}
