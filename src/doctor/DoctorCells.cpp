/*
 * Implements the table cells and the bottom bar of the doctor pages. Constructors create widgets
 * with fixed positions; a setter then copies the doctor or evaluation, fills in the texts and,
 * where the content varies, measures it and resizes the cell to fit. Those setters start from a
 * used cell, so they remove or reset what the previous record left. Taps go through guarded
 * callbacks to methods that push a screen with doctorpage::pushFromView, start a video or begin an
 * inquiry.
 */
#include "doctor/DoctorCells.h"

#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "doctor/DoctorEvaluateViewController.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/CFormat.h"
#include "platform/services/VideoPlayer.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// Equal parts of red, green and blue; n must lie in 0 to 255.
QColor grey(int n) { return QColor(n, n, n); }

// Shows the label at once, since Qt does not show a child that is added to an already visible
// parent. Without a name the object name stays unset.
platform::Label* makeLabel(QWidget* parent, const QFont& font, const QColor& color, const QString& name = {}) {
    auto* l = new platform::Label(parent);
    l->setFont(font);
    l->setTextColor(color);
    if (!name.isEmpty()) l->setObjectName(name);
    l->show();
    return l;
}

// Measures against a limit of 10000 points so that normal text is not wrapped. Rounding up keeps a
// fraction from clipping the last character: 41.2 becomes 42.
double naturalWidth(const QString& text, const QFont& font) {
    return std::ceil(kqtheme::sizeForText(text, 10000, font).width());
}

// Same measurement with the height as well, for labels that are stacked and need both.
QSizeF naturalSize(const QString& text, const QFont& font) {
    const QSizeF s = kqtheme::sizeForText(text, 10000, font);
    return QSizeF(std::ceil(s.width()), std::ceil(s.height()));
}

} // namespace

namespace doctorpage {

// Takes over the screen: it goes to the navigation stack around the view, or is deleted when there
// is none. Callers must not use the pointer afterwards.
void pushFromView(QWidget* view, platform::ViewController* screen) {
    if (!screen) return;
    platform::NavigationController* nav = KQUtils::navigationControllerForView(view);
    if (!nav) {
        // Without a stack nothing would own the screen.
        screen->deleteLater();
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

// The doctor id is set before the push, so the list knows its doctor by the time it is shown.
void openEvaluationList(QWidget* view, const QString& doctorId) {
    auto* list = new DoctorEvaluateViewController(true, true);
    list->setDoctorId(doctorId);
    pushFromView(view, list);
}

} // namespace doctorpage

// ---- EvaluateCell --------------------------------------------------------------------------------

EvaluateCell::EvaluateCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // The constructor places the labels for a text of 40 points; setDoctorEvaluate replaces those
    // frames with measured ones.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    m_head = new platform::ImageView(c);
    m_head->setObjectName(QStringLiteral("evaluateHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setFrame(QRectF(15, 10, 33, 33));
    m_head->show();
    m_name = makeLabel(c, ThemeFont::ThemeFont14(), QColor(62, 68, 70), QStringLiteral("evaluateName"));
    m_name->setFrame(QRectF(57, 20, 150, 14));
    m_content = makeLabel(c, ThemeFont::ThemeFont13(), grey(102), QStringLiteral("evaluateContent"));
    m_content->setNumberOfLines(0);
    m_content->setFrame(QRectF(15, 53, W - 30, 40));
    m_date = makeLabel(c, ThemeFont::ThemeFont12(), grey(153), QStringLiteral("evaluateDate"));
    m_date->setFrame(QRectF(15, 53 + 40 + 10, W - 30, 20));
}

// Lays the row out from the measured text height h: the text starts at 53, the date follows 10
// below it, and the row ends 10 below the date. With h = 32 the date is at 95 and the row is 125
// high.
void EvaluateCell::setDoctorEvaluate(const DoctorEvalute& evaluation) {
    m_evaluation = evaluation;
    const double W = kqtheme::screenWidth();
    // Loads a thumbnail instead of the full picture, with the placeholder image passed along.
    m_head->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(evaluation.headUrl)),
                            kqtheme::imageNamed(QStringLiteral("nimbPlaceholder")));
    m_name->setText(evaluation.nameOrMobile);
    m_date->setText(evaluation.evaluationTime);
    // Trimmed before measuring, so a text of blanks counts as empty and takes no height.
    const QString text = KQUtils::trimString(evaluation.content);
    m_content->setText(text);
    const double h = text.isEmpty() ? 0 : std::ceil(KQUtils::heightForText(text, W - 30, ThemeFont::ThemeFont13()));
    m_content->setFrame(QRectF(15, 53, W - 30, h));
    m_date->setFrame(QRectF(15, 53 + h + 10, W - 30, 20));
    platform::View::setFrame(this, QRectF(0, 0, W, 53 + h + 10 + 20 + 10));
}

// Lets a table learn the height without laying out a cell. Trimming, width, font and rounding must
// stay equal to those in setDoctorEvaluate, otherwise rows overlap or leave gaps.
double EvaluateCell::cellHeightForDoctorEvaluate(const DoctorEvalute& evaluation) {
    // The same rule setDoctorEvaluate lays the row out by: 93 points of fixed parts plus the text.
    const QString text = KQUtils::trimString(evaluation.content);
    const double h = text.isEmpty() ? 0 : std::ceil(KQUtils::heightForText(text, kqtheme::screenWidth() - 30, ThemeFont::ThemeFont13()));
    return h + 93;
}

void EvaluateCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // The picture is 33 points square, so a radius of 16.5 makes it a circle; clipping then cuts
    // the image to that shape.
    KQUtils::applyCornerAndBorderToView(m_head, platform::Color::clear(), 16.5);
    m_head->setCornerRadius(16.5);
    m_head->setClipsToBounds(true);
}

