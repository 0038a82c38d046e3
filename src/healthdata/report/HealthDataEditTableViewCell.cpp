#include "healthdata/report/HealthDataEditTableViewCell.h"

#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

HealthDataEditTableViewCell::HealthDataEditTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth(), s = W / 320;
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(this, QRectF(0, 0, W, 66));
    backView_ = new QWidget(contentView());
    platform::View::setBackgroundColor(backView_, Qt::white);
    platform::View::setFrame(backView_, QRectF(0, 10, W, 56));
    iconImageView_ = new platform::ImageView(backView_);
    iconImageView_->setFrame(QRectF(15 * s, 18, 20, 20));
    rightImageView_ = new platform::ImageView(backView_);
    rightImageView_->setObjectName(QStringLiteral("arrow"));
    rightImageView_->setImageNamed(QStringLiteral("moreInfoArrow"));
    rightImageView_->sizeToFit();
    const QSizeF a = platform::View::frame(rightImageView_).size();
    rightImageView_->setFrame(QRectF(W - 15 - a.width(), 28 - a.height() / 2, a.width(), a.height()));
    questionLabel_ = new platform::Label(backView_);
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->setFont(ThemeFont::ThemeFont15());
    questionLabel_->setTextColor(kqtheme::darkText());
    questionLabel_->setFrame(QRectF(48, 0, W / 2 - 48, 56));
    answerLabel_ = new platform::Label(backView_);
    answerLabel_->setObjectName(QStringLiteral("answerLabel"));
    answerLabel_->setFont(ThemeFont::ThemeFont14());
    answerLabel_->setTextColor(kqtheme::appGreen());
    answerLabel_->setTextAlignment(Qt::AlignRight);
    answerLabel_->setFrame(QRectF(W / 2, 0, W / 2 - 15 * s - 8, 56));
}

void HealthDataEditTableViewCell::setEditModel(const RecoryDataDisplayModel& model) {
    const double W = kqtheme::screenWidth();
    model_ = model;
    questionLabel_->setText(model_.name);
    answerLabel_->setText(model_.value);
    rightImageView_->setVisible(model_.editType != 0);
    if (model_.cellType == 1) {
        iconImageView_->hide();
        platform::View::setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 56)));
        platform::View::setFrame(backView_, QRectF(0, 0, W, 56));
        return;
    }
    iconImageView_->show();
    reportui::setIcon(iconImageView_, model_.iconUrl);
    platform::View::setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 66)));
    platform::View::setFrame(backView_, QRectF(0, 10, W, 56));
}
