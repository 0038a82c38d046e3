/*
 * Draws the rows of the day report and two simpler cells, one for a period without data and one
 * for a timeline entry. setRecoryDataDisplayModel() empties the two containers of the report cell,
 * then picks a layout by cellType, viewType and key. The layouts place their labels by hand, add
 * up the height used and end in setCardHeight(), which resizes card and cell together. W is the
 * screen width, and s = W / 320 scales some of the margins. The reportui helpers deal with icons
 * and short dates.
 */
#include "healthdata/report/HealthDataDisplayTableViewCell.h"

#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <iterator>

using platform::View::setFrame;

namespace reportui {

// The row icons the app ships: "healthData_" and the data key (or the symptom kind).
const char* const kReportIcons[] = {
    "healthData_feeling", "healthData_symptomsDay", "healthData_pef", "healthData_medTakestate",
    "healthData_incentives", "healthData_smoke", "healthData_step", "healthData_sport", "healthData_washNose",
    "healthData_breathExercise", "healthData_sleep", "healthData_excretion", "healthData_digestion",
    "healthData_symptomsNight", "healthData_accidentSummary", "healthData_limitedMobility", "healthData_emergent"};

bool isShippedIcon(const QString& name) {
    return std::any_of(std::begin(kReportIcons), std::end(kReportIcons), [&](const char* n) { return name == QLatin1String(n); });
}

bool isServerIcon(const QString& iconUrl) {
    return iconUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           iconUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// An http or https address is loaded as a URL; other text, an empty string included, is taken as
// an image name.
void setIcon(platform::ImageView* view, const QString& iconUrl) {
    if (isServerIcon(iconUrl)) view->setImageWithURL(QUrl(iconUrl));
    else view->setImageNamed(iconUrl);
}

// Longer text is cut to its first ten characters, so a time after the day does not matter. Text
// that is shorter or is no valid date gives an empty string.
QString monthDay(const QString& day) {
    if (day.size() < 10) return {};
    const QDateTime d = KQDateHelper::dateWithString(day.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? KQDateHelper::stringWithDate(d, QStringLiteral("MM/dd")) : QString();
}

} // namespace reportui

namespace {

QColor kDark() { return kqtheme::darkText(); }
QColor kGreen() { return kqtheme::appGreen(); }

platform::Label* makeLabel(QWidget* parent, const QFont& font, const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
    auto* l = new platform::Label(parent);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(align);
    l->show();
    return l;
}

void addSeparator(QWidget* parent, double y, double W) {
    auto* line = new QWidget(parent);
    platform::View::setBackgroundColor(line, kqtheme::rgb(204, 204, 204));
    setFrame(line, QRectF(15, y, W - 30, 0.6));
    line->show();
}

} // namespace

// The first frame is 66 high: a gap of 10 above a card of 56, the height of the heading line
// alone. Both containers start at y = 56 with height 0 and grow downwards when a layout fills
// them.
HealthDataDisplayTableViewCell::HealthDataDisplayTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth(), s = W / 320;
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    setFrame(this, QRectF(0, 0, W, 66));
    backView_ = new QWidget(contentView());
    backView_->setObjectName(QStringLiteral("backView"));
    platform::View::setBackgroundColor(backView_, Qt::white);
    setFrame(backView_, QRectF(0, 10, W, 56));
    iconImageView_ = new platform::ImageView(backView_);
    iconImageView_->setObjectName(QStringLiteral("iconImageView"));
    iconImageView_->setFrame(QRectF(15 * s, 18, 20, 20));
    questionLabel_ = makeLabel(backView_, ThemeFont::ThemeFont15(), kDark());
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->setFrame(QRectF(48, 0, W / 2 - 48, 56));
    answerLabel_ = makeLabel(backView_, ThemeFont::ThemeFont14(), kGreen(), Qt::AlignRight);
    answerLabel_->setObjectName(QStringLiteral("answerLabel"));
    answerLabel_->setFrame(QRectF(W / 2, 0, W / 2 - 15 * s, 56));
    answersView_ = new QWidget(backView_);
    answersView_->setObjectName(QStringLiteral("answersView"));
    subView_ = new QWidget(backView_);
    subView_->setObjectName(QStringLiteral("subView"));
    setFrame(answersView_, QRectF(0, 56, W, 0));
    setFrame(subView_, QRectF(0, 56, W, 0));
}

// deleteLater() leaves the child list unchanged during the loop and frees the widgets later, from
// the event loop. hide() takes them off the screen at once, so old lines do not show among new
// ones.
void HealthDataDisplayTableViewCell::clear(QWidget* container) {
    for (QObject* child : container->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            w->hide();
            w->deleteLater();
        }
}

// h is the height of the card alone. The cell gets 10 more for the gap above it and keeps its
// position: h = 56 gives a cell of 66.
void HealthDataDisplayTableViewCell::setCardHeight(double h) {
    const double W = kqtheme::screenWidth();
    setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, h + 10)));
    setFrame(backView_, QRectF(0, 10, W, h));
}