// ---- DoctorIntroduceCell -------------------------------------------------------------------------

DoctorIntroduceCell::DoctorIntroduceCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    m_back = new QWidget(c);
    m_back->setObjectName(QStringLiteral("introduceBack"));
    platform::View::setBackgroundColor(m_back, platform::Color::whiteColor());
    // Starts 10 points down, so the clear cell shows a gap above the white panel.
    platform::View::setFrame(m_back, QRectF(0, 10, W, 105));
    KQUtils::addTopLineForView(m_back);
    m_back->show();
    m_title = makeLabel(c, ThemeFont::ThemeFont14(), kqtheme::appGreen(), QStringLiteral("introduceTitle"));
    m_title->setText(QStringLiteral("医生简介"));
    m_title->setFrame(QRectF(15, 30, 70, 14));
    m_vcr = new QWidget(c);
    m_vcr->setObjectName(QStringLiteral("vcrView"));
    // The width is 57 for the button, 1 for the gap and 15 for the icon, set 15 points from the
    // right edge.
    platform::View::setFrame(m_vcr, QRectF(W - 15 - 73, 30, 73, 15));
    auto* play = new BlockButton(m_vcr);
    play->setObjectName(QStringLiteral("vcrButton"));
    play->setTitle(QStringLiteral("视频介绍"));
    play->setTitleFont(ThemeFont::ThemeFont14());
    play->setTitleColor(grey(51));
    play->setFrame(QRectF(0, 0, 57, 15));
    QPointer<DoctorIntroduceCell> self(this);
    play->setActionBlock([self](platform::Button*) { if (self) self->playVideo(); });
    play->show();
    auto* icon = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("vcrPlayIcon")), m_vcr);
    icon->setContentMode(platform::ContentMode::Center);
    icon->setFrame(QRectF(58, 0, 15, 15));
    icon->show();
    m_vcr->show();
    auto* line = new QWidget(c);
    platform::View::setBackgroundColor(line, grey(218));
    platform::View::setFrame(line, QRectF(15, 54, W - 30, 0.5));
    line->show();
    m_introduce = makeLabel(c, ThemeFont::ThemeFont14(), grey(102), QStringLiteral("introduceText"));
    m_introduce->setNumberOfLines(0);
    m_introduce->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    // Stays hidden until setDoctor has a text and a frame for it.
    m_introduce->hide();
}

