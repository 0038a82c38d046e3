/*
 * Lays out the rows of a week report and fills them from day models, symptom counts and feedback.
 * The constructors create the fixed widgets once; a setter later stores the data and refreshes
 * them. In the two chart rows the setter stores its data first and then calls setDataS(), which
 * builds the whole chart description from the stored members. A selection in a chart comes back as
 * an index, is checked against the stored days and leaves the row as that day's date. The text row
 * instead creates one value label and one date label per day on each call.
 */
#include "healthdata/report/WeekReportCells.h"

#include "core/model/Model.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <algorithm>

using platform::View::setFrame;

namespace {

QColor green() { return kqtheme::appGreen(); }
QColor alertRed() { return kqtheme::rgb(237, 96, 47); }

// Gives the three per-day rows the same title, 44 points high. Their charts and strips start at y
// = 44 for that reason, so a change of height here has to be followed there.
platform::Label* titleLabelIn(QWidget* parent) {
    auto* l = new platform::Label(parent);
    l->setObjectName(QStringLiteral("titleLabel"));
    l->setFont(ThemeFont::ThemeFont14());
    l->setTextColor(kqtheme::darkText());
    l->setFrame(QRectF(15, 0, kqtheme::screenWidth() - 30, 44));
    return l;
}

// Holds what the line and bar charts have in common. It leaves hasData, the value axes and the
// data sets to each setDataS(). With the title "PEF值" the text for an empty chart becomes
// "无可用PEF值".
void commonChartSettings(platform::ChartDescription& d, const QString& title) {
    d.noDataText = QStringLiteral("无可用") + title;
    d.backgroundColor = Qt::white;
    d.legendVisible = false;
    d.extraTopOffset = 20;
    d.xAxis.enabled = true;
    d.xAxis.labelsAtBottom = true;
    d.xAxis.drawGridLines = false;
    d.xAxis.drawAxisLine = false;
    d.xAxis.labelFont = ThemeFont::ThemeFont9();
    d.xAxis.labelColor = kqtheme::tabGrey();
}

// Gives one label per model in model order, also for days without a value. Label i therefore
// belongs to x = i, the position both charts give to day i.
QStringList monthDays(const QList<GraphDisplayModel>& models) {
    QStringList out;
    for (const GraphDisplayModel& m : models) out << reportui::monthDay(m.date);
    return out;
}

qint64 integerOf(const QString& s) { return model::leadingInteger(s); }

} // namespace

namespace weekcharts {

// Both comparisons are strict, so a value equal to a limit falls into the lower band. With a
// predicted value of 500 the limits are 400 and 300: 401 gets the first colour, 400 the second and
// 300 the third. With both limits at 0, each positive value gets the first colour.
QColor barColor(double value, float limit80, float limit60) {
    if (value > limit80) return kqtheme::rgb(37, 182, 164);
    if (value > limit60) return kqtheme::rgb(246, 175, 55);
    return kqtheme::rgb(235, 144, 155);
}

// A result of 0 doubles as "no predicted value": setEstimatePEF() tests for exactly 0 and then
// sets both limits to 0.
float predicted(const QString& estimatePEF) {
    if (estimatePEF.isEmpty() || estimatePEF == QLatin1String("(null)")) return 0;
    return float(model::leadingDouble(estimatePEF));
}

} // namespace weekcharts

// ---- Line chart -------------------------------------------------------------------------------

HealthDataGraphTableViewCell::HealthDataGraphTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The height is the title's 44 plus the chart's 127; the three numbers have to change
    // together.
    setFrame(this, QRectF(0, 0, W, 171));
    titleLabel_ = titleLabelIn(contentView());
    chart_ = new platform::ChartView(contentView());
    chart_->setObjectName(QStringLiteral("lineChart"));
    setFrame(chart_, QRectF(20, 44, W - 40, 127));
    // The chart keeps this callback, so it holds the cell through a guarded pointer: a selection
    // reported after the cell is destroyed does nothing instead of calling into freed memory.
    QPointer<HealthDataGraphTableViewCell> self(this);
    chart_->setSelectionCallback([self](int i) { if (self) self->selected(i); });
}

