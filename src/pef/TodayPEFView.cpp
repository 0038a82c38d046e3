/*
 * Lays out and fills the card for today's PEF: two gauges, a hint or tip, and the predicted and
 * highest values. The constructor builds the labels once with placeholder figures, and
 * setDailyPEFList later replaces text, colours and progress from a summary. Positions run from top
 * to bottom, each row placed from the frame of the one above, so a change in the tip's height must
 * be followed by layoutLowerSection. That method also sets the height of the card, which
 * cardHeight reads.
 */
#include "pef/TodayPEFView.h"

#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "core/util/PEFRules.h"
#include "ui/controls/ProgressViews.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>

using platform::Label;
using platform::View::frame;
using platform::View::setFrame;

namespace {
const QColor kGrey(155, 155, 155);
const QColor kHairline(218, 218, 218);

// This form drops the alpha channel, so a translucent colour becomes opaque in the text.
QString css(const QColor& c) { return c.name(QColor::HexRgb); }
// Wraps text in an HTML span with its own font and colour. The text is escaped and substituted
// last, so a percent sign in it, as in the variability figure, cannot be taken for a place marker.
QString span(const QString& text, const QFont& f, const QColor& c) {
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3; color:%4\">%5</span>")
        .arg(f.family())
        .arg(f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF())
        .arg(f.bold() ? QStringLiteral("bold") : QStringLiteral("normal"))
        .arg(css(c))
        .arg(text.toHtmlEscaped());
}

// An empty text leaves the label blank for a later setter. The label is shown explicitly because a
// child added to a parent that is already visible stays hidden otherwise.
Label* makeLabel(QWidget* parent, const QString& name, const QRectF& r, const QFont& f, const QColor& c,
                 const QString& text = {}) {
    auto* l = new Label(parent);
    l->setObjectName(name);
    l->setFont(f);
    l->setTextColor(c);
    l->setTextAlignment(Qt::AlignHCenter);
    l->setFrame(r);
    if (!text.isEmpty()) l->setText(text);
    l->show();
    return l;
}

// The value labels are shorter than their 22- and 24-point text; the text stands centred on the
// label and runs over its top and bottom. A widget cannot draw outside itself, so such a label is
// made taller around the same centre line.
QRectF roomForText(const QRectF& r, double lineHeight = 34) {
    if (r.height() >= lineHeight) return r;
    // A value label at y 31 with height 25 has its centre at 43.5, so it becomes 34 high from y
    // 26.5.
    return QRectF(r.x(), r.center().y() - lineHeight / 2, r.width(), lineHeight);
}

QWidget* makeLine(QWidget* parent, const QRectF& r, const QColor& c) {
    auto* v = new QWidget(parent);
    platform::View::setBackgroundColor(v, c);
    setFrame(v, r);
    v->show();
    return v;
}

CircularProgressView* makeGauge(QWidget* parent, const QRectF& r) {
    auto* g = new CircularProgressView(parent);
    setFrame(g, r);
    g->setShowText(false);
    g->setShowShadow(true);
    g->setRoundedHead(true);
    g->setThicknessRatio(1.0 / 7.0);
    g->show();
    return g;
}
} // namespace

QString TodayPEFView::hintText() { return QStringLiteral("每天早晚测量一次PEF值能更好地了解自己的哮喘控制情况哦!"); }

// Formats the number and unit together, then finds the unit and splits there to style it apart in
// small grey type. Inside a gauge 450 becomes "450L/min" and splits at index 3; elsewhere it is
// "450 L/min", and the space stays with the number's span.
QString TodayPEFView::getAttributedTextWithScore(qint64 score, const QString& unit, const QColor& color, bool inCircular) {
    QString text;
    QFont valueFont, unitFont;
    if (inCircular) {
        text = platform::cformat("%ld%@", score, unit);
        // Four digits need a smaller font to fit the narrow label in the ring: 999 is drawn at 24,
        // 1000 at 22.
        valueFont = ThemeFont::systemFontOfSize(score >= 1000 ? 22 : 24, true);
        unitFont = unit == QStringLiteral("%") ? ThemeFont::ThemeFont11() : ThemeFont::fontWithSize(6);
    } else {
        text = platform::cformat("%ld %@", score, unit);
        valueFont = ThemeFont::fontWithSize(22);
        unitFont = ThemeFont::ThemeFont12();
    }
    // Searching for an empty unit would match at index 0, so it is treated as not found and the
    // whole text gets the value style.
    const qsizetype at = unit.isEmpty() ? -1 : text.indexOf(unit);
    if (at < 0) return span(text, valueFont, color);
    return span(text.left(at), valueFont, color) + span(unit, unitFont, kGrey)
           + span(text.mid(at + unit.size()), valueFont, color);
}

// Scales with the screen width up to a cap: 375 wide gives 18, 320 gives 15.36, and wider screens
// stay at 18. The hint is both measured and drawn with this font, so its height matches its text.
QFont TodayPEFView::controlFont() const { return ThemeFont::fontWithSize(std::min(18.0, m_w * 18.0 / 375.0)); }