// Writes the trimmed drLabel back into the caller's doctor, which is why the parameter is not
// const. The cell keeps its own copy for the detail screen and the video.
void DoctorIntroduceCell::setDoctor(Doctor& doctor) {
    const double W = kqtheme::screenWidth();
    // Tags are created per doctor, so those of the previous one have to go before new ones are
    // placed.
    for (platform::Label* tag : m_tags) delete tag;
    m_tags.clear();
    // Offers the video link only for a doctor with a video address, so playVideo is not reached by
    // a tap without one.
    m_vcr->setVisible(!doctor.vcrUrl.isEmpty());
    doctor.drLabel = KQUtils::trimString(doctor.drLabel);
    m_doctor = doctor;
    // Top of the introduction when there are no tags; with tags it moves down to 104, below the
    // tag row.
    double start = 65;
    double height = this->height();
    if (!doctor.drLabel.isEmpty()) {
        double x = 15;
        // Each space-separated word becomes one tag, padded by 20 points and followed by a gap of
        // 15. A word 42 points wide gives a 62-point tag, and the next one starts at 15 + 62 + 15
        // = 92.
        for (const QString& piece : doctor.drLabel.split(QLatin1Char(' '))) {
            auto* tag = makeLabel(contentView(), ThemeFont::ThemeFont14(), grey(153), QStringLiteral("drLabelTag"));
            tag->setText(piece);
            tag->setTextAlignment(Qt::AlignHCenter);
            tag->setBackgroundColor(grey(218));
            KQUtils::applyCornerAndBorderToView(tag);
            const double w = naturalWidth(piece, ThemeFont::ThemeFont14()) + 20;
            tag->setFrame(QRectF(x, 65, w, 30));
            x += w + 15;
            m_tags.append(tag);
        }
        // Height for tags without an introduction: the row starts at 65, is 30 high and has 20
        // points below it.
        height = 115;
        start = 104;
    }
    if (!doctor.introduce.isEmpty()) {
        m_introduce->setText(doctor.introduce);
        const double textHeight = std::ceil(KQUtils::sizeForText(doctor.introduce, W - 30, ThemeFont::ThemeFont14()).height());
        // Caps the text at 63 points, and the label's truncation mode marks the cut. The full text
        // is left to the screen that setSelected opens.
        m_introduce->setFrame(QRectF(15, start, W - 30, std::min(textHeight, 63.0)));
        m_introduce->show();
        // With tags and a text of 90 points this gives 104 + 63 + 20 = 187; without tags, a text
        // of 40 gives 65 + 40 + 20 = 125.
        height = start + std::min(textHeight, 63.0) + 20;
    } else {
        m_introduce->hide();
    }
    if (!doctor.drLabel.isEmpty() || !doctor.introduce.isEmpty()) {
        platform::View::setFrame(this, QRectF(0, 0, W, height));
        // The panel begins 10 points down, so it is 10 shorter than the cell and both end at the
        // same edge.
        platform::View::setFrame(m_back, QRectF(0, 10, W, height - 10));
    }
}

// Opens the introduction screen on selection. Deselecting comes through the same method and must
// not push a second one, hence the early return.
void DoctorIntroduceCell::setSelected(bool selected, bool animated) {
    platform::TableViewCell::setSelected(selected, animated);
    if (!selected) return;
    auto* screen = new DoctorIntrudutionViewController();
    screen->setDoctor(m_doctor);
    doctorpage::pushFromView(this, screen);
}

void DoctorIntroduceCell::playVideo() {
    platform::VideoPlayer::play(QUrl(m_doctor.vcrUrl), window());
}

// ---- DoctorDiscountPackageTableViewCell ----------------------------------------------------------

