#include "plan/CustomPageWidthScrollView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QAbstractButton>
#include <QPointer>

namespace {
const QColor kCardText(74, 74, 74);
} // namespace

CustomPageWidthScrollView::CustomPageWidthScrollView(const QRectF& frame, double itemWidth, QWidget* parent)
    : QWidget(parent), m_itemWidth(itemWidth) {
    const double W = kqtheme::screenWidth();
    m_margin = (375 - itemWidth) * 0.25 * W / 375;
    platform::View::setFrame(this, frame);
    m_scroll = new platform::ScrollView(this);
    m_scroll->setPagingEnabled(true);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setFrame(QRectF(frame.width() / 2 - itemWidth / 2, 0, itemWidth, frame.height()));
}

void CustomPageWidthScrollView::loadDoctors(const QList<AttentionDoctorModel>& doctors) {
    for (QWidget* c : m_cards) c->deleteLater();
    m_cards.clear();
    m_doctors = doctors;
    const double W = kqtheme::screenWidth();
    const double s = W / 375;
    const double cardW = m_itemWidth - m_margin;
    QPointer<CustomPageWidthScrollView> self(this);
    for (int i = 0; i < doctors.size(); ++i) {
        const AttentionDoctorModel& d = doctors.at(i);
        auto* card = new QWidget(m_scroll->contentView());
        platform::View::setBackgroundColor(card, Qt::white);
        platform::View::setFrame(card, QRectF(i * m_itemWidth + m_margin / 2, 0, cardW, height()));
        auto* ring = new QWidget(card);
        platform::View::setBackgroundColor(ring, QColor(155, 155, 155, 128));
        platform::View::setFrame(ring, QRectF((cardW - 95 * s) / 2, 33 * s, 95 * s, 95 * s));
        auto* photo = new platform::ImageView(card);
        photo->setCornerRadius(87 * s / 2);
        photo->setClipsToBounds(true);
        photo->setImageWithURL(QUrl(d.headUrl), platform::ImageView::namedImage(QStringLiteral("placeholederImage")));
        platform::View::setFrame(photo, QRectF((cardW - 87 * s) / 2, 37 * s, 87 * s, 87 * s));
        auto line = [&](const QString& text, double top, double h, int size) {
            auto* l = new platform::Label(card);
            l->setText(text);
            l->setFont(ThemeFont::fontWithSize(size));
            l->setTextColor(kCardText);
            l->setTextAlignment(Qt::AlignHCenter);
            l->setFrame(QRectF(0, top, cardW, h));
        };
        line(d.name, 141 * s, 22 * s, 16);
        line(d.clinicLevel + QLatin1Char(' ') + d.drLabel, 173 * s, 20 * s, 14);
        line(d.hospitalName, 203 * s, 20 * s, 14);
        auto button = [&](const QString& title, double top, std::function<void()> action) {
            auto* b = new platform::Button(card);
            b->setTitle(title);
            b->setTitleColor(Qt::white);
            b->setBackgroundColor(kqtheme::appGreen());
            b->setTitleFont(ThemeFont::fontWithSize(16));
            b->setCornerRadius(5);
            b->setFrame(QRectF((cardW - 205 * s) / 2, top, 205 * s, 36 * s));
            QObject::connect(b, &QAbstractButton::clicked, card, std::move(action));
            return b;
        };
        button(QStringLiteral("让%1医生管理您的哮喘").arg(d.name), 278 * s, [self, i] { if (self) self->selectDoctorAction(i); })
            ->setTag(100 + i);
        button(QStringLiteral("使用平台推荐医生"), 330 * s, [self] { if (self) self->selectAppDoctorAction(); });
        card->show();
        m_cards << card;
    }
    m_scroll->setContentSize(QSizeF(doctors.size() * m_scroll->width(), m_scroll->height()));
}

void CustomPageWidthScrollView::selectDoctorAction(int index) {
    if (index >= 0 && index < m_doctors.size() && selectDoctorBlock) selectDoctorBlock(m_doctors.at(index));
    KQPopupViewManager::sharedInstance().popView();
}

void CustomPageWidthScrollView::selectAppDoctorAction() {
    if (selectAppDoctorBlock) selectAppDoctorBlock();
    KQPopupViewManager::sharedInstance().popView();
}