// Clears what an earlier model left in the labels and containers before it chooses a layout.
// cellType 1 is tested first and shows the value without an icon. After that viewType 2 lists
// readings and 3 lists name and value pairs; otherwise the key "dailyAsthmaSymptomList" gets its
// records, and other keys show plain values.
void HealthDataDisplayTableViewCell::setRecoryDataDisplayModel(const RecoryDataDisplayModel& model) {
    model_ = model;
    questionLabel_->setText(model_.name);
    questionLabel_->show();
    answerLabel_->show();
    answerLabel_->setText(QString());
    answersView_->hide();
    subView_->hide();
    clear(answersView_);
    clear(subView_);
    if (model_.cellType == 1) {
        iconImageView_->hide();
        valueLayout();
        return;
    }
    iconImageView_->show();
    reportui::setIcon(iconImageView_, model_.iconUrl);
    backView_->show();
    if (model_.viewType == 2) PEF();
    else if (model_.viewType == 3) SubView();
    else if (model_.key == QLatin1String("dailyAsthmaSymptomList")) dailyAsthmaSymptomView();
    else valueLayout();
}

void HealthDataDisplayTableViewCell::valueLayout() {
    const double W = kqtheme::screenWidth();
    // split() gives one part even for empty text, so null is tested apart and gives no parts. A
    // null value therefore shows no answer at all, while an empty one shows the unit alone.
    const QStringList parts = model_.value.isNull() ? QStringList() : model_.value.split(QLatin1Char(';'));
    if (parts.size() == 1) {
        answerLabel_->setText(parts.first() + model_.getUnit());
        setCardHeight(56);
        return;
    }
    answerLabel_->hide();
    answersView_->show();
    for (int i = 0; i < parts.size(); ++i) {
        auto* l = makeLabel(answersView_, ThemeFont::ThemeFont14(), kqtheme::tabGrey(), Qt::AlignHCenter);
        l->setBackgroundColor(kqtheme::rgb(247, 250, 250));
        l->setText(parts[i] + model_.getUnit());
        l->setFrame(QRectF((i % 2) * W / 2, (i / 2) * 45, W / 2, 45));
        KQUtils::addTopLineForView(l);
    }
    // The integer division rounds up to whole lines: 5 parts give (5 + 1) / 2 = 3 lines, 135 high,
    // and a card of 191. No parts give 0 and a card of 56.
    const double gridHeight = 45 * ((parts.size() + 1) / 2);
    setFrame(answersView_, QRectF(0, 56, W, gridHeight));
    setCardHeight(56 + gridHeight);
}