QJsonArray DoctorDiscountPackageTableViewCell::packages() {
    auto item = [](const char* name, const char* price) {
        return QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("price"), QString::fromUtf8(price)}};
    };
    return QJsonArray{
        QJsonObject{{QStringLiteral("title"), QStringLiteral("组合一")}, {QStringLiteral("sum"), QStringLiteral("199")},
                    {QStringLiteral("list"), QJsonArray{item("医生咨询5次", "100"), item("健康计划", "199")}}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("组合二")}, {QStringLiteral("sum"), QStringLiteral("599")},
                    {QStringLiteral("list"), QJsonArray{item("医生咨询5次", "100"), item("健康计划", "199"),
                                                        item("健康计划", "199"), item("健康计划", "199")}}},
    };
}

DoctorDiscountPackageTableViewCell::DoctorDiscountPackageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // The constructor draws the heading alone. m_pack stays without frame and content until
    // setDoctor fills it.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    m_back = new QWidget(c);
    platform::View::setBackgroundColor(m_back, platform::Color::whiteColor());
    platform::View::setFrame(m_back, QRectF(0, 10, W, 60));
    KQUtils::addTopLineForView(m_back);
    m_back->show();
    m_title = makeLabel(c, ThemeFont::ThemeFont14(), grey(51), QStringLiteral("packageTitle"));
    m_title->setText(QStringLiteral("优惠包"));
    m_title->setFrame(QRectF(15, 30, 70, 14));
    auto* line = new QWidget(c);
    platform::View::setBackgroundColor(line, grey(218));
    platform::View::setFrame(line, QRectF(15, 54, W - 30, 0.5));
    line->show();
    m_pack = new QWidget(c);
    m_pack->setObjectName(QStringLiteral("packView"));
    m_pack->show();
}

// Picks the radios out of the children by type and by the tags from 100 upward that setDoctor
// assigns, so the boxes and labels beside them are left out.
QList<platform::Button*> DoctorDiscountPackageTableViewCell::radioButtons() const {
    QList<platform::Button*> out;
    for (QObject* o : m_pack->children())
        if (auto* b = qobject_cast<platform::Button*>(o); b && b->tag() >= 100) out.append(b);
    return out;
}

