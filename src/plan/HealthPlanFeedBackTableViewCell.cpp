#include "plan/HealthPlanFeedBackTableViewCell.h"

#include "core/util/KQViewHelpers.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <cmath>

namespace {
const QColor kBand(232, 236, 236);
const QColor kTextGrey(104, 104, 104);

QWidget* band(QWidget* parent, const QRectF& r, const QColor& c) {
    auto* w = new QWidget(parent);
    platform::View::setBackgroundColor(w, c);
    platform::View::setFrame(w, r);
    w->show();
    return w;
}

platform::Label* label(QWidget* parent, const QString& text, const QFont& font, const QColor& color, const QRectF& r,
                       Qt::Alignment align = Qt::AlignLeft, int lines = 1) {
    auto* l = new platform::Label(parent);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(align);
    l->setNumberOfLines(lines);
    l->setFrame(r);
    l->show();
    return l;
}

double textHeight(const QString& text, double width, const QFont& font) {
    if (text.isEmpty()) return 0;
    return std::ceil(KQUtils::sizeForText(text, width, font).height()) + 30;
}

void clearContent(QWidget* content) {
    const auto children = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) { w->hide(); w->deleteLater(); }
}
} // namespace

HealthPlanFeedBackTableViewCell::HealthPlanFeedBackTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
}

void HealthPlanFeedBackTableViewCell::setFeedBackModel(const std::optional<FeedBackModel>& model) {
    m_model = model;
    if (!m_model) { m_height = 0; return; }
    const FeedBackModel& m = *m_model;
    const double W = kqtheme::screenWidth();
    QWidget* content = contentView();
    clearContent(content);
    m_rows.clear();

    m_notice = feedback::noticeText(m.planDefineType, m.date, m.assessmentTime, true);
    const QFont noticeFont = ThemeFont::fontWithSize(12);
    const double noticeH = std::ceil(KQUtils::sizeForText(m_notice, W - 30, noticeFont).height()) + 20;
    QWidget* top = band(content, QRectF(0, 0, W, noticeH), kBand);
    auto* notice = label(top, m_notice, noticeFont, kqtheme::appGreen(), QRectF(15, 0, W - 30, noticeH), Qt::AlignLeft, 0);
    notice->setObjectName(QStringLiteral("feedbackNotice"));
    double y = noticeH;

    auto valueRow = [&](const QString& title, const feedback::CodeText& v) {
        band(content, QRectF(0, y, W, 5), kBand);
        label(content, title, ThemeFont::ThemeFont14(), kqtheme::darkText(), QRectF(15, y + 5, W / 2 - 15, 40));
        label(content, v.text, ThemeFont::ThemeFont14(), v.color, QRectF(W / 2, y + 5, W / 2 - 20, 40), Qt::AlignRight);
        m_rows.append({title, v.text, v.color, false, 0});
        y += 45;
    };
    auto textRow = [&](const QString& title, const QString& text) {
        band(content, QRectF(0, y, W, 5), kBand);
        label(content, title, ThemeFont::ThemeFont14(), kqtheme::darkText(), QRectF(15, y + 5, W / 2 - 15, 40));
        const double h = textHeight(text, W - 30, ThemeFont::ThemeFont14());
        auto* l = label(content, text, ThemeFont::ThemeFont14(), kTextGrey, QRectF(15, y + 45, W - 30, h), Qt::AlignLeft, 0);
        band(l, QRectF(0, 0, W - 30, 0.5), kqtheme::lineGrey());
        m_rows.append({title, text, kTextGrey, true, h});
        y += 45 + h;
    };

    using feedback::CodeList;
    if (!m.control.isNull()) valueRow(QStringLiteral("控制情况"), feedback::codeText(CodeList::Control, m.control));
    if (!m.clinicSeverity.isNull())
        valueRow(QStringLiteral("临床严重程度"), feedback::codeText(CodeList::ClinicSeverity, m.clinicSeverity));
    if (!m.medicationAdvises.isNull()) textRow(QStringLiteral("用药建议"), m.medicationAdvises);
    if (m.planDefineType == 1) valueRow(QStringLiteral("PEF分析"), feedback::codeText(CodeList::PefSituation, m.pefSituation));
    if (!m.subsequent.isNull())
        valueRow(QStringLiteral("患者是否需要去医院"), feedback::codeText(CodeList::Subsequent, m.subsequent));
    if (!m.taskAdjustmentRemark.isNull()) textRow(QStringLiteral("康复任务调整"), m.taskAdjustmentRemark);

    m_height = y;
    platform::View::setFrame(this, QRectF(0, 0, W, y));
}

