/*
 * Builds the card for one recommended doctor and the table row that shows such cards side by side
 * in a scrolling strip. When a row is made it first shows the cached doctors, then asks the
 * server; a reply with doctors replaces the cache and rebuilds the strip. Each card is filled
 * through setDoctor, and a tap anywhere on it opens the page of the doctor it holds.
 */
#include "doctor/RecommendDoctorViews.h"

#include "core/util/KQSearchableDoctors.h"
#include "doctor/DoctorService.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QUrl>

// ---- card ----------------------------------------------------------------------------------------

RecommendDoctorView::RecommendDoctorView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recommendDoctorView"));
    platform::View::setFrame(this, QRectF(0, 0, kWidth, kHeight));
    m_head = new platform::ImageView(this);
    m_head->setObjectName(QStringLiteral("recommendDoctorHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setImage(kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_head->show();
    m_name = new platform::Label(this);
    m_name->setObjectName(QStringLiteral("recommendDoctorName"));
    m_name->setFont(ThemeFont::ThemeFont13());
    m_name->setTextColor(kqtheme::rgb(51, 51, 51));
    m_name->setTextAlignment(Qt::AlignHCenter);
    m_name->show();
    m_clinic = new platform::ImageView(this);
    m_clinic->setObjectName(QStringLiteral("recommendDoctorClinic"));
    m_clinic->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_clinic->show();
    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("recommendDoctorCardButton"));
    // The block holds a guarded pointer, so a call that comes after the card is gone does nothing.
    QPointer<RecommendDoctorView> self(this);
    m_button->setActionBlock([self](platform::Button*) { if (self) self->button(); });
    m_button->show();
    // The button covers the whole card (see resizeEvent), so it must lie above the photo, name and
    // badge to receive their taps.
    m_button->raise();
    // The shared rounded corner and grey border of a photo.
    KQUtils::applyCornerAndBorderToView(m_head);
}

// Centres the photo and badge in the current width: at 90 wide the photo starts at x = 15 and the
// badge at x = 25. The radius of 30 is half the photo's side of 60, which with clipping makes it
// round; change the two together.
void RecommendDoctorView::resizeEvent(QResizeEvent*) {
    const double w = width();
    m_head->setFrame(QRectF((w - 60) / 2, 5, 60, 60));
    m_head->setCornerRadius(30);
    m_head->setClipsToBounds(true);
    m_name->setFrame(QRectF(0, 70, w, 18));
    m_clinic->setFrame(QRectF((w - 40) / 2, 92, 40, 16));
    platform::View::setFrame(m_button, QRectF(0, 0, w, height()));
}

// Keeps a copy of the doctor, since button() reads the id from it later. A doctor without an id is
// still drawn, but is not made searchable and opens no page.
void RecommendDoctorView::setDoctor(const Doctor& d) {
    m_doctor = d;
    m_head->setImageWithURL(QUrl(d.headUrl), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    if (!d.doctorId.isEmpty()) KQUtils::createSearchableDoctorItems(QList<Doctor>{d});
    m_name->setText(d.doctorName);
    // Other titles leave the badge as it was.
    if (d.clinicLevel == QStringLiteral("主任医师")) {
        m_clinicImageName = QStringLiteral("directorTitle");
        m_clinic->setImage(kqtheme::imageNamed(QStringLiteral("directorTitle")));
    } else if (d.clinicLevel == QStringLiteral("副主任医师")) {
        m_clinicImageName = QStringLiteral("viceDirector");
        m_clinic->setImage(kqtheme::imageNamed(QStringLiteral("viceDirector")));
    }
}

void RecommendDoctorView::button() {
    if (m_doctor.doctorId.isEmpty()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_doctor.doctorId);
    page->setHidesBottomBarWhenPushed(true);
    // The push starts from the parent where there is one; a card without a parent starts from
    // itself.
    doctorpage::pushFromView(parentWidget() ? parentWidget() : this, page);
}

// ---- strip row -----------------------------------------------------------------------------------

RecommendTableViewCell::RecommendTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("RecommendTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, kHeight));
    auto* scroll = new platform::ScrollView(contentView());
    scroll->setObjectName(QStringLiteral("recommendDoctorStrip"));
    // The strip's top of 10 and height of 115 add up to the row's 125, and 115 is also the height
    // of a card, so these numbers must change together.
    scroll->setFrame(QRectF(10, 10, W - 20, 115));
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->show();
    m_scroll = scroll;
    KQUtils::addBottomLineForView(this);
    // The cache is shown before the request goes out, so the reply's cards replace the cached ones
    // and not the other way round.
    loadCachedData();
    refreshRecommendDoctor();
}

// Skips cards that have been destroyed in the meantime, whose guarded pointers have turned null.
QList<RecommendDoctorView*> RecommendTableViewCell::doctorViews() const {
    QList<RecommendDoctorView*> out;
    for (const auto& v : m_views)
        if (v) out.append(v.data());
    return out;
}

// Rebuilds the strip from nothing. Old cards go through deleteLater, so one that is still handling
// an event lives until control is back in the event loop.
void RecommendTableViewCell::showDoctors(const QList<Doctor>& doctors) {
    for (const auto& v : m_views)
        if (v) v->deleteLater();
    m_views.clear();
    if (!m_scroll) return;
    for (int i = 0; i < doctors.size(); ++i) {
        auto* card = new RecommendDoctorView();
        m_scroll->addSubview(card);
        // Card i starts at 90 * i, so three doctors sit at 0, 90 and 180 and the content below
        // becomes 270 wide.
        platform::View::setFrame(card, QRectF(RecommendDoctorView::kWidth * i, 0, RecommendDoctorView::kWidth, RecommendDoctorView::kHeight));
        card->setDoctor(doctors.at(i));
        card->show();
        m_views.append(card);
    }
    m_scroll->setContentSize(QSizeF(RecommendDoctorView::kWidth * doctors.size(), RecommendDoctorView::kHeight));
}

void RecommendTableViewCell::loadCachedData() {
    const QList<Doctor> cached = Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kRecommended);
    if (!cached.isEmpty()) showDoctors(cached);
}

// The reply may come after the row is gone, hence the guarded pointer. The empty failure handler
// keeps whatever the strip shows.
void RecommendTableViewCell::refreshRecommendDoctor() {
    QPointer<RecommendTableViewCell> self(this);
    doctor::service::recommendDoctors([self](const QList<Doctor>& doctors) { if (self) self->replyArrived(doctors); },
                                      [](const QJsonValue&) {});
}

void RecommendTableViewCell::replyArrived(const QList<Doctor>& doctors) {
    // Anything but a non-empty list leaves the strip and its cache as they are.
    if (doctors.isEmpty()) return;
    // Delete first, then save: the other order would remove the new list too, as both calls use
    // the same store type.
    Doctor::deleteCachedDataWithDoctorType(DoctorStoreType::kRecommended);
    Doctor::saveDoctorList(doctors, DoctorStoreType::kRecommended);
    showDoctors(doctors);
}
