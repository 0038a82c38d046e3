/*
 * Lays out a fixed-height row for a followed doctor and handles its inquiry button. The
 * constructor builds the views once and places those that never move; setDoctor() then runs for
 * every doctor the row shows, keeps a copy, refills the texts and places the name and key word tag
 * by measured text width. A tap goes through inquiryButton() to attentiondoctor::inquire() with
 * that stored copy, so the row must be filled before the button means anything. Colouring the
 * button and starting an inquiry are free functions that need only a button and the doctor's data,
 * not a cell.
 */
#include "doctor/AttentionDoctorTableViewCell.h"

#include "core/upload/KQOssHelper.h"
#include "core/util/KQValidation.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <QUrl>
#include <cmath>

namespace {
// Shared by the constructor and styleInquiryButton(), so a new row and a refilled one show the
// same green.
const QColor kInquiryGreen(38, 177, 125);
constexpr double kAttentionAvatarSize = 60;
// Caps the measured text of the tag, not the tag itself; setDoctor() adds 10 points of padding
// afterwards.
constexpr double kAttentionKeywordMax = 120;
}

AttentionDoctorTableViewCell::AttentionDoctorTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, cellHeight()));
    QWidget* content = contentView();

    m_head = new platform::ImageView(content);
    m_head->setObjectName(QStringLiteral("attentionHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Centred vertically: (78 - 60) / 2 leaves 9 points above and below the avatar.
    m_head->setFrame(QRectF(15, (cellHeight() - kAttentionAvatarSize) / 2, kAttentionAvatarSize, kAttentionAvatarSize));
    KQUtils::applyCornerAndBorderToView(m_head, platform::Color::clear(), 3);
    m_head->setCornerRadius(3);
    m_head->setClipsToBounds(true);
    m_head->show();

    m_name = new platform::Label(content);
    m_name->setObjectName(QStringLiteral("attentionName"));
    m_name->setFont(ThemeFont::ThemeFont15());
    m_name->setTextColor(kqtheme::rgb(51, 51, 51));
    m_name->show();

    m_keyword = new platform::Label(content);
    m_keyword->setObjectName(QStringLiteral("attentionKeyword"));
    m_keyword->setFont(ThemeFont::ThemeFont9());
    m_keyword->setTextColor(Qt::white);
    m_keyword->setBackgroundColor(kqtheme::rgb(250, 134, 57));
    m_keyword->setTextAlignment(Qt::AlignCenter);
    KQUtils::applyCornerAndBorderToView(m_keyword, Qt::white, 2);
    // Hidden until setDoctor() finds a key word; its frame is unknown before the name has been
    // measured.
    m_keyword->hide();

    // 15 + 60 + 9 = 84, the same left edge setDoctor() gets for the name from the avatar's frame.
    // Change the avatar's margin or the gap in both places, or the three text lines no longer
    // align.
    const double textLeft = 15 + kAttentionAvatarSize + 9;
    const double buttonWidth = 70;
    m_profession = new platform::Label(content);
    m_profession->setObjectName(QStringLiteral("attentionProfession"));
    m_profession->setFont(ThemeFont::ThemeFont11());
    m_profession->setTextColor(kqtheme::rgb(153, 153, 153));
    // The width stops 10 points short of the button. On a 375-point screen the label runs from 84
    // to 280 (375 - 84 - 70 - 25 = 196 wide) and the button starts at 290.
    m_profession->setFrame(QRectF(textLeft, 36, W - textLeft - buttonWidth - 25, 14));
    m_profession->show();

    m_hospital = new platform::Label(content);
    m_hospital->setObjectName(QStringLiteral("attentionHospital"));
    m_hospital->setFont(ThemeFont::ThemeFont11());
    m_hospital->setTextColor(kqtheme::rgb(102, 102, 102));
    m_hospital->setFrame(QRectF(textLeft, 53, W - textLeft - buttonWidth - 25, 14));
    m_hospital->show();

    m_inquiry = new platform::Button(content);
    m_inquiry->setObjectName(QStringLiteral("attentionInquiryButton"));
    m_inquiry->setTitle(QStringLiteral("在线问诊"));
    m_inquiry->setTitleFont(ThemeFont::ThemeFont12());
    m_inquiry->setTitleColor(kInquiryGreen);
    m_inquiry->setCornerRadius(3);
    m_inquiry->setBorderWidth(0.5);
    m_inquiry->setBorderColor(kInquiryGreen);
    m_inquiry->setFrame(QRectF(W - 15 - buttonWidth, (cellHeight() - 28) / 2, buttonWidth, 28));
    // The handler holds a QPointer, which turns null when the cell is destroyed, so a late tap
    // does nothing.
    QPointer<AttentionDoctorTableViewCell> self(this);
    m_inquiry->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->inquiryButton(); });
    m_inquiry->show();

    KQUtils::addBottomLineForView(this);
}