// Rebuilds the packages and lays them out as a flow of boxes and signs that wraps at the right
// margin. Positions are relative to m_pack. A package with a title 18 high at y = 15 that needs no
// wrap has its boxes at 48 to 103, and the next package starts at 118.
void DoctorDiscountPackageTableViewCell::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    const double W = kqtheme::screenWidth();
    const double limit = W - 15;
    for (QObject* o : m_pack->children())
        if (auto* w = qobject_cast<QWidget*>(o)) delete w;
    // The old radio was a child of m_pack and is gone, so the pointer must not survive into the
    // next selectButtonAction.
    m_selected = nullptr;
    const QColor green = kqtheme::appGreen();
    const double packTop = 44 + 10;
    double y = 15;
    double bottom = 0;   // the lowest edge of anything placed, totals included
    const QJsonArray list = packages();
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject package = list.at(i).toObject();
        auto* title = makeLabel(m_pack, ThemeFont::ThemeFont15(), grey(51));
        title->setText(package.value(QStringLiteral("title")).toString());
        const QSizeF ts = naturalSize(title->text(), ThemeFont::ThemeFont15());
        title->setFrame(QRectF(15, y, ts.width(), ts.height()));
        bottom = std::max(bottom, y + ts.height());
        auto* radio = new BlockButton(m_pack);
        radio->setImage(kqtheme::imageNamed(QStringLiteral("sym_select_blue")));
        radio->setImage(kqtheme::imageNamed(QStringLiteral("sym_select_orange")), platform::ControlState::Selected);
        // The tag carries the package index, offset by 100, which radioButtons relies on.
        radio->setTag(100 + i);
        radio->setObjectName(QStringLiteral("packageRadio%1").arg(i));
        QPointer<DoctorDiscountPackageTableViewCell> self(this);
        radio->setActionBlock([self](platform::Button* sender) { if (self) self->selectButtonAction(sender); });
        // Sizes the button to its image first, because the next line needs its width to align it
        // to the right margin.
        radio->sizeToFit();
        radio->setFrame(QRectF(W - radio->width() - 15, y, radio->width(), radio->height()));
        radio->show();
        // The first package starts selected, so there is a selection before any tap.
        if (i == 0) {
            m_selected = radio;
            radio->setSelected(true);
        }
        const QJsonArray services = package.value(QStringLiteral("list")).toArray();
        double x = 15;
        double r = y + ts.height() + 15;
        for (int j = 0; j < services.size(); ++j) {
            const QJsonObject s = services.at(j).toObject();
            auto* box = new QWidget(m_pack);
            box->setObjectName(QStringLiteral("serviceBox"));
            auto* name = makeLabel(box, ThemeFont::ThemeFont14(), green);
            name->setText(s.value(QStringLiteral("name")).toString());
            name->setTextAlignment(Qt::AlignHCenter);
            auto* price = makeLabel(box, ThemeFont::ThemeFont14(), green);
            price->setText(s.value(QStringLiteral("price")).toString());
            price->setTextAlignment(Qt::AlignHCenter);
            const QSizeF ns = naturalSize(name->text(), ThemeFont::ThemeFont14());
            const QSizeF ps = naturalSize(price->text(), ThemeFont::ThemeFont14());
            // The wider of name and price decides, plus 10 points of room on either side.
            const double bw = std::max(ns.width(), ps.width()) + 20;
            // Moves to a new row when the box would cross the margin; 60 is the box height of 55
            // plus a gap of 5. At a width of 375 the limit is 360, so a 90-point box at x = 290
            // would end at 380 and wraps to x = 15.
            if (x + bw > limit) { r += 60; x = 15; }
            platform::View::setFrame(box, QRectF(x, r, bw, 55));
            name->setFrame(QRectF(0, 5, bw, ns.height()));
            price->setFrame(QRectF(0, 5 + ns.height() + 5, bw, ps.height()));
            KQUtils::applyCornerAndBorderToView(box, green, 5);
            box->show();
            bottom = std::max(bottom, r + 55);
            // The last service is followed by "=" and the sum, the others by "+".
            const bool last = j == services.size() - 1;
            auto* sep = makeLabel(m_pack, ThemeFont::ThemeFont14(), green, QStringLiteral("packageJoin"));
            sep->setText(last ? QStringLiteral("=") : QStringLiteral("+"));
            sep->setTextAlignment(Qt::AlignHCenter);
            double sx = x + bw;
            // A sign is tested on its own, so it can open a new row, and the next box then
            // continues behind it.
            if (sx + 20 > limit) { r += 60; sx = 15; }
            sep->setFrame(QRectF(sx, r, 20, 55));
            bottom = std::max(bottom, r + 55);
            x = sx + 20;
            // The sum is placed in the same pass so that it continues from the position of the "="
            // sign.
            if (last) {
                auto* sum = makeLabel(m_pack, ThemeFont::ThemeFont18(), QColor(206, 0, 0), QStringLiteral("packageSum"));
                sum->setText(package.value(QStringLiteral("sum")).toString());
                sum->setTextAlignment(Qt::AlignHCenter);
                const double sw = naturalWidth(sum->text(), ThemeFont::ThemeFont18());
                double tx = x;
                if (tx + sw + 20 > limit) { r += 60; tx = 15; }
                sum->setFrame(QRectF(tx, r, sw + 20, 55));
                // A total that wraps onto a row of its own still lies inside the cell.
                bottom = std::max(bottom, r + 55);
                x = tx + sw + 20;
            }
        }
        // Starts the next package below the lowest edge reached so far, wrapped rows included.
        y = bottom + 15;
    }
    platform::View::setFrame(m_pack, QRectF(0, packTop, W, bottom));
    // Adds the heading above the packages and a margin of 10 below, so the cell grows with the
    // number of rows.
    const double height = packTop + bottom + 10;
    platform::View::setFrame(m_back, QRectF(0, 10, W, height - 10));
    platform::View::setFrame(this, QRectF(0, 0, W, height));
}