TodayPEFView::TodayPEFView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("todayPEFView"));
    // Set before the rest, since controlFont and the positions below are computed from it.
    m_w = kqtheme::screenWidth();
    platform::View::setBackgroundColor(this, Qt::white);
    const QColor green = pef::green();
    // Positions scale from a 375-wide layout while the gauges keep a fixed size of 98. At 375 the
    // left one spans x 55 to 153 and the right one 222 to 320, mirrored about the middle.
    const double top = m_w * 28.0 / 375.0;

    // Left gauge: the last reading.
    m_gauge = makeGauge(this, QRectF(m_w * 104.0 / 375.0 - 49, top, 98, 98));
    m_gauge->setObjectName(QStringLiteral("circularProgressView"));
    // Lines and labels inside a gauge are its children, so their coordinates count from the
    // gauge's corner and not the card's.
    m_line = makeLine(m_gauge, QRectF(19, 62, 60, 0.5), green);
    // The plain font passed here matters little, because the attributed text carries a font in
    // each span.
    m_score = makeLabel(m_gauge, QStringLiteral("scoreLabel"), roomForText(QRectF(14, 31, 70, 25)), font(), green);
    m_score->setAttributedText(getAttributedTextWithScore(0, QStringLiteral("L/min"), green, true));
    makeLabel(m_gauge, QStringLiteral("scoreCaption"), QRectF(14, 20, 70, 10), ThemeFont::ThemeFont8(), kGrey,
              QStringLiteral("最近一次的记录"));
    m_name = makeLabel(m_gauge, QStringLiteral("nameLabel"), QRectF(14, 68.5, 70, 10), ThemeFont::ThemeFont10(), green,
                       QStringLiteral("PEF"));
    // The range label is placed from the gauge's frame, so the gauge must have its frame first.
    const QRectF g1 = frame(m_gauge);
    m_range = makeLabel(this, QStringLiteral("normalRangeLabel"), QRectF(g1.center().x() - 80, g1.bottom() + 12, 160, 20),
                        ThemeFont::ThemeFont12(), kGrey, QStringLiteral("正常范围：500以上"));

    // Right gauge: the day's variability.
    m_gauge2 = makeGauge(this, QRectF(m_w - m_w * 104.0 / 375.0 - 49, top, 98, 98));
    m_gauge2->setObjectName(QStringLiteral("circularProgressView2"));
    m_line2 = makeLine(m_gauge2, QRectF(19, 62, 60, 0.5), green);
    m_score2 = makeLabel(m_gauge2, QStringLiteral("scoreLabel2"), roomForText(QRectF(14, 31, 70, 25)), font(), green);
    m_score2->setAttributedText(getAttributedTextWithScore(0, QStringLiteral("%"), green, true));
    makeLabel(m_gauge2, QStringLiteral("scoreCaption2"), QRectF(14, 20, 70, 10), ThemeFont::ThemeFont8(), kGrey,
              QStringLiteral("每天变化"));
    m_name2 = makeLabel(m_gauge2, QStringLiteral("nameLabel2"), QRectF(14, 68.5, 70, 10), ThemeFont::ThemeFont10(), green,
                        QStringLiteral("日变异率"));
    const QRectF g2 = frame(m_gauge2);
    m_range2 = makeLabel(this, QStringLiteral("normalRangeLabel2"), QRectF(g2.center().x() - 80, g2.bottom() + 12, 160, 20),
                         ThemeFont::ThemeFont12(), kGrey, pef::variabilityNormalRangeText(NimbUser::sharedInstance().age()));
    // Comes after both gauges have their line and name label, which this call recolours through
    // the member pointers.
    setCircularProgressView(m_gauge, green);
    setCircularProgressView(m_gauge2, green);

    // Hint (or the day's tip).
    const double cw = m_w - m_w * 80.0 / 375.0;
    const QString hint = hintText();
    // The height is measured for the same width and font the label uses, so a wrapped hint fits.
    const double ch = KQUtils::sizeForText(hint, cw, controlFont()).height();
    m_control = makeLabel(this, QStringLiteral("controlLabel"), QRectF(m_w * 40.0 / 375.0, frame(m_range).bottom() + 15, cw, ch),
                          controlFont(), green, hint);
    m_control->setNumberOfLines(0);

    // Lower section.
    m_hLine = makeLine(this, QRectF(), kHairline);
    m_vLine = makeLine(this, QRectF(), kHairline);
    // The labels and lines of this section start with empty frames; layoutLowerSection at the end
    // places them all.
    m_predictedTitle = makeLabel(this, QStringLiteral("predictedTitle"), QRectF(), ThemeFont::ThemeFont12(), kGrey,
                                 QStringLiteral("个人预测值"));
    m_highestTitle = makeLabel(this, QStringLiteral("highestTitle"), QRectF(), ThemeFont::ThemeFont12(), kGrey,
                               QStringLiteral("个人最高值"));
    m_predicted = makeLabel(this, QStringLiteral("predictedValueLabel"), QRectF(), font(), green);
    m_highest = makeLabel(this, QStringLiteral("highestValueLabel"), QRectF(), font(), green);
    m_predicted->setAttributedText(getAttributedTextWithScore(0, QStringLiteral("L/min"), green, false));
    m_highest->setAttributedText(getAttributedTextWithScore(0, QStringLiteral("L/min"), green, false));
    layoutLowerSection();
}

