/*
 * Lays out a fixed card, 97 high, and turns a tap on it into a push of the doctor's profile. The
 * constructor builds the views once with provisional frames; setDoctor then fills them and moves
 * the title and hospital to suit the measured name. It also keeps the doctor in m_doctor, from
 * which btnAction takes the id, so setDoctor has to run before a tap can lead to the right
 * profile.
 */
#include "ui/forms/InquiryDoctorDetailTableViewCell.h"

#include "core/upload/KQOssHelper.h"
#include "core/util/KQUtils.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QUrl>

InquiryDoctorDetailTableViewCell::InquiryDoctorDetailTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 97));
    m_head = new platform::ImageView(contentView());
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setClipsToBounds(true);
    // Centred vertically: (97 − 55) / 2 = 21 above and below the picture.
    m_head->setFrame(QRectF(15, (97 - 55) / 2.0, 55, 55));
    m_name = new platform::Label(contentView());
    m_name->setFont(ThemeFont::ThemeFont17());
    m_name->setTextColor(kqtheme::darkText());
    m_name->setFrame(QRectF(80, 27, 0, 20));
    m_clinicLevel = new platform::Label(contentView());
    m_clinicLevel->setFont(ThemeFont::ThemeFont14());
    m_clinicLevel->setTextColor(kqtheme::midText());
    m_clinicLevel->setFrame(QRectF(90, 30, 80, 14));
    m_hospital = new platform::Label(contentView());
    m_hospital->setFont(ThemeFont::ThemeFont14());
    m_hospital->setTextColor(kqtheme::midText());
    m_hospital->setFrame(QRectF(80, 27 + 20 + 13, W - 95, 14));
    // Created last and as large as the card, the clear button lies over the picture and labels and
    // takes the tap wherever it lands.
    m_button = new platform::Button(contentView());
    m_button->setObjectName(QStringLiteral("doctorCardButton"));
    m_button->setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(m_button, QRectF(0, 0, W, 97));
    QPointer<InquiryDoctorDetailTableViewCell> self(this);
    m_button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->btnAction();
    });
}

void InquiryDoctorDetailTableViewCell::setDoctor(const KQInquiryDoctorDTOModel& doctor) {
    m_doctor = doctor;
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(doctor.headUrl)),
                            platform::ImageView::namedImage(QStringLiteral("doctorPlaceholder")));
    m_name->setText(doctor.name);
    // The name is measured first because the other two frames depend on it. A name 51 wide and 20
    // high puts the title at x = 80 + 51 + 10 = 141 and the hospital at y = 27 + 20 + 13 = 60; a
    // taller name pushes the hospital down.
    m_name->sizeToFit();
    const QRectF name = platform::View::frame(m_name);
    m_name->setFrame(QRectF(80, 27, name.width(), std::max(20.0, name.height())));
    m_clinicLevel->setText(doctor.clinicLevel);
    m_clinicLevel->setFrame(QRectF(80 + name.width() + 10, 30, 80, 14));
    m_hospital->setText(doctor.hospitalName);
    // The width leaves 15 free on the right: 80 + (W − 95) = W − 15.
    m_hospital->setFrame(QRectF(80, platform::View::frame(m_name).bottom() + 13, kqtheme::screenWidth() - 95, 14));
}

void InquiryDoctorDetailTableViewCell::btnAction() {
    // Guards direct calls to this public method, which do not pass through the button's own
    // enabled state.
    if (!m_button->isEnabled()) return;
    m_button->setEnabled(false);
    // The card may be destroyed within that second, so the delayed block holds the button weakly.
    // It is queued before the navigation lookup, so the button comes back even when no controller
    // is found.
    QPointer<platform::Button> button(m_button);
    KQUtils::executeMainQueue([button] {
        if (button) button->setEnabled(true);
    }, 1.0);
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (!nav) return;
    route::push(nav, route::make(DoctorProfileRoute{m_doctor.doctorId}));
}