// The title and the models must be stored before setDataS() runs, because it reads them from the
// members; in the other order the chart would show the previous data.
void HealthDataGraphTableViewCell::setTitle(const QString& title, const QList<GraphDisplayModel>& models, float) {
    title_ = title;
    titleLabel_->setText(title);
    models_ = models;
    chart_->setChart(setDataS());
}

platform::ChartDescription HealthDataGraphTableViewCell::setDataS() const {
    platform::ChartDescription d;
    d.kind = platform::ChartDescription::Kind::Line;
    commonChartSettings(d, title_);
    // Depends on the number of days, not on the number of points: a week whose days all have empty
    // values still counts as having data.
    d.hasData = !models_.isEmpty();
    d.leftAxis.enabled = false;
    d.leftAxis.minimum = 0;
    d.rightAxis.enabled = true;
    d.rightAxis.drawLabels = d.rightAxis.drawGridLines = d.rightAxis.drawAxisLine = false;
    d.xAxis.labels = monthDays(models_);
    platform::ChartDataSet set;
    set.label = title_;
    set.color = set.circleColor = set.fillColor = green();
    set.drawFill = true;
    set.fillAlpha = 0.1;
    set.lineWidth = 1;
    set.circleRadius = 4;
    set.circleHoleColor = Qt::white;
    set.valueFont = ThemeFont::ThemeFont11();
    // A day with empty text adds no point but keeps its place on the axis. The values "3", "" and
    // "5" give points at x = 0 and x = 2 under three date labels, and the line runs straight from
    // one to the other.
    for (int i = 0; i < models_.size(); ++i)
        if (!models_[i].graph.isEmpty()) set.entries.append({double(i), double(integerOf(models_[i].graph)), {}, {}});
    d.dataSets = {set};
    return d;
}

// Takes the chart's index as a position in models_. An index outside the list is dropped, and
// nothing happens while no action block is set.
void HealthDataGraphTableViewCell::selected(int index) {
    if (index < 0 || index >= models_.size()) return;
    if (actionBlock_) actionBlock_(models_[index].date);
}

// ---- Bar chart --------------------------------------------------------------------------------

HealthDataPEFTableViewCell::HealthDataPEFTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setFrame(this, QRectF(0, 0, W, 171));
    titleLabel_ = titleLabelIn(contentView());
    chart_ = new platform::ChartView(contentView());
    chart_->setObjectName(QStringLiteral("barChart"));
    setFrame(chart_, QRectF(0, 44, W, 127));
    QPointer<HealthDataPEFTableViewCell> self(this);
    chart_->setSelectionCallback([self](int i) { if (self) self->selected(i); });
}

// Sets the limits before calling setDataS(), which needs them for the bar colours, the limit lines
// and the axis maximum. An estimate of "500" gives limits of 400 and 300.
void HealthDataPEFTableViewCell::setEstimatePEF(const QString& estimatePEF, const QList<GraphDisplayModel>& models) {
    titleLabel_->setText(QStringLiteral("PEF值"));
    models_ = models;
    estimatePEF_ = estimatePEF;
    const float p = weekcharts::predicted(estimatePEF);
    limit80_ = p == 0 ? 0 : float(p * 0.8);
    limit60_ = p == 0 ? 0 : float(p * 0.6);
    chart_->setChart(setDataS());
}

