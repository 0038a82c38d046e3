/*
 * Draws the gradient top area of a doctor's page, with photo, name, details and the back, share
 * and follow buttons, and shrinks it as the page scrolls. The constructor lays everything out in
 * the open state, setDoctor fills it in, and collapseForOffset then moves the photo and name and
 * fades the details for a given scroll offset. toggleFollow sends the follow request and changes
 * the button's picture only once it has succeeded.
 */
#include "doctor/DoctorHeaderView.h"

#include "core/upload/KQOssHelper.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
platform::Label* whiteLabel(QWidget* parent, const QFont& font, const QString& name) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(Qt::white);
    l->show();
    return l;
}
}

DoctorHeaderView::DoctorHeaderView(const QColor& top, const QColor& bottom, QWidget* parent)
    : QWidget(parent), m_top(top), m_bottom(bottom) {
    setObjectName(QStringLiteral("doctorTopView"));
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, kOpenHeight));
    m_head = new platform::ImageView(this);
    m_head->setObjectName(QStringLiteral("doctorHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setClipsToBounds(true);
    // Equals the fully open result of collapseForOffset (45 + 32 = 77 wide, 42 + 25 = 67 down), so
    // the photo doesn't jump at the first scroll; change the two together.
    m_head->setFrame(QRectF(23, 67, 77, 77));
    m_head->show();
    m_name = whiteLabel(this, ThemeFont::ThemeFont17(), QStringLiteral("doctorName"));
    m_name->setFrame(QRectF(120, 75, 65, 17));
    m_clinic = whiteLabel(this, ThemeFont::ThemeFont14(), QStringLiteral("clinicLevel"));
    // Starts at 190: the name's left edge 120, its width 65 and a gap of 5.
    m_clinic->setFrame(QRectF(120 + 65 + 5, 78, 120, 14));
    m_drType = whiteLabel(this, ThemeFont::ThemeFont14(), QStringLiteral("drType"));
    m_drType->setText(QStringLiteral("儿科"));
    m_drType->setFrame(QRectF(120 + 65 + 5 + 120 + 5, 78, 120, 14));
    m_hospital = whiteLabel(this, ThemeFont::ThemeFont14(), QStringLiteral("hospitalName"));
    m_hospital->setFrame(QRectF(120, 75 + 17 + 9, W - 135, 14));
    m_keywordIcon = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("detailKeyword")), this);
    m_keywordIcon->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_keywordIcon->setFrame(QRectF(120, 101 + 14 + 11, 12, 12));
    m_keywordIcon->show();
    m_keyword = whiteLabel(this, ThemeFont::ThemeFont14(), QStringLiteral("keyword"));
    m_keyword->setFrame(QRectF(120 + 17, 101 + 14 + 9, W - 150, 14));
    m_back = new platform::Button(this);
    m_back->setObjectName(QStringLiteral("doctorBack"));
    m_back->setImage(kqtheme::imageNamed(QStringLiteral("navigationBack")));
    m_back->setContentHorizontalAlignment(Qt::AlignLeft);
    m_back->setImageEdgeInsets(platform::EdgeInsets::make(0, 2, 0, 0));
    m_back->setFrame(QRectF(15, 20, 44, 44));
    m_back->show();
    m_share = new platform::Button(this);
    m_share->setObjectName(QStringLiteral("doctorShare"));
    m_share->setImage(kqtheme::imageNamed(QStringLiteral("doctorDetailShareWhite")));
    m_share->setFrame(QRectF(W - 5 - 45, 20, 45, 45));
    m_share->show();
    m_collect = new platform::Button(this);
    m_collect->setObjectName(QStringLiteral("doctorCollect"));
    m_collect->setFrame(QRectF(W - 42 - 45, 20, 45, 45));
    m_collect->show();
    // These two calls use the follow button, the photo and the keyword icon, so they have to stay
    // after those are created.
    setFollowed(false);
    setDoctor(nullptr);
}

void DoctorHeaderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient spans the current height, so both end colours stay visible while the area
    // shrinks.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, m_bottom);
    p.fillRect(rect(), g);
}