DoctorReportFeedBackTableViewCell::DoctorReportFeedBackTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

void DoctorReportFeedBackTableViewCell::setFeedBackModel(const DoctorFeedBackModel& m) {
    const double W = kqtheme::screenWidth();
    QWidget* content = contentView();
    clearContent(content);
    m_rows.clear();
    QWidget* top = band(content, QRectF(0, 0, W, 30), kBand);
    label(top, feedback::noticeText(m.planDefineType, m.date, m.assessmentTime, false), ThemeFont::fontWithSize(10),
          kqtheme::appGreen(), QRectF(15, 0, W - 30, 30), Qt::AlignLeft, 0);
    double y = 30;
    const QFont f = ThemeFont::ThemeFont14();
    auto line = [&](double at) { band(content, QRectF(0, at, W, 0.5), kqtheme::lineGrey()); };
    auto valueRow = [&](const QString& title, const feedback::CodeText& v, double h) {
        label(content, title, f, kqtheme::darkText(), QRectF(15, y, W / 2 - 15, h));
        label(content, v.text, f, kqtheme::appGreen(), QRectF(W / 2, y, W / 2 - 20, h), Qt::AlignRight);
        m_rows.append({title, v.text, kqtheme::appGreen(), false, 0});
        line(y + h);
        y += h + 0.5;
    };
    auto textSection = [&](const QString& title, const QString& text, const QString& value) {
        band(content, QRectF(0, y, W, 5), kBand);
        y += 5;
        label(content, title, f, kqtheme::darkText(), QRectF(15, y, W / 2 - 15, 54.5));
        if (!value.isNull()) label(content, value, f, kTextGrey, QRectF(W / 2, y, W / 2 - 20, 55), Qt::AlignRight);
        line(y + 54.5);
        y += 55;
        const double h = textHeight(text, W - 30, f);
        label(content, text, f, kTextGrey, QRectF(15, y, W - 30, h), Qt::AlignLeft, 0);
        m_rows.append({title, value.isNull() ? text : value + QLatin1Char('|') + text, kTextGrey, true, h});
        y += h;
    };
    using feedback::CodeList;
    if (!m.control.isNull()) {
        band(content, QRectF(0, y, W, 5), kBand);
        y += 5;
        valueRow(QStringLiteral("控制情况"), feedback::codeText(CodeList::Control, m.control), 54.5);
    }
    if (!m.clinicSeverity.isNull())
        valueRow(QStringLiteral("临床严重程度"), feedback::codeText(CodeList::ClinicSeverity, m.clinicSeverity), 55);
    if (!m.medicationCompliance.isNull())
        valueRow(QStringLiteral("用药依从性"), feedback::codeText(CodeList::MedicationCompliance, m.medicationCompliance), 55);
    if (m.planDefineType == 1) valueRow(QStringLiteral("PEF分析"), feedback::codeText(CodeList::PefSituation, m.pefSituation), 55);
    if (!m.medicationAdvises.isNull()) textSection(QStringLiteral("用药建议"), m.medicationAdvises, QString());
    if (!m.subsequent.isNull() || !m.subsequentDesc.isNull())
        // An absent code is no answer at all, not "不需要".
        textSection(QStringLiteral("线下就医建议"), m.subsequentDesc, feedback::codeText(CodeList::Subsequent, m.subsequent).text);
    if (!m.otherTherapeuticSchedule.isNull())
        textSection(QStringLiteral("其他治疗方案建议建议"), m.otherTherapeuticSchedule, QString());
    m_height = y;
    platform::View::setFrame(this, QRectF(0, 0, W, y));
}