// Keeps exactly one radio selected: the old one is cleared before the new one is set, and tapping
// the current one changes nothing.
void DoctorDiscountPackageTableViewCell::selectButtonAction(platform::Button* sender) {
    if (!sender || sender == m_selected) return;
    if (m_selected) m_selected->setSelected(false);
    m_selected = sender;
    sender->setSelected(true);
}

// ---- DoctorNoticeCell ----------------------------------------------------------------------------

DoctorNoticeCell::DoctorNoticeCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // Creates the three lines without text or position; layoutSubviews gives them their frames.
    m_titleLabel = makeLabel(contentView(), ThemeFont::ThemeFont14(), Qt::black, QStringLiteral("noticeTitle"));
    m_detailLabel = makeLabel(contentView(), ThemeFont::ThemeFont13(), grey(153), QStringLiteral("noticeDetail"));
    m_notice = makeLabel(contentView(), ThemeFont::ThemeFont13(), grey(102), QStringLiteral("doctorNotice"));
}

// Uses the cell's own width, not the screen's, so the lines follow a resize. They lie at 12 to 28,
// 32 to 46 and 50 to 64.
void DoctorNoticeCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = width();
    m_titleLabel->setFrame(QRectF(15, 12, W - 30, 16));
    m_detailLabel->setFrame(QRectF(15, 32, W - 30, 14));
    m_notice->setFrame(QRectF(15, 50, W - 30, 14));
}

// ---- DoctorDetailBottomView ----------------------------------------------------------------------

DoctorDetailBottomView::DoctorDetailBottomView(QWidget* parent) : QWidget(parent) {
    platform::View::setBackgroundColor(this, platform::Color::whiteColor());
    KQUtils::addBottomAndTopLineForView(this, grey(218));
    m_button = new platform::Button(this);
    m_button->setObjectName(QStringLiteral("createInquiryButton"));
    m_button->setTitleFont(ThemeFont::ThemeFont16());
    m_button->setTitleColor(Qt::white);
    m_button->setCornerRadius(4);
    m_button->setTitle(QStringLiteral("发起问诊"));
    QPointer<DoctorDetailBottomView> self(this);
    m_button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->inquiryButton(b); });
    m_button->show();
    // Last in the constructor because a size change leads to resizeEvent, which uses m_button.
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), viewHeight()));
}

void DoctorDetailBottomView::resizeEvent(QResizeEvent*) {
    // Keeps margins of 15 at the sides and 8 above and below at whatever size the bar gets.
    m_button->setFrame(QRectF(15, 8, width() - 30, height() - 16));
}

// Derives the button's title, colour and enabled state from the doctor's service prices. The first
// inquiry entry decides and the rest are not looked at.
void DoctorDetailBottomView::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    // Restores the plain title first, so the price of an earlier doctor does not remain.
    m_button->setTitle(QStringLiteral("发起问诊"));
    for (const QJsonObject& entry : doctor.doctorMainServicePrices) {
        // The key is tested before the class is read, so an entry without serviceClass is never
        // taken for an inquiry service.
        if (!entry.contains(QStringLiteral("serviceClass")) || doctorservice::serviceClassOf(entry) != DoctorServiceClass::kInquiry)
            continue;
        double price = 0;
        model::doubleFromJson(entry.value(QStringLiteral("price")), price);
        // Drops the fraction: 19.9 is shown as 19. A price of 0.5 becomes 0, which keeps the plain
        // title but still enables the button.
        const qint64 yuan = model::clampToInt64(std::trunc(price));
        if (yuan > 0) m_button->setTitle(QStringLiteral("发起问诊(%1元)").arg(yuan));
        m_button->setEnabled(true);
        m_button->setBackgroundColor(kqtheme::appGreen());
        return;
    }
    // Reached when no inquiry entry was found, so this doctor cannot be asked and the button turns
    // grey.
    m_button->setEnabled(false);
    m_button->setBackgroundColor(platform::Color::grayColor());
}

