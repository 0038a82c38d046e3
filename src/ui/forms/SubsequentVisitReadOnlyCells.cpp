/*
 * Builds the read-only cells of a submitted form: question with answer, medicine, asthma control
 * test and plain text. Each cell measures its texts against the screen width, places its labels
 * from those sizes and then sets its own frame, whose height a list can use for the row. The
 * question and plain text cells are finished by their constructors, while the medicine and test
 * cells are laid out again when their data is set. Taps on the medicine photo and on the test cell
 * lead on to a picture viewer and a detail screen.
 */
#include "ui/forms/SubsequentVisitReadOnlyCells.h"

#include "core/util/KQUtils.h"
#include "core/util/KQViewOwners.h"
#include "core/route/PlanRoutes.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/categories/KQLabels.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace {

double screenW() { return kqtheme::screenWidth(); }

// The fitted size of a text at a width, rounded up to whole points; an empty text takes no room.
QSizeF fitted(const QString& text, double width, const QFont& font) {
    // Returning early gives an empty text neither width nor height, so it adds nothing to the sums
    // the cells build from these sizes.
    if (text.isEmpty()) return {0, 0};
    const QSizeF s = KQUtils::sizeForText(text, width, font);
    return {std::ceil(s.width()), std::ceil(s.height())};
}

platform::Label* roLabel(QWidget* parent, const QFont& font, const QColor& color) {
    auto* l = new platform::Label(parent);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

} // namespace

namespace roform {

// Turns an answer of whatever JSON type into display text. Arrays and objects appear as compact
// JSON, so a list of two strings reads ["a","b"]; null and undefined give an empty string.
QString answerText(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are printed as integers, so 3.0 reads "3" while 2.5 takes the line below.
        // The bound lies just under 2^53, up to which a double holds every integer exactly, and
        // keeps the cast within qint64; 1e16 is therefore printed as "1e+16".
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

// The line belongs to the widget it is added to. It is returned for callers that want to keep hold
// of it; the others ignore the result.
QWidget* addTopSeparator(QWidget* cell) {
    auto* line = new QWidget(cell);
    line->setObjectName(QStringLiteral("topSeparator"));
    platform::View::setBackgroundColor(line, kqtheme::lineGrey());
    platform::View::setFrame(line, QRectF(15, 0, screenW() - 30, 0.5));
    return line;
}

} // namespace roform

// ---- question and answer ----------------------------------------------------------------------

SubsequentVisitSymptomCell::SubsequentVisitSymptomCell(const QString& cellTitle, const QString& cellContent, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent), m_title(cellTitle),
      m_content(cellContent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = screenW();
    roform::addTopSeparator(contentView());
    m_titleLabel = roLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::midText());
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(platform::LineBreakMode::WordWrap);
    m_titleLabel->setText(m_title);
    // Measured with the same font and width limit the label uses; if one changes without the
    // other, the wrapped text no longer matches its frame.
    const QSizeF ts = fitted(m_title, W - 30, ThemeFont::ThemeFont14());
    m_titleLabel->setFrame(QRectF(15, 15, ts.width(), ts.height()));

    m_contentLabel = new KQPasteLabel(contentView());
    m_contentLabel->setFont(ThemeFont::ThemeFont14());
    m_contentLabel->setTextColor(kqtheme::darkText());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setText(m_content);
    const QSizeF cs = fitted(m_content, W - 30, ThemeFont::ThemeFont14());
    const double contentHeight = cs.height() + 5;
    m_contentLabel->setFrame(QRectF(15, 15 + ts.height() + 15, cs.width(), contentHeight));
    // The 45 is three margins of 15: above the title, between the texts and below the answer. With
    // a title 17 high and an answer 34 high, the answer box is 39 high from 47 to 86, and the cell
    // is 17 + 39 + 45 = 101.
    platform::View::setFrame(this, QRectF(0, 0, W, ts.height() + contentHeight + 45));
}

// ---- medicine ---------------------------------------------------------------------------------