// Each reading takes a line of 44 under the heading, so 3 readings make subView_ 132 and the card
// 188 high. Without readings the card stays at 56.
void HealthDataDisplayTableViewCell::PEF() {
    const double W = kqtheme::screenWidth(), s = W / 320;
    const qsizetype n = model_.PEFs.size();
    subView_->show();
    for (qsizetype i = 0; i < n; ++i) {
        const HealthDataPEFModel& r = model_.PEFs[i];
        const double t = 44.0 * double(i);
        auto* time = new platform::Button(subView_);
        time->setTitleFont(ThemeFont::ThemeFont15());
        time->setTitle(r.date);
        time->setTitleColor(kDark());
        time->setContentHorizontalAlignment(Qt::AlignLeft);
        // Has to follow the font and the title, because the fitted width is read straight after
        // it; the extra 10 leaves the text some room.
        time->sizeToFit();
        time->setFrame(QRectF(15 * s + 20, t + 6, time->width() + 10, 30));
        time->show();
        auto* value = new platform::Button(subView_);
        value->setObjectName(QStringLiteral("pefValue%1").arg(i));
        value->setTitleFont(ThemeFont::ThemeFont15());
        value->setTitle(platform::cformat("%ld", static_cast<long long>(r.estimatePEF)) + model_.getUnit());
        value->setTitleColor(kGreen());
        value->setContentHorizontalAlignment(Qt::AlignRight);
        value->sizeToFit();
        const double vw = value->width() + 10;
        // The left edge is worked back from the right margin, so values of different widths end at
        // the same place.
        value->setFrame(QRectF(W - 15 * s - vw, t + 6, vw, 30));
        value->show();
        if (i + 1 < n) addSeparator(subView_, t + 43, W);
    }
    setFrame(subView_, QRectF(0, 56, W, 44.0 * double(n)));
    setCardHeight(56 + 44.0 * double(n));
}

// Uses lines of 44 like PEF(), but splits the width in half between name and value. The row's one
// unit is added to each value.
void HealthDataDisplayTableViewCell::SubView() {
    const double W = kqtheme::screenWidth(), s = W / 320;
    const qsizetype n = model_.subNameAndValues.size();
    subView_->show();
    for (qsizetype i = 0; i < n; ++i) {
        const double t = 44.0 * double(i);
        auto* left = makeLabel(subView_, ThemeFont::ThemeFont15(), kDark());
        left->setText(model_.subNameAndValues[i].key);
        left->setFrame(QRectF(48, t, W / 2 - 48, 44));
        auto* right = makeLabel(subView_, ThemeFont::ThemeFont14(), kGreen(), Qt::AlignRight);
        right->setText(model_.subNameAndValues[i].value + model_.getUnit());
        right->setFrame(QRectF(W / 2, t, W / 2 - 15 * s, 44));
        if (i + 1 < n) addSeparator(subView_, t + 43, W);
    }
    setFrame(subView_, QRectF(0, 56, W, 44.0 * double(n)));
    setCardHeight(56 + 44.0 * double(n));
}

// Adds one caption with its text at y and returns the y below it, where the caller puts the next
// line. The text wraps within W - 125, which leaves 110 on the left and 15 on the right; its
// measured height plus 23 is the line height. Text measured at 18 and placed at y = 44 takes 41
// and returns 85.
double HealthDataDisplayTableViewCell::createLabelAndDetailLabelWithOriginY(double y, const QString& name,
                                                                           const QString& detail) {
    const double W = kqtheme::screenWidth();
    // The colour depends on the caption text, so this string must stay equal to the caption in
    // dailyAsthmaSymptomView().
    const bool attack = name == QStringLiteral("急性发作");
    auto* detailLabel = makeLabel(subView_, ThemeFont::ThemeFont15(), attack ? kGreen() : kDark(), Qt::AlignRight);
    detailLabel->setNumberOfLines(0);
    detailLabel->setText(detail);
    const double h = KQUtils::sizeForText(detail, W - 125, ThemeFont::ThemeFont15()).height() + 23;
    detailLabel->setFrame(QRectF(110, y, W - 125, h));
    auto* caption = makeLabel(subView_, ThemeFont::ThemeFont15(), kqtheme::rgb(104, 104, 104));
    caption->setText(name);
    caption->setFrame(QRectF(15, y, 80, h));
    auto* line = new QWidget(subView_);
    platform::View::setBackgroundColor(line, kqtheme::lineGrey());
    setFrame(line, QRectF(0, y + h - 0.5, W, 0.5));
    line->show();
    return y + h;
}