void DoctorDetailBottomView::inquiryButton(platform::Button* sender) {
    KQInquiryHelper::createInquiryWithDoctor(m_doctor, sender);
}

// ---- SimpleEvaluateView --------------------------------------------------------------------------

SimpleEvaluateView::SimpleEvaluateView(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // Lays out a row of fixed height: count and rate on top, then one evaluation, then the link to
    // the full list.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    QWidget* c = contentView();
    m_number = makeLabel(c, ThemeFont::ThemeFont14(), grey(51), QStringLiteral("evaluateNumber"));
    m_number->setFrame(QRectF(15, 15, 131, 15));
    m_rate = makeLabel(c, ThemeFont::ThemeFont14(), QColor(255, 133, 1), QStringLiteral("goodEvaluateRate"));
    m_rate->setTextAlignment(Qt::AlignRight);
    m_rate->setFrame(QRectF(W - 115, 15, 100, 15));
    m_level = makeLabel(c, ThemeFont::ThemeFont13(), Qt::white, QStringLiteral("levelLabel"));
    m_level->setTextAlignment(Qt::AlignHCenter);
    m_level->setFrame(QRectF(15, 46, 36, 15));
    m_name = makeLabel(c, ThemeFont::ThemeFont14(), QColor(62, 68, 70), QStringLiteral("nameOrMobile"));
    m_name->setFrame(QRectF(62, 46, 156, 16));
    m_content = makeLabel(c, ThemeFont::ThemeFont13(), grey(102), QStringLiteral("evaluateSummary"));
    // The text keeps 15 points to both edges of the row.
    m_content->setFrame(QRectF(15, 72, W - 30, 31));
    // Two lines at most, because the row does not grow with the text.
    m_content->setNumberOfLines(2);
    m_content->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    m_more = new platform::Button(c);
    m_more->setObjectName(QStringLiteral("moreEvaluations"));
    m_more->setTitle(QStringLiteral("更多评价"));
    m_more->setTitleColor(QColor(95, 100, 110));
    m_more->setTitleFont(ThemeFont::ThemeFont14());
    // Ends at 117 + 35 = 152, which is the row height set below.
    m_more->setFrame(QRectF(15, 117, W - 30, 35));
    KQUtils::addTopLineForView(m_more);
    QPointer<SimpleEvaluateView> self(this);
    m_more->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->allEvaluateButton(); });
    m_more->show();
    platform::View::setFrame(this, QRectF(0, 0, W, 152));
}

double SimpleEvaluateView::shownPraiseRate(const Doctor& doctor) {
    // The server sends 0 both for "no evaluations yet" and for "no good ones": only the first reads 100.
    if (doctor.praiseRate == 0 && doctor.evaluationNum == 0) return 100;
    // With evaluations present a rate of 0 is a real result and is shown as 0.
    return doctor.praiseRate;
}

// Shows the totals and the first evaluation as a sample.
void SimpleEvaluateView::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    m_number->setText(QStringLiteral("用户评价(%1)").arg(doctor.evaluationNum));
    // One decimal, and the doubled percent sign prints a single one: a rate of 97.5 ends in
    // "97.5%".
    m_rate->setText(platform::cformat("好评率%.1f%%", shownPraiseRate(doctor)));
    if (doctor.evaluations.isEmpty()) return;
    const DoctorEvalute& first = doctor.evaluations.first();
    m_name->setText(first.nameOrMobile);
    m_content->setText(first.content);
    // Levels 0, 1 and 2 stand for good, middling and poor, each with its own badge colour.
    switch (first.evaluationLevel) {
    case 0: m_level->setText(QStringLiteral("好评")); m_level->setBackgroundColor(QColor(255, 102, 51)); break;
    case 1: m_level->setText(QStringLiteral("中评")); m_level->setBackgroundColor(QColor(253, 127, 40)); break;
    case 2: m_level->setText(QStringLiteral("差评")); m_level->setBackgroundColor(QColor(253, 172, 40)); break;
    default: break;
    }
}

