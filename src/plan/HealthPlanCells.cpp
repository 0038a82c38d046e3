/*
 * Builds two table cells whose parts are placed by hand, from the screen width and measured text.
 * The paragraph cell grows with the text given to setContent. In the doctor cell each setter
 * stores its value and ends in layoutRow, directly or through refreshPrice, which places the whole
 * row afresh. The setters can therefore be called in any order and repeated when a cell is reused.
 */
#include "plan/HealthPlanCells.h"

#include "core/upload/KQOssHelper.h"
#include "core/util/KQSearchableDoctors.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <algorithm>

// ---- a titled paragraph of the plan's detail ----

HealthPlanDetailTableViewCell::HealthPlanDetailTableViewCell(const QString& imageName, const QString& title, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("HealthPlanDetailTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(QColor(241, 243, 243));
    const double W = kqtheme::screenWidth();
    m_icon = new platform::ImageView(contentView());
    m_icon->setImageNamed(imageName);
    const QPixmap icon = platform::ImageView::namedImage(imageName);
    // A pixmap's size is in device pixels, so it is divided by the pixel ratio: 60 pixels at ratio
    // 2 take 30 units. A missing image counts as zero size, and the title moves left into its
    // place.
    const QSizeF iconSize = icon.isNull() ? QSizeF(0, 0) : QSizeF(icon.size()) / icon.devicePixelRatio();
    // Margins scale with a 320-wide layout: 15 stays 15 at width 320 and becomes about 17.6 at
    // 375.
    const QRectF iconFrame(W * 15 / 320, W * 16 / 320, iconSize.width(), iconSize.height());
    platform::View::setFrame(m_icon, iconFrame);
    m_title = new platform::Label(contentView());
    m_title->setFont(ThemeFont::fontWithSize(17));
    m_title->setTextColor(QColor(51, 51, 51));
    m_title->setText(title);
    m_title->sizeToFit();
    // Uses the label's own width and height, so sizeToFit must have run first.
    m_title->setFrame(QRectF(iconFrame.right() + 10, iconFrame.top() - 3, m_title->width(), m_title->height()));
    m_content = new platform::Label(contentView());
    m_content->setObjectName(QStringLiteral("planDetailParagraph"));
    m_content->setProperty("tag", 100);
    m_content->setFont(ThemeFont::fontWithSize(15));
    m_content->setTextColor(QColor(121, 137, 147));
    m_content->setNumberOfLines(0);
    // Height 0 until setContent measures a text.
    m_content->setFrame(QRectF(W * 15 / 320, platform::View::frame(m_title).bottom() + 10, W - W * 30 / 320, 0));
    platform::View::setFrame(this, QRectF(0, 0, W, m_height));
}

// Measures the text at the paragraph's width, 290 on a 320-wide screen, and sizes both label and
// cell from it. The font size here must equal the one given to m_content in the constructor, or
// the text is cut off or leaves a gap.
void HealthPlanDetailTableViewCell::setContent(const QString& content) {
    m_text = content;
    const double W = kqtheme::screenWidth();
    const double width = W - W * 30 / 320;
    const double h = KQUtils::sizeForText(content, width, ThemeFont::fontWithSize(15)).height();
    m_content->setText(content);
    const QRectF f = platform::View::frame(m_content);
    m_content->setFrame(QRectF(f.x(), f.y(), width, h));
    // The 55 covers what lies outside the paragraph: a text 40 high makes the cell 95.
    m_height = h + 55;
    platform::View::setFrame(this, QRectF(0, 0, W, m_height));
}

// ---- a doctor with the service's price ----

namespace {
const QColor kDoctorGrey(102, 102, 102);
} // namespace

HealthPlanDoctorTableViewCell::HealthPlanDoctorTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 116));
    QWidget* c = contentView();
    m_head = new platform::ImageView(c);
    platform::View::setFrame(m_head, QRectF(15, 15, 60, 60));
    auto label = [c](double size, const QColor& color) {
        auto* l = new platform::Label(c);
        l->setFont(ThemeFont::fontWithSize(size));
        l->setTextColor(color);
        return l;
    };
    m_name = label(17, QColor(51, 51, 51));
    m_level = label(14, kDoctorGrey);
    m_typeBack = new platform::RoundedView(c);
    m_typeBack->setBackgroundColor(kqtheme::appGreen());
    m_typeBack->setCornerRadius(4);
    m_typeBack->hide();
    m_type = new platform::Label(m_typeBack);
    m_type->setFont(ThemeFont::fontWithSize(13));
    m_type->setTextColor(Qt::white);
    m_type->setText(QStringLiteral("儿科"));
    m_type->setTextAlignment(Qt::AlignCenter);
    // The same 35 by 15 is given to m_typeBack in layoutRow; change both together, or the text no
    // longer fills its tag.
    m_type->setFrame(QRectF(0, 0, 35, 15));
    m_keyWord = label(14, QColor(153, 153, 153));
    m_hospital = label(14, kDoctorGrey);
    m_price = label(14, kDoctorGrey);
    m_line = new QWidget(c);
    platform::View::setBackgroundColor(m_line, QColor(218, 218, 218));
    KQUtils::addBottomLineForView(this);
    // Has to stay last: it runs layoutRow, which uses every label created above.
    refreshPrice();
}