void HealthDataDisplayTableViewCell::dailyAsthmaSymptomView() {
    const double W = kqtheme::screenWidth();
    subView_->show();
    double y = 0;
    for (const AsthmaSymptomDisplayModel& r : model_.dailyAsthmaSymptomList) {
        auto* band = new QWidget(subView_);
        platform::View::setBackgroundColor(band, kqtheme::rgb(241, 243, 243));
        setFrame(band, QRectF(0, y, W, 44));
        band->show();
        auto* time = makeLabel(band, ThemeFont::ThemeFont15(), kqtheme::rgb(104, 104, 104));
        time->setText(r.time);
        time->setFrame(QRectF(15, 0, W / 2 - 15, 44));
        y += 44;
        // Pairs the fields of the record with their captions in display order. The pointers refer
        // to r and are used only within this turn of the loop. Empty fields add no line, so a
        // record with only a time takes just its band of 44.
        const std::pair<const QString*, const char*> details[] = {
            {&r.symptom, "症状"}, {&r.level, "急性发作"}, {&r.activityLimitSym, "行动受限"}, {&r.emotionSym, "情绪化"},
            {&r.breathRateSym, "呼吸频率"}, {&r.dispose, "处置方式"}, {&r.reason, "原因"}};
        for (const auto& [text, caption] : details)
            if (!text->isEmpty()) y = createLabelAndDetailLabelWithOriginY(y, QString::fromUtf8(caption), *text);
    }
    setFrame(subView_, QRectF(0, 56, W, y));
    setCardHeight(56 + y);
}

void HealthDataDisplayTableViewCell::accidentSummaryView() {
    const double W = kqtheme::screenWidth(), s = W / 320;
    subView_->show();
    clear(subView_);
    double y = 0;
    // Adds one line at y and moves y on. y is captured by reference, so the order of the calls is
    // the order on the screen. With wrap, the text height plus 10 counts, but at least 44: 20
    // gives 44 and 50 gives 60.
    auto row = [&](const QString& caption, const QString& text, bool wrap) {
        auto* left = makeLabel(subView_, ThemeFont::ThemeFont15(), kDark());
        left->setText(caption);
        auto* right = makeLabel(subView_, ThemeFont::ThemeFont14(), kGreen(), Qt::AlignRight);
        right->setNumberOfLines(0);
        right->setText(text);
        const double h = wrap ? std::max(44.0, KQUtils::sizeForText(text, W / 2 - 15 * s, ThemeFont::ThemeFont14()).height() + 10) : 44.0;
        left->setFrame(QRectF(48, y, W / 2 - 48, h));
        right->setFrame(QRectF(W / 2, y, W / 2 - 15 * s, h));
        y += h;
        // y already points below the line, so the separator is set 0.6 higher, inside its bottom
        // edge.
        addSeparator(subView_, y - 0.6, W);
    };
    for (qsizetype i = 0; i < model_.accidentSummarys.size(); ++i) {
        const AccidentSummaryModel& a = model_.accidentSummarys[i];
        auto* band = new QWidget(subView_);
        platform::View::setBackgroundColor(band, kqtheme::rgb(241, 243, 243));
        setFrame(band, QRectF(0, y, W, 44));
        band->show();
        KQUtils::addBottomLineForView(band);
        auto* time = makeLabel(band, ThemeFont::ThemeFont15(), kGreen());
        time->setText(a.time);
        time->setFrame(QRectF(15, 0, W / 2 - 15, 44));
        auto* level = makeLabel(band, ThemeFont::ThemeFont15(), kGreen(), Qt::AlignRight);
        level->setText(a.level);
        level->setFrame(QRectF(W / 2, 0, W / 2 - 15 * s, 44));
        y += 44;
        row(QStringLiteral("峰值仪数据"), platform::cformat("%ldL/min", static_cast<long long>(a.pef)), false);
        row(QStringLiteral("发作时症状"), a.symptoms, true);
        row(QStringLiteral("处置"), a.disposition, true);
    }
    setFrame(subView_, QRectF(0, 56, W, y));
    setCardHeight(56 + y);
}