void DoctorHeaderView::setFollowed(bool followed) {
    m_followed = followed;
    m_collect->setImage(kqtheme::imageNamed(followed ? QStringLiteral("doctorDetailCollected") : QStringLiteral("doctorDetailCollect")));
}

// A null doctor hides just the photo and the keyword icon; the labels keep their text.
void DoctorHeaderView::setDoctor(const Doctor* doctor) {
    if (!doctor) {
        m_head->hide();
        m_keywordIcon->hide();
        return;
    }
    m_head->show();
    m_name->setText(doctor->doctorName);
    m_clinic->setText(doctor->clinicLevel);
    m_hospital->setText(doctor->hospitalName);
    const QRectF title = platform::View::frame(m_clinic);
    if (doctor->drType == 1) {
        // The clinic label shrinks to its text so that the type label can follow it directly: with
        // a text 56 wide, starting at 190, the type label lands at 190 + 56 + 5 = 251.
        const double w = std::ceil(kqtheme::sizeForText(doctor->clinicLevel, 10000, ThemeFont::ThemeFont14()).width());
        m_clinic->setFrame(QRectF(title.x(), title.y(), w, 14));
        m_drType->setFrame(QRectF(title.x() + w + 5, title.y(), 30, 14));
        m_drType->show();
    } else {
        m_drType->hide();
    }
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(doctor->headUrl)),
                            kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    const QString badge = doctor->firstKeyWord();
    if (!doctor->keyWord.isEmpty()) {
        m_keyword->setText(badge);
        m_keyword->show();
        m_keywordIcon->show();
    } else {
        m_keyword->hide();
        m_keywordIcon->hide();
    }
    // The follow state comes from the doctor record, so filling in a doctor again replaces
    // whatever toggleFollow had shown.
    setFollowed(doctor->attention);
}

// Turns a scroll offset into a height and lays out the area for it. The clamp means that pulling
// down past the top doesn't stretch the area and scrolling far doesn't shrink it below the closed
// height. Returns the openness, 1 when open and 0 when closed.
double DoctorHeaderView::collapseForOffset(double y) {
    const double W = kqtheme::screenWidth();
    const double h = std::clamp(kOpenHeight - y, kClosedHeight, kOpenHeight);
    platform::View::setFrame(this, QRectF(0, 0, W, h));
    const double t = (h - kClosedHeight) / (kOpenHeight - kClosedHeight);
    const double side = (W - 100) / 2;
    const double photo = 45 * t + 32;
    // Each position runs linearly between two ends: at t = 1 the photo is 77 wide at x 23, at t =
    // 0 it is 32 wide at x side. On a screen 375 wide, side is 137.5.
    m_head->setFrame(QRectF(side - t * (side - 23), 42 * t + 25, photo, photo));
    // Half the current size keeps the photo round at every step, from 38.5 when open to 16 when
    // closed.
    m_head->setCornerRadius(photo / 2);
    m_name->setFrame(QRectF(side + 45 + t * (120 - (side + 45)), 42 * t + 33, 65, 17));
    const double alpha = fadeAlpha(t);
    for (QWidget* w : std::initializer_list<QWidget*>{m_clinic, m_hospital, m_keyword, m_keywordIcon, m_drType})
        platform::View::setAlpha(w, alpha);
    return t;
}

// The button stays disabled while the request runs, so a second tap can't send another; each way
// out enables it again. A failure leaves the picture as it was and doesn't call changed.
void DoctorHeaderView::toggleFollow(const QString& doctorId, bool wanted, std::function<void(bool)> changed) {
    QPointer<platform::Button> button(m_collect);
    button->setEnabled(false);
    if (doctorId.isEmpty()) {
        button->setEnabled(true);
        return;
    }
    QPointer<DoctorHeaderView> self(this);
    KQInquiryHelper::attentionDoctorWithId(doctorId, QString(), wanted, QString(),
        [self, button, wanted, changed] {
            if (button) button->setEnabled(true);
            // The view may be gone by the time the reply arrives; then neither the picture nor the
            // caller's callback is touched.
            if (!self) return;
            self->setFollowed(wanted);
            if (changed) changed(wanted);
        },
        [button] { if (button) button->setEnabled(true); });
}