QWidget* HealthPlanDoctorTableViewCell::doctorTypeTag() const { return m_typeBack; }

// Must agree with the positions in layoutRow. With a keyword the price line ends at 102 of 116,
// without one at 83 of 100. Being static, it gives the height before any cell exists.
double HealthPlanDoctorTableViewCell::cellHeightForDoctor(const Doctor& doctor) { return doctor.keyWord.isEmpty() ? 100 : 116; }

// The format has no decimals, so the price is rounded to a whole number: 99.6 shows as 100.
QString HealthPlanDoctorTableViewCell::priceText(double price, bool coins) {
    return coins ? QStringLiteral("价格:") + platform::cformat("%.f", price) + QStringLiteral(" 科思币")
                 : QStringLiteral("价格:￥ ") + platform::cformat("%.f", price);
}

void HealthPlanDoctorTableViewCell::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(doctor.headUrl)),
                            platform::ImageView::namedImage(QStringLiteral("doctorPlaceholder")));
    // A doctor without an id is still displayed but is not passed on as a searchable item.
    if (!doctor.doctorId.isEmpty()) KQUtils::createSearchableDoctorItems(QList<Doctor>{doctor});
    layoutRow();
}

void HealthPlanDoctorTableViewCell::setAsthmaGuarderIntroModel(const AsthmaGuarderIntroModel& intro) {
    m_priceValue = intro.discountPrice;
    refreshPrice();
}

void HealthPlanDoctorTableViewCell::setPayKSB(bool coins) {
    m_payKSB = coins;
    refreshPrice();
}

void HealthPlanDoctorTableViewCell::refreshPrice() {
    // Both wordings from priceText start with the same two characters, and the mid(2) below
    // depends on that length.
    const QString text = priceText(m_priceValue, m_payKSB);
    // Everything after "价格" (the colon included) is green.
    m_price->setAttributedText(KQUtils::setTextColor(kqtheme::appGreen(), text.mid(2), text).toHtml());
    // The plain text is kept because the label holds HTML; it must be set before layoutRow, which
    // measures it for the price's width.
    m_priceText = text;
    layoutRow();
}

void HealthPlanDoctorTableViewCell::layoutRow() {
    const double W = kqtheme::screenWidth();
    const bool keyWord = !m_doctor.keyWord.isEmpty();
    // Text starts at 89, right of the head image. The W - 105 used for the lines below leaves 16
    // free at the right edge: 215 wide on a 320 screen.
    const double x = 15 + 60 + 14;
    const double nameW = KQUtils::sizeForText(m_doctor.doctorName, W, m_name->font()).width();
    m_name->setText(m_doctor.doctorName);
    m_name->setFrame(QRectF(x, keyWord ? 20 : 23, nameW, 17));
    m_level->setText(m_doctor.clinicLevel);
    // The title gets what the name leaves over: with W 320 and a name 100 wide, 110 remain. The
    // lower bound of 0 keeps a very long name from producing a negative width.
    const double levelW = KQUtils::sizeForText(m_doctor.clinicLevel, std::max(0.0, W - 105 - nameW - 5), m_level->font()).width();
    m_level->setFrame(QRectF(x + nameW + 5, keyWord ? 21 : 24, levelW, 14));
    m_level->setVisible(!m_doctor.clinicLevel.isEmpty());
    // The children's tag stands beside the name and the clinical title.
    platform::View::setFrame(m_typeBack, QRectF(platform::View::frame(m_level).right() + 10, keyWord ? 21 : 24, 35, 15));
    m_typeBack->setVisible(m_doctor.drType == 1);
    // From here y carries the top of the next line. With a keyword the hospital starts at 66 (20 +
    // 17 + 7 + 14 + 8), without one at 47 (23 + 17 + 7).
    double y = platform::View::frame(m_name).bottom();
    if (keyWord) {
        // Only the part before the first "&&" is shown: "a&&b" gives "a", and a keyword without
        // the separator is shown whole.
        const QString first = m_doctor.keyWord.section(QStringLiteral("&&"), 0, 0);
        m_keyWord->setText(first);
        m_keyWord->setFrame(QRectF(x, y + 7, KQUtils::sizeForText(first, W - 105, m_keyWord->font()).width(), 14));
        y = platform::View::frame(m_keyWord).bottom() + 8;
    } else {
        y += 7;
    }
    // Without a keyword the label still holds the previous doctor's text and frame, so it has to
    // be hidden when the cell is reused.
    m_keyWord->setVisible(keyWord);
    m_hospital->setText(m_doctor.hospitalName);
    m_hospital->setFrame(QRectF(x, y, KQUtils::sizeForText(m_doctor.hospitalName, W - 105, m_hospital->font()).width(), 14));
    const QString price = m_priceText;
    m_price->setFrame(QRectF(x, y + 14 + 8, KQUtils::sizeForText(price, W - 105, m_price->font()).width(), 14));
    const double h = cellHeightForDoctor(m_doctor);
    platform::View::setFrame(m_line, QRectF(15, h - 0.5, W - 30, 0.5));
    platform::View::setFrame(this, QRectF(0, 0, W, h));
}