// Shrinks the cell to height 0 at its present position and hides the card, so that nothing of the
// row is drawn.
void HealthDataDisplayTableViewCell::noData() {
    const double W = kqtheme::screenWidth();
    setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 0)));
    backView_->hide();
}

HealthPlanNoDataTableViewCell::HealthPlanNoDataTableViewCell(platform::TableViewCellStyle style,
                                                             const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setFrame(this, QRectF(0, 0, W, 200));
    auto* picture = new platform::ImageView(contentView());
    picture->setImageNamed(QStringLiteral("search_noresult"));
    // The picture's own size is needed before the layout: it centres the picture, and the text
    // starts 15 below it. A picture 100 high puts the text at 15 + 100 + 15 = 130.
    picture->sizeToFit();
    const QSizeF ps = platform::View::frame(picture).size();
    picture->setFrame(QRectF((W - ps.width()) / 2, 15, ps.width(), ps.height()));
    titleLabel_ = makeLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::tabGrey());
    titleLabel_->setObjectName(QStringLiteral("noDataLabel"));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(QStringLiteral("目前你还没有这段时间的健康管理数据，积极参与哮喘管理吧！看你每一天的进步吧！"));
    // Measured at W - 100 to leave 50 on each side, and with the label's own font, or the lines
    // would break differently from the measured text.
    const QSizeF ts = KQUtils::sizeForText(titleLabel_->text(), W - 100, ThemeFont::ThemeFont14());
    titleLabel_->setFrame(QRectF(50, 15 + ps.height() + 15, ts.width(), ts.height()));
}

// Draws one entry of a timeline: the time on the left, a circle on a vertical line at 70 * s, and
// the title to the right of it.
HealthDayDataTableViewCell::HealthDayDataTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    const double W = kqtheme::screenWidth(), s = W / 320, h = 45 * s;
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setFrame(this, QRectF(0, 0, W, h));
    timeLabel_ = makeLabel(contentView(), ThemeFont::ThemeFont15(), kDark());
    timeLabel_->setFrame(QRectF(15 * s, 0, 55 * s, h));
    auto* circle = new platform::ImageView(contentView());
    circle->setImageNamed(QStringLiteral("healthdata_day_circle"));
    circle->sizeToFit();
    const QSizeF c = platform::View::frame(circle).size();
    circle->setFrame(QRectF(70 * s - c.width() / 2, (h - c.height()) / 2, c.width(), c.height()));
    // Two pieces of line leave the circle free and reach the top and bottom edges, so entries
    // stacked without a gap show one unbroken line. With h = 45 and a circle 15 high, they cover 0
    // to 15 and 30 to 45.
    for (const QRectF& r : {QRectF(70 * s - 0.5, 0, 1, (h - c.height()) / 2), QRectF(70 * s - 0.5, (h + c.height()) / 2, 1, (h - c.height()) / 2)}) {
        auto* line = new QWidget(contentView());
        platform::View::setBackgroundColor(line, kqtheme::rgb(169, 175, 182));
        setFrame(line, r);
    }
    titleLabel_ = makeLabel(contentView(), ThemeFont::ThemeFont13(), kqtheme::rgb(121, 137, 147));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setFrame(QRectF(100 * s, 0, W - 100 * s, h));
    auto* strip = new QWidget(contentView());
    platform::View::setBackgroundColor(strip, kqtheme::rgb(206, 0, 0));
    setFrame(strip, QRectF(W - 5, 0, 5, h));
}

// Only the texts change; the frames were fixed in the constructor, so a wrapped name has to fit
// the height of 45 * s.
void HealthDayDataTableViewCell::setRecoryDataModel(const RecoryDataModel& model) {
    model_ = model;
    timeLabel_->setText(model.recoryDataTime);
    titleLabel_->setText(model.recoryDataName);
}
