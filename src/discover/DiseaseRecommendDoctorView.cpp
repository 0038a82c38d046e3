/*
 * Draws the doctors recommended for a disease as a table cell with a row of cards that scrolls
 * sideways. The cell creates one card per doctor and sets its frame; each card then places its own
 * picture, name and clinic level whenever it is resized. A tap anywhere on a card opens that
 * doctor's page.
 */
#include "discover/DiseaseRecommendDoctorView.h"

#include "core/upload/KQOssHelper.h"
#include "core/route/DoctorRoutes.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

// Creates the parts without frames; resizeEvent places them once the card has its size. The card
// keeps its own copy of the doctor, since openDoctor needs the id later.
DiseaseRecommendDoctorView::DiseaseRecommendDoctorView(const RecommendDoctorModel& doctor, QWidget* parent)
    : QWidget(parent), m_doctor(doctor) {
    m_head = new platform::ImageView(this);
    m_head->setObjectName(QStringLiteral("recommendHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(doctor.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_head->show();
    m_name = new platform::Label(this);
    m_name->setText(doctor.doctorName);
    m_name->setFont(ThemeFont::ThemeFont15());
    m_name->setTextColor(QColor(0x66, 0x66, 0x66));
    m_name->setTextAlignment(Qt::AlignHCenter);
    m_name->show();
    m_clinic = new platform::Label(this);
    m_clinic->setText(doctor.clinicLevel);
    m_clinic->setFont(ThemeFont::ThemeFont15());
    m_clinic->setTextColor(QColor(0x99, 0x99, 0x99));
    m_clinic->setTextAlignment(Qt::AlignHCenter);
    m_clinic->show();
    auto* button = new BlockButton(this);
    button->setObjectName(QStringLiteral("recommendDoctorButton"));
    QPointer<DiseaseRecommendDoctorView> self(this);
    button->setActionBlock([self](platform::Button*) { if (self) self->openDoctor(); });
    button->show();
    // The button covers the whole card and must lie on top, or the picture and labels could take
    // the taps meant for it.
    button->raise();
    m_button = button;
}

// The parts are centred on the card's width. At the cell's 90 points the picture starts at x = 15
// and the labels at x = 5; the labels take up 80 to 95 and 100 to 115 in height.
void DiseaseRecommendDoctorView::resizeEvent(QResizeEvent*) {
    const double w = width();
    m_head->setFrame(QRectF((w - 60) / 2, 10, 60, 60));
    m_name->setFrame(QRectF((w - 80) / 2, 80, 80, 15));
    m_clinic->setFrame(QRectF((w - 80) / 2, 100, 80, 15));
    platform::View::setFrame(m_button, QRectF(0, 0, w, height()));
    // Round after each layout.
    KQUtils::applyCornerAndBorderToView(m_head, KQUtils::standardBorderColor(), 30);
    // Half of the picture's 60 points, which makes it a circle; the two numbers have to change
    // together.
    m_head->setCornerRadius(30);
    m_head->setClipsToBounds(true);
}

void DiseaseRecommendDoctorView::openDoctor() {
    // Passes the card as the view the route starts from, and only the doctor's id as data.
    route::open(this, DoctorDetailRoute{m_doctor.doctorId});
}

DiseaseRecommendDoctorCell::DiseaseRecommendDoctorCell(const QList<RecommendDoctorModel>& doctors, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_scroll = new platform::ScrollView(contentView());
    m_scroll->setObjectName(QStringLiteral("recommendDoctorScroll"));
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, 134));
    // Doctors beyond kMaxCards are left out, and an empty list gives a cell without cards.
    const int count = std::min<int>(kMaxCards, int(doctors.size()));
    for (int i = 0; i < count; ++i) {
        auto* card = new DiseaseRecommendDoctorView(doctors.at(i), m_scroll->contentView());
        platform::View::setFrame(card, QRectF(90.0 * i, 0, 90, 134));
        card->show();
        m_cards.append(card);
    }
    // Must match the width of the cards laid out above: 5 cards need 450 points, and a smaller
    // size would leave the last ones out of reach.
    m_scroll->setContentSize(QSizeF(90.0 * count, 134));
    m_scroll->show();
    // The cell sets its own height to that of the scroll view and cards, so the three uses of 134
    // belong together.
    platform::View::setFrame(this, QRectF(0, 0, W, 134));
}