// Builds two bars for each day, the first from graph and the second from maxValue, both at x = the
// day's index. The highest value met on the way decides, together with the 80% limit, how far the
// axis reaches.
platform::ChartDescription HealthDataPEFTableViewCell::setDataS() const {
    platform::ChartDescription d;
    d.kind = platform::ChartDescription::Kind::Bar;
    commonChartSettings(d, QStringLiteral("PEF值"));
    d.hasData = !models_.isEmpty();
    d.rightAxis.enabled = false;
    d.leftAxis.enabled = true;
    d.leftAxis.drawLabels = d.leftAxis.drawGridLines = d.leftAxis.drawAxisLine = false;
    d.leftAxis.forceZeroInRange = false;
    d.leftAxis.limitLinesBehindData = true;
    // The chart spans the cell; its columns stand over the day rows' columns below it, which fill
    // the width between 20-point margins (the limit-line labels sit in the left one).
    const double columns = double(std::max<qsizetype>(models_.size(), 1));
    // Converts the 20-point side margin into axis units, where one unit is one day column. At a
    // width of 375 with seven days a column is 335 / 7, about 47.9 points, so the margin is about
    // 0.42 and the axis runs from -0.92 to 6.92. Counting at least one column keeps the range from
    // shrinking to nothing when the list is empty.
    const double margin = 20 / ((kqtheme::screenWidth() - 40) / columns);
    d.xAxis.minimum = -0.5 - margin;
    d.xAxis.maximum = columns - 0.5 + margin;
    d.xAxis.labels = monthDays(models_);
    d.barGroupSpace = 0.3;
    d.barSpace = 0.05;
    auto limit = [](float value, const QString& label, const QColor& color) {
        platform::ChartLimitLine l;
        l.limit = value;
        l.lineWidth = 1;
        l.label = label;
        l.labelColor = color;
        l.labelPosition = Qt::AlignLeft | Qt::AlignBottom;
        l.labelFont = ThemeFont::systemFontOfSize(10);
        return l;
    };
    // Without a predicted value both limits are 0, so both lines lie on the axis minimum.
    d.leftAxis.limitLines = {limit(limit80_, QStringLiteral("80%"), kqtheme::rgb(246, 175, 55)),
                             limit(limit60_, QStringLiteral("60%"), kqtheme::rgb(235, 144, 155))};
    platform::ChartDataSet first, second;
    // Raised by the bar lambda each time it runs, so it is complete only after the loop; the axis
    // maximum must be worked out after that.
    double top = 0;
    for (int i = 0; i < models_.size(); ++i) {
        const GraphDisplayModel& m = models_[i];
        if (m.graph.isEmpty() && m.maxValue.isEmpty()) continue;   // a day added to fill the week
        // Missing text gives a bar of height 0 in the lowest band's colour. A value of 0 gets no
        // number either, so a bar without height carries no label.
        auto bar = [&](const QString& text) {
            const bool present = !text.isEmpty();
            const double v = present ? double(integerOf(text)) : 0;
            top = std::max(top, v);
            const QColor c = present ? weekcharts::barColor(v, limit80_, limit60_) : kqtheme::rgb(235, 144, 155);
            return platform::ChartEntry{double(i), v, c, v == 0 ? QString() : platform::cformat("%.0f", v)};
        };
        // Each day that is kept adds exactly one entry to both sets, so the two sets stay the same
        // length and their bars stay paired.
        first.entries.append(bar(m.graph));
        // A day whose highest reading is its lowest (a single reading) shows it once: the second
        // bar stays empty, without a label, as for a day without a value.
        const bool same = !m.graph.isEmpty() && !m.maxValue.isEmpty() && integerOf(m.graph) == integerOf(m.maxValue);
        // For "350" and "350" the first bar shows 350 and the second has height 0. For "350" and
        // "420" both are drawn with their own colour and number.
        second.entries.append(same ? platform::ChartEntry{double(i), 0, kqtheme::rgb(235, 144, 155), QString()} : bar(m.maxValue));
    }
    d.leftAxis.minimum = 0;
    // Keeps both the 80% line and the tallest bar inside the chart. With a limit of 400, a top of
    // 350 gives a maximum of 400 and a top of 520 gives 520.
    d.leftAxis.maximum = limit80_ >= top ? double(limit80_) : top;
    // With neither a limit nor a positive value the maximum would equal the minimum of 0 and leave
    // no range to draw in, so the scale is left to the chart.
    if (d.leftAxis.maximum <= 0) d.leftAxis.maximum = platform::ChartAxis::kAuto;
    for (platform::ChartDataSet* s : {&first, &second}) {
        s->valueColor = kqtheme::darkText();
        s->valueFont = ThemeFont::systemFontOfSize(8);
        s->drawCircles = false;
    }
    d.dataSets = {first, second};
    return d;
}

void HealthDataPEFTableViewCell::selected(int index) {
    if (index < 0 || index >= models_.size()) return;
    if (actionBlock_) actionBlock_(models_[index].date);
}

// ---- Day rows ---------------------------------------------------------------------------------