void SimpleEvaluateView::allEvaluateButton() {
    doctorpage::openEvaluationList(this, m_doctor.doctorId);
}

// ---- DoctorDetailInfoView ------------------------------------------------------------------------

DoctorDetailInfoView::DoctorDetailInfoView(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    const double W = kqtheme::screenWidth();
    m_head = new platform::ImageView(c);
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setFrame(QRectF(15, 10, 60, 60));
    m_head->show();
    m_name = makeLabel(c, ThemeFont::ThemeFont14(), grey(51), QStringLiteral("docName"));
    m_name->setFrame(QRectF(85, 14, 80, 16));
    m_title = makeLabel(c, ThemeFont::ThemeFont11(), kqtheme::appGreen(), QStringLiteral("docTitle"));
    m_title->setFrame(QRectF(85, 36, W - 100, 13));
    m_workPlace = makeLabel(c, ThemeFont::ThemeFont11(), grey(51), QStringLiteral("docWorkPlace"));
    m_workPlace->setFrame(QRectF(85, 54, W - 100, 13));
    m_tag = makeLabel(c, ThemeFont::ThemeFont11(), Qt::white, QStringLiteral("docKeywordTag"));
    m_tag->setBackgroundColor(QColor(249, 129, 60));
    m_tag->setTextAlignment(Qt::AlignHCenter);
    // Hidden until setDoctor finds a keyword to show.
    m_tag->hide();
    platform::View::setFrame(this, QRectF(0, 0, W, viewHeight()));
}

// Fits the name label to its text so that the keyword badge can sit directly behind it, and fills
// the other lines.
void DoctorDetailInfoView::setDoctor(const Doctor& doctor) {
    m_doctor = doctor;
    const double W = kqtheme::screenWidth();
    m_name->setText(doctor.doctorName);
    const QRectF nf = platform::View::frame(m_name);
    const double nameWidth = std::ceil(kqtheme::sizeForText(doctor.doctorName, W, ThemeFont::ThemeFont14()).width());
    m_name->setFrame(QRectF(nf.x(), nf.y(), nameWidth, nf.height()));
    // Joins the two parts with two spaces; trimming removes them again when either part is empty.
    m_title->setText(KQUtils::trimString(doctor.clinicLevel + QStringLiteral("  ") + doctor.otherLevel));
    m_workPlace->setText(KQUtils::trimString(doctor.hospitalName + QStringLiteral("  ") + doctor.deptname));
    m_head->setImageWithURL(QUrl(doctor.headUrl), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    KQUtils::applyCornerAndBorderToView(m_head);
    // Hides the badge left from an earlier doctor before returning.
    if (doctor.keyWord.isEmpty()) {
        m_tag->hide();
        return;
    }
    const QString badge = doctor.firstKeyWord();
    m_tag->setText(badge);
    const QSizeF s = kqtheme::sizeForText(badge, W, ThemeFont::ThemeFont11());
    const double right = nf.x() + nameWidth;
    // Limits the badge so that it ends 20 points before the right edge at the latest. At a width
    // of 375 with a name 42 wide, right is 127: a text of 50 gives a badge of 60 from 137 to 197,
    // and the widest possible is 218, ending at 355.
    const double width = std::min(std::ceil(s.width()), W - right - 40) + 10;
    m_tag->setFrame(QRectF(right + 10, nf.y(), width, std::min(std::ceil(s.height()), 14.0)));
    KQUtils::applyCornerAndBorderToView(m_tag, m_tag->textColor(), 3);
    m_tag->show();
}