// Refills the row. It has to set whatever depends on the doctor, because a reused row still
// carries the previous doctor's values.
void AttentionDoctorTableViewCell::setDoctor(const AttentionDoctorModel& doctor) {
    // The copy is what inquiryButton() hands on later, so the caller's object need not outlive
    // this call.
    m_doctor = doctor;
    const double W = kqtheme::screenWidth();
    m_head->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(doctor.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_name->setText(doctor.name);
    m_profession->setText(doctor.clinicLevel);
    m_hospital->setText(doctor.hospitalName);
    m_inquiry->setTitleFont(ThemeFont::ThemeFont12());

    const double nameLeft = platform::View::frame(m_head).right() + 9;
    const QSizeF nameSize = KQUtils::sizeForText(doctor.name, W, m_name->font());
    // Rounding up keeps a fractional text width from clipping the last character. The height is at
    // least 18, so a short name still fills 13 to 31, above the title line at 36.
    m_name->setFrame(QRectF(nameLeft, 13, std::ceil(nameSize.width()), std::max(18.0, std::ceil(nameSize.height()))));

    // The first of the key words joined by "&&" as a tag after the name.
    const QStringList words = doctor.keyWord.split(QStringLiteral("&&"));
    if (doctor.keyWord.isEmpty() || words.isEmpty()) {
        m_keyword->hide();
    } else if (!words.first().isEmpty()) {
        const QString first = words.first();
        // The cap applies before the padding: a text 40.2 wide gives 41 + 10 = 51, one 200 wide
        // gives 120 + 10 = 130.
        const double width = std::min(kAttentionKeywordMax, std::ceil(KQUtils::sizeForText(first, W, m_keyword->font()).width())) + 10;
        m_keyword->setText(first);
        // Needs the name's frame set above, since the tag starts 5 points after the name's right
        // edge.
        m_keyword->setFrame(QRectF(platform::View::frame(m_name).right() + 5, 18, width, 14));
        m_keyword->show();
    }

    attentiondoctor::styleInquiryButton(m_inquiry, doctor.openInquiry);
}

// Passes the tap on with the doctor last given to setDoctor().
void AttentionDoctorTableViewCell::inquiryButton() {
    attentiondoctor::inquire(m_doctor, m_inquiry);
}

namespace attentiondoctor {

void styleInquiryButton(platform::Button* button, bool openInquiry) {
    // A reused row starts green again; only a doctor without online inquiry greys it.
    const QColor color = openInquiry ? kInquiryGreen : platform::Color::lightGrayColor();
    button->setTitleColor(color);
    button->setBorderColor(color);
    // Replaces the radius of 3 from the constructor, so a filled row has corners of 4.
    button->setCornerRadius(4);
    button->setBorderWidth(0.5);
}

// Checks openInquiry itself, because a greyed button is only recoloured, not disabled, and still
// delivers its taps.
void inquire(const AttentionDoctorModel& doctor, platform::Button* button) {
    if (!doctor.openInquiry) {
        KQUtils::showHudError(QStringLiteral("该医生暂未开启问诊服务"));
        return;
    }
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId(doctor.doctorId, doctor.name), button);
}

} // namespace attentiondoctor