HealthDataTextGraphTableViewCell::HealthDataTextGraphTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The height is the sum of the title's 44, the value strip's 40 and the date strip's 18.
    setFrame(this, QRectF(0, 0, W, 102));
    titleLabel_ = titleLabelIn(contentView());
    graphView_ = new QWidget(contentView());
    graphView_->setObjectName(QStringLiteral("graphView"));
    platform::View::setBackgroundColor(graphView_, Qt::white);
    setFrame(graphView_, QRectF(20, 44, W - 40, 40));
    dateView_ = new QWidget(contentView());
    dateView_->setObjectName(QStringLiteral("dateView"));
    platform::View::setBackgroundColor(dateView_, Qt::white);
    // The date strip has the same left edge and width as the value strip, so column i of one
    // stands under column i of the other.
    setFrame(dateView_, QRectF(20, 84, W - 40, 18));
}

// Gives each day a value label and a date label in columns of equal width. The title also selects
// the behaviour: "PEF日变异率" shows the daily variation rate as a percentage, any other title shows
// the day's graph text as it is.
void HealthDataTextGraphTableViewCell::setTitle(const QString& title, const QList<GraphDisplayModel>& models) {
    const double W = kqtheme::screenWidth();
    titleLabel_->setText(title);
    models_ = models;
    for (QWidget* strip : {graphView_, dateView_})
        for (QObject* child : strip->children())
            if (auto* w = qobject_cast<QWidget*>(child)) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
    if (models.isEmpty()) return;
    // At a width of 375 with seven days a column is 335 / 7, about 47.9 points wide. The bar chart
    // pads its axis to match these columns, so changing the 20-point margins here moves the days
    // out from under their bars.
    const double c = (W - 40) / double(models.size());
    const qint64 age = NimbUser::sharedInstance().age();
    const bool variability = title == QStringLiteral("PEF日变异率");
    for (int i = 0; i < models.size(); ++i) {
        const GraphDisplayModel& m = models[i];
        auto* value = new platform::Label(graphView_);
        value->setObjectName(QStringLiteral("value%1").arg(i));
        value->setFont(ThemeFont::ThemeFont12());
        value->setTextAlignment(Qt::AlignHCenter);
        value->setFrame(QRectF(i * c, 0, c, 40));
        if (variability) {
            // The rate is a fraction kept as text: "0.12" is shown as "12%", "-" stays "-", and an
            // empty rate leaves the label without text.
            const QString& rate = m.pefDailyVariationRate;
            if (rate == QLatin1String("-")) value->setText(QStringLiteral("-"));
            else if (!rate.isEmpty()) value->setText(platform::cformat("%.f", model::leadingDouble(rate) * 100) + QStringLiteral("%"));
            const float r = float(model::leadingDouble(rate));
            // The limit depends on age: 13% below 15 years, 10% from 15 on. A rate of "0.12" is
            // therefore green for a user of 14 and red for one of 15.
            const bool fine = age < 15 ? r < 0.13 : r < 0.10;
            value->setTextColor(fine ? green() : alertRed());
        } else {
            value->setText(m.graph);
            // These values are words, not numbers, so the colour follows from the text: containing
            // "有" or "异常" makes it red, anything else, such as "无", green.
            const bool warn = m.graph.contains(QStringLiteral("有")) || m.graph.contains(QStringLiteral("异常"));
            value->setTextColor(warn ? alertRed() : green());
        }
        // Qt keeps a child hidden when it is added to a parent that is already on screen, so each
        // new label has to be shown explicitly.
        value->show();
        auto* date = new platform::Label(dateView_);
        date->setFont(ThemeFont::ThemeFont10());
        date->setTextColor(kqtheme::tabGrey());
        date->setTextAlignment(Qt::AlignHCenter);
        date->setText(reportui::monthDay(m.date));
        date->setFrame(QRectF(i * c, 0, c, 18));
        date->show();
    }
}

// ---- Symptom counts and feedback --------------------------------------------------------------

SymptomDataModel SymptomDataModel::setValuesForKeys(const QJsonObject& entry, const QString& key) {
    SymptomDataModel m;
    m.key = key;
    model::int64FromJson(entry.value(QStringLiteral("num")), m.num);
    // Must come after the key is set, because the title and icon are looked up by it.
    m.keys();
    return m;
}

