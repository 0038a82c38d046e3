/*
 * Lays out a table row with three value columns and fills them from one predicted PEF. The
 * constructor builds the labels once, and both setters then only rewrite their texts. The JSON
 * setter passes strings on to the text setter, which keeps the raw text and has its leading number
 * parsed before the three figures are formatted. Input without a usable value ends in the dashes
 * instead.
 */
#include "pef/HealthDataEstimatePEFTableViewCell.h"

#include "core/util/PEFRules.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QRegularExpression>
#include <cmath>

HealthDataEstimatePEFTableViewCell::HealthDataEstimatePEFTableViewCell(platform::TableViewCellStyle style,
                                                                       const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(this, QRectF(0, 0, W, kHeight));
    auto* panel = new QWidget(contentView());
    panel->setObjectName(QStringLiteral("panel"));
    platform::View::setBackgroundColor(panel, Qt::white);
    platform::View::setFrame(panel, QRectF(0, 0, W, 70));
    const double cw = (W - 30) / 3;
    const double xs[3] = {15, cw, 2 * cw};
    const QString titles[3] = {QStringLiteral("个人预测值"), QStringLiteral("80%阈值"), QStringLiteral("60%阈值")};
    platform::Label* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* title = new platform::Label(panel);
        title->setObjectName(QStringLiteral("estimateTitle%1").arg(i));
        title->setFont(ThemeFont::ThemeFont12());
        title->setTextColor(kqtheme::darkText());
        title->setTextAlignment(Qt::AlignHCenter);
        title->setText(titles[i]);
        title->setFrame(QRectF(xs[i], 20, cw, 20));
        auto* value = new platform::Label(panel);
        value->setFont(ThemeFont::ThemeFont15());
        value->setTextColor(pef::green());
        value->setTextAlignment(Qt::AlignHCenter);
        value->setFrame(QRectF(xs[i], 40, cw, 30));
        values[i] = value;
    }
    m_value = values[0];
    m_value->setObjectName(QStringLiteral("estimatePEFLabel"));
    m_value08 = values[1];
    m_value08->setObjectName(QStringLiteral("estimatePEFLabel0_8"));
    m_value06 = values[2];
    m_value06->setObjectName(QStringLiteral("estimatePEFLabel0_6"));
}

float HealthDataEstimatePEFTableViewCell::leadingFloat(const QString& text) {
    // The match is anchored at the start and ignores what follows the number: "350.5L/min" gives
    // 350.5, ".5" gives 0.5, and "5e" gives 5 because an exponent needs a digit. "L350" does not
    // match and reads as 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const float v = m.captured(0).toFloat(&ok);   // C decimal point
    return ok ? v : 0;
}

void HealthDataEstimatePEFTableViewCell::showDashes() {
    for (platform::Label* l : {m_value, m_value08, m_value06}) l->setText(QStringLiteral("-"));
}

void HealthDataEstimatePEFTableViewCell::setEstimatePEF(const QString& estimatePEF) {
    // Stored before the checks, so estimatePEF() returns the text as given, even "(null)" while
    // the row shows dashes.
    m_estimatePEF = estimatePEF;
    if (estimatePEF.isEmpty() || estimatePEF == QStringLiteral("(null)")) {
        showDashes();
        return;
    }
    const float v = leadingFloat(estimatePEF);
    if (!std::isfinite(v)) {   // a text too large for a float
        showDashes();
        return;
    }
    m_value->setText(platform::cformat("%.fL/min", double(v)));
    // Both thresholds are taken from the parsed value, not from the rounded text in the first
    // column. For "455" the row reads 455L/min, 364L/min and 273L/min.
    m_value08->setText(platform::cformat("%.fL/min", double(v) * 0.8));
    m_value06->setText(platform::cformat("%.fL/min", double(v) * 0.6));
}

void HealthDataEstimatePEFTableViewCell::setEstimatePEF(const QJsonValue& estimatePEF) {
    if (!estimatePEF.isString()) {
        // A JSON number lands here too, since just strings are accepted. The stored text is
        // emptied so that a reused row does not report its former value.
        m_estimatePEF.clear();
        showDashes();
        return;
    }
    setEstimatePEF(estimatePEF.toString());
}
