#include "inquiry/InquiryMedicineTableViewCell.h"

#include "core/upload/KQOssHelper.h"
#include "core/util/KQUtils.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

InquiryMedicineTableViewCell::InquiryMedicineTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    headerImageView = new platform::ImageView(contentView());
    headerImageView->setContentMode(platform::ContentMode::ScaleAspectFill);
    medicineNameLabel = new platform::Label(contentView());
    medicineNameLabel->setFont(ThemeFont::ThemeFont15());
    medicineNameLabel->setTextColor(kqtheme::darkText());
    frequncyLabel = new platform::Label(contentView());
    frequncyLabel->setFont(ThemeFont::ThemeFont13());
    frequncyLabel->setTextColor(kqtheme::midText());
    doseLabel = new platform::Label(contentView());
    doseLabel->setFont(ThemeFont::ThemeFont13());
    doseLabel->setTextColor(kqtheme::midText());
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), cellHeight()));
    awakeFromNib();
}

void InquiryMedicineTableViewCell::awakeFromNib() { KQUtils::applyCornerAndBorderToView(headerImageView); }

void InquiryMedicineTableViewCell::setMedicineModel(const SubsequentVisitMedicineModel& m) {
    m_model = m;
    headerImageView->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(m.medPicOriginalAddress)));
    medicineNameLabel->setText(m.medicineName);
    frequncyLabel->setText(m.frequency);
    doseLabel->setText(m.dose);
}

void InquiryMedicineTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double w = width();
    headerImageView->setFrame(QRectF(15, 11, 60, 60));
    medicineNameLabel->setFrame(QRectF(87, 12, w - 102, 20));
    frequncyLabel->setFrame(QRectF(87, 38, w - 102, 16));
    doseLabel->setFrame(QRectF(87, 58, w - 102, 16));
}