// Finds the title and icon by exact comparison with the key. A key that is not in the table
// changes nothing, so a fresh model keeps an empty title and icon.
void SymptomDataModel::keys() {
    static const struct { const char* key; const char* title; const char* icon; } table[] = {
        {"emergency", "急性发作", "healthData_accidentSummary"},
        {"symptomDay", "日间哮喘症状", "healthData_symptomsDay"},
        {"symptomNight", "夜间哮喘症状", "healthData_symptomsNight"},
        {"activityLimit", "活动受限", "healthData_limitedMobility"},
        {"emergencyTokenMedicine", "紧急用药", "healthData_medTakestate"},
        {"emergencyTreatment", "急诊", "healthData_emergent"},
        {"symptom", "哮喘症状", "healthData_symptomsDay"},
    };
    for (const auto& row : table)
        if (key == QLatin1String(row.key)) {
            // The titles are Chinese and need decoding as UTF-8; the icon names are plain ASCII,
            // for which Latin-1 is enough.
            symptom = QString::fromUtf8(row.title);
            iconUrl = QString::fromLatin1(row.icon);
            return;
        }
}

HealthWeekSymTableViewCell::HealthWeekSymTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    // s scales the outer margins from a layout 320 points wide: at 375 the 15-point margin becomes
    // about 17.6. The row height and the question's left edge stay fixed.
    const double W = kqtheme::screenWidth(), s = W / 320;
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setFrame(this, QRectF(0, 0, W, 56));
    iconImageView_ = new platform::ImageView(contentView());
    iconImageView_->setFrame(QRectF(15 * s, 18, 20, 20));
    questionLabel_ = new platform::Label(contentView());
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->setFont(ThemeFont::ThemeFont15());
    questionLabel_->setTextColor(kqtheme::darkText());
    questionLabel_->setFrame(QRectF(48, 0, W / 2 - 48, 56));
    answerLabel_ = new platform::Label(contentView());
    answerLabel_->setObjectName(QStringLiteral("answerLabel"));
    answerLabel_->setFont(ThemeFont::ThemeFont14());
    answerLabel_->setTextColor(green());
    answerLabel_->setTextAlignment(Qt::AlignRight);
    answerLabel_->setFrame(QRectF(W / 2, 0, W / 2 - 15 * s, 56));
    KQUtils::addTopLineForView(contentView(), kqtheme::rgb(225, 227, 227));
}

void HealthWeekSymTableViewCell::setSymptomDataModel(const SymptomDataModel& model) {
    model_ = model;
    questionLabel_->setText(model.symptom);
    answerLabel_->setText(platform::cformat("%ld次", static_cast<long long>(model.num)));
    reportui::setIcon(iconImageView_, model.iconUrl);
}

HealthWeekFeedBackTableViewCell::HealthWeekFeedBackTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setFrame(this, QRectF(0, 0, W, 56));
    contnetLabel_ = new platform::Label(contentView());
    contnetLabel_->setObjectName(QStringLiteral("feedbackContent"));
    contnetLabel_->setFont(ThemeFont::ThemeFont15());
    contnetLabel_->setTextColor(kqtheme::darkText());
    contnetLabel_->setNumberOfLines(0);
    dateLabel_ = new platform::Label(contentView());
    dateLabel_->setObjectName(QStringLiteral("feedbackDate"));
    dateLabel_->setFont(ThemeFont::ThemeFont14());
    dateLabel_->setTextColor(kqtheme::tabGrey());
    dateLabel_->setTextAlignment(Qt::AlignRight);
}

// Places both labels here and not in the constructor, because the date's position and the row's
// height depend on how tall the text is.
void HealthWeekFeedBackTableViewCell::setFeedbackDataModel(const FeedbackDataModel& model) {
    const double W = kqtheme::screenWidth();
    model_ = model;
    contnetLabel_->setText(model.content);
    dateLabel_->setText(model.date);
    // Measured with the label's own font and width; if either differed, the text would be cut off
    // or leave a gap. Empty content counts as height 0.
    const double h = model.content.isEmpty() ? 0 : KQUtils::sizeForText(model.content, W - 30, ThemeFont::ThemeFont15()).height();
    contnetLabel_->setFrame(QRectF(15, 15, W - 30, h));
    dateLabel_->setFrame(QRectF(15, 15 + h, W - 30, 13));
    // The 43 points are 15 above the text, 13 for the date and 15 below it. A text 36 points high
    // gives a row of 79.
    setFrame(this, QRectF(0, 0, W, h + 43));
}