SubsequentVisitTakeMedicineCell::SubsequentVisitTakeMedicineCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = screenW();
    // This frame and the label frames below are starting values; setMedicineModel() replaces them
    // once the texts are known.
    platform::View::setFrame(this, QRectF(0, 0, W, 98));
    m_photo = new platform::ImageView(contentView());
    m_photo->setFrame(QRectF(20, 15, 55, 55));
    m_photo->setContentMode(platform::ContentMode::ScaleAspectFill);
    KQUtils::applyCornerAndBorderToView(m_photo);
    platform::addTapGesture(m_photo, [this] { imageClicked(); });
    m_name = roLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText());
    m_name->setNumberOfLines(0);
    m_name->setFrame(QRectF(85, 10, W - 100, 14));
    m_frequency = roLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText());
    m_frequency->setFrame(QRectF(85, 34, W - 100, 14));
    m_date = roLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText());
    m_date->setFrame(QRectF(85, 58, W - 100, 14));
    m_lineView = roform::addTopSeparator(contentView());
}

// Fills the cell and lays it out from top to bottom, each line placed from the bottom of the one
// before. It sets every text and frame that depends on the model, so it can be called again with
// another medicine.
void SubsequentVisitTakeMedicineCell::setMedicineModel(const SubsequentVisitMedicineModel& m) {
    m_model = m;
    const double W = screenW();
    m_name->setText(m.medicineName);
    QString second = m.frequency;
    // Frequency and dose share one line with a space between them; when only one is given it
    // stands alone, without a stray space.
    if (!m.dose.isEmpty()) second = m.frequency.isEmpty() ? m.dose : m.frequency + QLatin1Char(' ') + m.dose;
    m_frequency->setText(second);
    QString date;
    const QString start = SubsequentVisitMedicineModel::dayText(m.startTime);
    const QString end = SubsequentVisitMedicineModel::dayText(m.endTime);
    // With both days known the line shows a range; with one, that day behind its start or end
    // label. With neither the text is empty, but the line still takes up its room.
    if (!start.isEmpty() && !end.isEmpty())
        date = QStringLiteral("%1到%2").arg(start, end);
    else if (!start.isEmpty())
        date = QStringLiteral("开始时间：%1").arg(start);
    else if (!end.isEmpty())
        date = QStringLiteral("结束时间：%1").arg(end);
    m_date->setText(date);

    QRectF name;
    // Without a thumbnail the photo is hidden and the texts move left from 85 to 20, which gives
    // the name more width and perhaps fewer lines.
    if (!m.medPicThumbnailAddress.isEmpty()) {
        platform::View::setHidden(m_photo, false);
        m_photo->setImageWithURL(QUrl(m.medPicThumbnailAddress));
        name = QRectF(85, 10, W - 105, fitted(m.medicineName, W - 100, ThemeFont::ThemeFont14()).height());
    } else {
        platform::View::setHidden(m_photo, true);
        name = QRectF(20, 10, W - 40, fitted(m.medicineName, W - 40, ThemeFont::ThemeFont14()).height());
    }
    m_name->setFrame(name);
    // A one-line label as high as its font's line, centred on its 14-point box: a 14-point box
    // cuts the descenders of a 14-point line.
    const auto oneLine = [](platform::Label* l, const QRectF& box) {
        const double line = std::max(box.height(), double(QFontMetricsF(l->font()).height()));
        l->setFrame(QRectF(box.x(), box.center().y() - line / 2, box.width(), line));
    };
    const QRectF secondLine(name.x(), name.bottom() + 10, W - 100, 14);
    oneLine(m_frequency, secondLine);
    const QRectF dateLine(name.x(), secondLine.bottom() + 10, name.width(), 14);
    oneLine(m_date, dateLine);
    // With a name 17 high the second line runs from 37 to 51, the date from 61 to 75, and the cell
    // is 90 high. Even an empty name gives 73, which still clears the photo's bottom edge at 70.
    platform::View::setFrame(this, QRectF(0, 0, W, dateLine.bottom() + 15));
}

void SubsequentVisitTakeMedicineCell::imageClicked() {
    if (m_model.medPicThumbnailAddress.isEmpty()) return;
    PZPhotoManeger::maneger()->showNetworkPhotoViewer({m_photo}, {m_model.medPicThumbnailAddress}, m_photo);
}

// ---- asthma control test ----------------------------------------------------------------------