void TodayPEFView::layoutLowerSection() {
    const QRectF c = frame(m_control);
    const QRectF h(m_w * 22.0 / 375.0, c.bottom() + 10, m_w - m_w * 44.0 / 375.0, 0.5);
    setFrame(m_hLine, h);
    setFrame(m_vLine, QRectF(m_w / 2, h.bottom() + 14, 0.5, 60));
    const QRectF t1(m_w / 4 - 30, h.bottom() + 16, 60, 12);
    const QRectF t2(m_w * 3 / 4 - 30, t1.y(), 60, 12);
    setFrame(m_predictedTitle, t1);
    setFrame(m_highestTitle, t2);
    // The rectangle is 21 high in the layout; the extra room grows equally up and down, so the
    // text keeps its centre line.
    setFrame(m_predicted, roomForText(QRectF(t1.center().x() - 50, t1.bottom() + 15, 100, 21)));
    setFrame(m_highest, roomForText(QRectF(t2.center().x() - 50, t1.bottom() + 15, 100, 21)));
    setFrame(this, QRectF(0, 0, m_w, c.bottom() + 99));
}

// Read this again after setDailyPEFList, as a longer or shorter tip changes it.
double TodayPEFView::cardHeight() const { return frame(this).height(); }

// Recolours a gauge together with the line and name label that belong to it. A null pointer or a
// gauge other than this card's two is ignored.
void TodayPEFView::setCircularProgressView(CircularProgressView* gauge, const QColor& color) {
    QWidget* line = nullptr;
    Label* name = nullptr;
    if (gauge && gauge == m_gauge) { line = m_line; name = m_name; }
    else if (gauge && gauge == m_gauge2) { line = m_line2; name = m_name2; }
    else return;
    platform::View::setBackgroundColor(line, color);
    name->setTextColor(color);
    auto alpha = [&](double a) { QColor c = color; c.setAlphaF(float(a)); return c; };
    gauge->setProgressTopGradientColor(color);
    // The arc fades from the full colour at the top to half opacity at the bottom, while the four
    // equal shadow colours below give an even, faint ring.
    gauge->setProgressBottomGradientColor(alpha(0.5));
    gauge->setShadowTopStartGradientColor(alpha(0.1));
    gauge->setShadowTopEndGradientColor(alpha(0.1));
    gauge->setShadowBottomStartGradientColor(alpha(0.1));
    gauge->setShadowBottomEndGradientColor(alpha(0.1));
}

// Refreshes the whole card from one summary. The left gauge is full at 80 percent of the predicted
// value: a last reading of 400 against an estimate of 500 gives 400 / 400 = 1.
void TodayPEFView::setDailyPEFList(const DailyPEFList& list) {
    m_list = list;
    const qint64 age = NimbUser::sharedInstance().age();
    // The left gauge takes its colour from the control level, the right one from the variation
    // rate and the user's age, so the two can differ.
    const QColor level = pef::cardLevelColor(list.controlLevel);
    setCircularProgressView(m_gauge, level);
    m_score->setAttributedText(getAttributedTextWithScore(list.lastData, QStringLiteral("L/min"), level, true));

    const QColor variability = pef::variabilityColor(list.pefDailyVariationRate, age);
    const qint64 percent = pef::variabilityPercent(list.pefDailyVariationRate);
    setCircularProgressView(m_gauge2, variability);
    m_score2->setAttributedText(getAttributedTextWithScore(percent, QStringLiteral("%"), variability, true));
    // The hint or tip below both gauges reads in the variability colour.
    m_control->setTextColor(variability);

    // 0 / 0 is undefined (the gauge shows it empty); x / 0 is infinite (a full one).
    m_gauge->setProgress(double(list.lastData) / (0.8 * double(list.estimatePEF)));
    // The gauge takes the raw rate, while its label shows the percentage derived from it.
    m_gauge2->setProgress(list.pefDailyVariationRate);

    m_range->setText(platform::cformat("正常范围：%ld以上", list.normalRange));
    m_predicted->setAttributedText(getAttributedTextWithScore(list.estimatePEF, QStringLiteral("L/min"), pef::green(), false));
    m_highest->setAttributedText(getAttributedTextWithScore(list.bestPEF, QStringLiteral("L/min"), pef::green(), false));

    // The day's tip, or the hint when the day has none: a tip of an earlier summary (a low reading
    // since replaced or deleted) never stays to contradict the figures above it.
    const QString advice = list.tip.isEmpty() ? hintText() : list.tip;
    // The hint is measured and the section laid out again just when the words change. The width is
    // kept, the height follows the new text, and the lower section moves last because it reads the
    // label's new frame; skipping that would let a longer tip run into the values.
    if (m_control->text() != advice) {
        m_control->setText(advice);
        QRectF c = frame(m_control);
        c.setHeight(KQUtils::sizeForText(advice, c.width(), controlFont()).height());
        setFrame(m_control, c);
        layoutLowerSection();
    }
}
