/*
 * Draws a band of three equal service buttons and decides from a doctor's data which of them can
 * be tapped. Each button is an item stacking an icon, a name and a state line; the band fills
 * these through the item's show(). setDoctor first puts the three items into the gray, disabled
 * state and then lights up those whose service is in the doctor's price list. A tap goes from the
 * item to the block set by the page, with the item's tag telling which service was meant.
 */
#include "doctor/DoctorInquiryServiceView.h"

#include "core/session/NimbUser.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <algorithm>

namespace {
// Gray serves name and state alike while a button is disabled; an enabled one has a dark name and
// a green state line.
const QColor kOff(204, 204, 204);
const QColor kOnName(51, 51, 51);
const QColor kOnState(38, 177, 125);
}

// The icon and both labels let mouse events through, so a tap on them reaches the button itself.
// Without that attribute the children would take the press and the button would only react between
// them.
DoctorInquiryServiceItemView::DoctorInquiryServiceItemView(QWidget* parent) : platform::Button(parent) {
    m_icon = new platform::ImageView(this);
    m_icon->setContentMode(platform::ContentMode::Center);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->QWidget::show();
    m_name = new platform::Label(this);
    m_name->setFont(ThemeFont::ThemeFont14());
    m_name->setTextColor(kOff);
    m_name->setTextAlignment(Qt::AlignHCenter);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->QWidget::show();
    m_state = new platform::Label(this);
    m_state->setFont(ThemeFont::ThemeFont11());
    m_state->setTextColor(kOff);
    m_state->setTextAlignment(Qt::AlignHCenter);
    m_state->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_state->QWidget::show();
}

// The children are placed again on each resize, because the width is not known in the constructor.
// At a width of 125 the icon starts at (125 - 25) / 2 = 50; the state line ends at 49 + 14 = 63,
// just inside the item's height of 64.
void DoctorInquiryServiceItemView::resizeEvent(QResizeEvent* e) {
    platform::Button::resizeEvent(e);
    const double w = width();
    m_icon->setFrame(QRectF((w - 25) / 2, 0, 25, 25));
    m_name->setFrame(QRectF(0, 30, w, 14));
    m_state->setFrame(QRectF(0, 49, w, 14));
}

void DoctorInquiryServiceItemView::show(const QString& icon, const QString& name, const QColor& nameColor,
                                        const QString& state, const QColor& stateColor, bool enabled) {
    m_iconName = icon;
    m_icon->setImage(kqtheme::imageNamed(icon));
    m_name->setText(name);
    m_name->setTextColor(nameColor);
    m_state->setText(state);
    m_state->setTextColor(stateColor);
    setEnabled(enabled);
}

DoctorInquiryServiceView::DoctorInquiryServiceView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    platform::View::setFrame(this, frame);
    platform::View::setBackgroundColor(this, platform::Color::whiteColor());
    const double W = kqtheme::screenWidth();
    QPointer<DoctorInquiryServiceView> self(this);
    auto make = [&](int tag, double x, const char* name) {
        auto* item = new DoctorInquiryServiceItemView(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setTag(tag);
        item->setFrame(QRectF(x, 16, W / 3, 64));   // room for the state line under the name
        // m_select is read at the moment of the tap, so the page may set or replace its block
        // after the band is built. Without a block the tap does nothing.
        item->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) {
            if (self && self->m_select) self->m_select(b, b->tag());
        });
        // The item's own six-argument show() hides the inherited one, so the base class has to be
        // named here.
        item->QWidget::show();
        return item;
    };
    m_plan = make(0, 0, "healthPlanService");
    m_inquiry = make(1, W / 3, "inquiryService");
    m_offline = make(2, 2 * W / 3, "offlineService");
    KQUtils::addRightLineForView(m_inquiry, QColor(218, 218, 218));
    KQUtils::addRightLineForView(m_offline, QColor(218, 218, 218));
    // Starts from a blank doctor so that the buttons have their texts before the page knows the
    // real one. It must follow the three make() calls, since setDoctor writes to the items.
    setDoctor(Doctor{});
}

// Everything is reset first because the same band can be given another doctor; a service missing
// from the new list must not keep the look of the previous one.
void DoctorInquiryServiceView::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    m_plan->show(QStringLiteral("detailServiceHealthPlanGray"), QStringLiteral("加入康复计划"), kOff, QStringLiteral("暂时停诊"), kOff, false);
    m_inquiry->show(QStringLiteral("detailServiceInquiryGray"), QStringLiteral("在线咨询"), kOff, QStringLiteral("暂时停诊"), kOff, false);
    m_offline->show(QStringLiteral("detailServiceOfflineInquiryGray"), QStringLiteral("优质就医"), kOff, QStringLiteral("暂时停诊"), kOff, false);
    const QList<QJsonObject>& services = doctor.doctorMainServicePrices;
    if (services.isEmpty()) return;
    if (doctorservice::serviceWithClass(DoctorServiceClass::kInquiry, services)) {
        m_inquiry->show(QStringLiteral("detailServiceInquiry"), QStringLiteral("在线咨询"), kOnName,
                        doctor.doingSingleInquiry ? QStringLiteral("正在进行") : QStringLiteral("已开启"), kOnState, true);
    }
    if (doctorservice::serviceWithClass(DoctorServiceClass::kOutpatient, services)) {
        m_offline->show(QStringLiteral("detailServiceOfflineInquiry"), QStringLiteral("优质就医"), kOnName,
                        doctor.doingOutpatient ? QStringLiteral("正在进行") : QStringLiteral("已开启"), kOnState, true);
    }
    if (doctorservice::serviceWithClass(DoctorServiceClass::kPlanA, services)
        || doctorservice::serviceWithClass(DoctorServiceClass::kPlanB, services)) {
        // Offering the plan is not enough: the user's age must also suit the doctor's type, or the
        // button stays gray with a different state text.
        if (doctorservice::ageAllowsDoctorPlan(NimbUser::sharedInstance().age(), doctor.drType)) {
            m_plan->show(QStringLiteral("detailServiceHealthPlan"), QStringLiteral("加入康复计划"), kOnName,
                         QStringLiteral("已开启"), kOnState, true);
        } else {
            m_plan->show(QStringLiteral("detailServiceHealthPlanGray"), QStringLiteral("加入康复计划"), kOff,
                         QStringLiteral("不可购买"), kOff, false);
        }
        // A plan already in progress wins over the age check. With a refused age and type 2 the
        // button is first set gray and then enabled again here. This counts only while plan A or
        // plan B is in the price list.
        if (doctor.doingRehabilitationServiceType == 2) {
            m_plan->show(QStringLiteral("detailServiceHealthPlan"), QStringLiteral("加入康复计划"), kOnName,
                         QStringLiteral("正在进行"), kOnState, true);
        }
    }
}

// Fades the icons alone; names and state lines stay as they are. Values outside 0 to 1 are
// clamped, so 1.4 gives a fully opaque icon.
void DoctorInquiryServiceView::setViewPercent(double percent) {
    for (DoctorInquiryServiceItemView* item : {m_plan, m_inquiry, m_offline})
        platform::View::setAlpha(item->topImageView(), std::clamp(percent, 0.0, 1.0));
}