SubsequentVisitACTEvaluationCell::SubsequentVisitACTEvaluationCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(kqtheme::rgb(252, 252, 252));
    const double W = screenW();
    platform::View::setFrame(this, QRectF(0, 0, W, 44));
    const QColor ink = kqtheme::rgb(81, 117, 134);
    m_titleLabel = roLabel(contentView(), ThemeFont::ThemeFont15(), ink);
    m_titleLabel->setNumberOfLines(0);
    m_contentLabel = roLabel(contentView(), ThemeFont::ThemeFont15(), ink);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setTextAlignment(Qt::AlignRight);
    m_arrow = new platform::ImageView(contentView());
    m_arrow->setImageNamed(QStringLiteral("moreInfoArrow"));
    // Made after the labels and the arrow so that it lies over them; refreshHeight() stretches it
    // across the whole cell, and a tap anywhere on the row opens the detail.
    m_button = new BlockButton(contentView());
    m_button->setObjectName(QStringLiteral("actDetailButton"));
    QPointer<SubsequentVisitACTEvaluationCell> self(this);
    m_button->setActionBlock([self](platform::Button*) {
        if (self) self->actDetailAction();
    });
    KQUtils::addBottomLineForView(this);
    // Needs all the child views above to exist. While both texts are empty it leaves the cell 30
    // high, in place of the 44 set earlier.
    refreshHeight();
}

// Does not measure anything. The title gets its frame in refreshHeight(), which setCellContent()
// runs, so the title has to be set before the content.
void SubsequentVisitACTEvaluationCell::setCellTitle(const QString& t) {
    m_title = t;
    m_titleLabel->setText(t);
}

void SubsequentVisitACTEvaluationCell::setCellContent(const QString& c) {
    m_content = c;
    m_contentLabel->setText(c);
    refreshHeight();
}

// The height follows the content alone: its fitted height plus 15 above and below. The title and
// the arrow are centred in it. With content 36 high the cell is 66, an 18 high title starts at 24
// and the 14 high arrow at 26.
void SubsequentVisitACTEvaluationCell::refreshHeight() {
    const double W = screenW();
    // Each text wraps at two thirds of the screen less 30, which is 220 on a screen 375 wide.
    const double maxW = W * 2 / 3 - 30;
    const QSizeF ts = fitted(m_title, maxW, ThemeFont::ThemeFont15());
    const QSizeF cs = fitted(m_content, maxW, ThemeFont::ThemeFont15());
    const double h = cs.height() + 30;
    m_titleLabel->setFrame(QRectF(15, (h - ts.height()) / 2, ts.width(), ts.height()));
    // Aligned by its right edge, 20 from the side of the screen; the arrow begins at 17 from it,
    // leaving 3 between them.
    m_contentLabel->setFrame(QRectF(W - 20 - cs.width(), 15, cs.width(), cs.height()));
    m_arrow->setFrame(QRectF(W - 8 - 9, (h - 14) / 2, 9, 14));
    platform::View::setFrame(m_button, QRectF(0, 0, W, h));
    platform::View::setFrame(this, QRectF(0, 0, W, h));
}

// The bounds belong to the lower group: 14 still reads as very severe, 15 to 19 as not controlled,
// and 20 or more as well controlled. The score is not checked against a range, so 0 falls in the
// first group.
QString SubsequentVisitACTEvaluationCell::verdictForScore(qint64 score) {
    if (score <= 14) return QStringLiteral("%1分/哮喘非常严重，没有得到控制，应该尽快就诊").arg(score);
    if (score <= 19) return QStringLiteral("%1分/哮喘未得到控制，提示需要升级治疗以达到理想控制").arg(score);
    return QStringLiteral("%1分/哮喘良好控制").arg(score);
}

void SubsequentVisitACTEvaluationCell::actDetailAction() {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    // Without a navigation controller around the cell, for example before it is placed on a
    // screen, the tap has no effect.
    if (!nav) return;
    route::push(nav, route::make(ACTEvaluationRoute{ACTAnswersRecord::fromJson(m_dict)}));
}

// ---- plain text -------------------------------------------------------------------------------

SubsequentVisitPlainTextCell::SubsequentVisitPlainTextCell(const QString& contentText, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, roform::kFormCellIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = screenW();
    roform::addTopSeparator(contentView());
    m_label = new KQPasteLabel(contentView());
    const QFont font = platform::Font::system(15);
    m_label->setFont(font);
    m_label->setTextColor(QColor::fromRgbF(0.298f, 0.451f, 0.518f));
    m_label->setNumberOfLines(0);
    m_label->setText(contentText);
    const QSizeF s = fitted(contentText, W - 30, font);
    // An empty text still gets a box 14 high, which makes the cell 44; a text 40 high makes it 70.
    const double h = std::max(14.0, s.height());
    m_label->setFrame(QRectF(15, 15, s.width(), h));
    platform::View::setFrame(this, QRectF(0, 0, W, h + 30));
}
