/*
 * Draws a doctor's feedback as table rows: one titled entry chosen by type, a whole feedback model
 * in one cell, or a doctor report in a second cell class. Codes become text and colour through
 * feedback::codeText, and this code places the results. When a model is set, the old widgets and
 * m_rows are dropped, rows are drawn downwards from a running y, and the final y becomes both
 * m_height and the frame, so heights must be read after the model is set. Choices made in a
 * selection sheet go back through m_select as a key and a code.
 */
#include "plan/HealthPlanFeedBackTableViewCell.h"

#include "core/util/KQValidation.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <cmath>

namespace {
const QColor kBand(232, 236, 236);
const QColor kTextGrey(104, 104, 104);

// Serves for the grey gaps and, at a height of 0.5, for separator lines. The explicit show() is
// needed because Qt keeps a child hidden when it is added to a parent that is already visible.
QWidget* band(QWidget* parent, const QRectF& r, const QColor& c) {
    auto* w = new QWidget(parent);
    platform::View::setBackgroundColor(w, c);
    platform::View::setFrame(w, r);
    w->show();
    return w;
}

// Callers pass 0 lines for texts that may wrap and whose height is measured or reserved
// beforehand.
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

// Rounds up so the last line is not cut, then adds 30 of padding: a measured 33.4 gives 34 + 30 =
// 64. Empty text gives 0, without padding, so its area vanishes.
double textHeight(const QString& text, double width, const QFont& font) {
    if (text.isEmpty()) return 0;
    return std::ceil(KQUtils::sizeForText(text, width, font).height()) + 30;
}

// deleteLater waits for the event loop, so the old widgets are hidden at once; otherwise they
// would show among the new ones. Direct children are enough, as each takes its own children with
// it.
void clearContent(QWidget* content) {
    const auto children = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) { w->hide(); w->deleteLater(); }
}
} // namespace

// Creates no title, value label or text box; setFeedBackModel draws the whole content later.
HealthPlanFeedBackTableViewCell::HealthPlanFeedBackTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
}

// The type picks the title and the body. Type 2 has a text box while unfinished and a wrapping
// label once finished, type 6 has the wrapping label in both states, and the rest show a one-line
// value on the right. The setters rely on this: each writes only to a widget that its row has.
HealthPlanFeedBackTableViewCell::HealthPlanFeedBackTableViewCell(qint64 type, bool finished, SelectBlock selectBlock,
                                                                 QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent), m_type(type), m_finished(finished),
      m_select(std::move(selectBlock)) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    static const char* titles[] = {"控制情况", "临床严重情况", "用药建议", "患者是否需要来医院", "其他控制情况", "PEF情况", "调整患者康复任务"};
    const double W = kqtheme::screenWidth();
    // Type 2 is typed into and type 5 gets no arrow; a finished row drops the arrow too.
    const bool arrowType = type == 0 || type == 1 || type == 3 || type == 4 || type == 6;
    QWidget* content = contentView();
    band(content, QRectF(0, 0, W, 5), kBand);
    // The range test keeps an unknown type from reading outside the title table; such a row gets
    // an empty title.
    const QString t = type >= 0 && type <= 6 ? QString::fromUtf8(titles[type]) : QString();
    m_title = label(content, t, ThemeFont::ThemeFont14(), kqtheme::darkText(), QRectF(15, 5, W / 2 - 15, 40));
    // Stays 0 without an arrow, which lets the value label reach further right. At a width of 320
    // the label ends at 300 without the arrow and at 286 with it, leaving 5 before the arrow at
    // 291.
    double arrowW = 0;
    if (arrowType && !finished) {
        m_more = new platform::ImageView(content);
        m_more->setImageNamed(QStringLiteral("moreInfoArrow"));
        arrowW = 14;
        // The title's 40 points start at 5, so their middle is 25; half the arrow's height less
        // puts its top at 18.
        platform::View::setFrame(m_more, QRectF(W - 15 - arrowW, 25 - 7, arrowW, 14));
        m_more->show();
    }
    // A 5-point gap plus a 40-point title. The wrapping label adds 90, giving 135, and the text
    // box adds 150, giving 195.
    double bottom = 45;
    if (type == 6 || (type == 2 && finished)) {
        m_title->setFrame(QRectF(15, 5, W - 30, 40));
        // The line is a child of the title, so its position is relative to it: 39.5 here is 44.5
        // in the row. The title is widened first because it would otherwise cut the line off.
        band(m_title, QRectF(0, 39.5, W - 30, 0.5), kqtheme::lineGrey());
        m_textLabel = label(content, QString(), ThemeFont::ThemeFont14(), kTextGrey, QRectF(15, 45, W - 30, 90), Qt::AlignLeft, 0);
        bottom = 135;
    } else if (type == 2) {
        m_title->setFrame(QRectF(15, 5, W - 30, 40));
        band(m_title, QRectF(0, 39.5, W - 30, 0.5), kqtheme::lineGrey());
        m_textBox = new QPlainTextEdit(content);
        m_textBox->setPlaceholderText(t);
        m_textBox->setFont(ThemeFont::ThemeFont14());
        m_textBox->setReadOnly(finished);
        platform::View::setFrame(m_textBox, QRectF(15, 45, W - 30, 150));
        m_textBox->show();
        bottom = 195;
    } else {
        m_detail = label(content, QString(), ThemeFont::ThemeFont14(), kqtheme::appGreen(), QRectF(W / 2, 5, W / 2 - arrowW - 20, 40),
                         Qt::AlignRight);
    }
    m_height = bottom;
    band(content, QRectF(0, bottom - 0.5, W, 0.5), kqtheme::lineGrey());
    platform::View::setFrame(this, QRectF(0, 0, W, bottom));
}

// Reports the chosen option as its index plus codeBase, so the order of the options fixes the
// codes and must not change. In the severity sheet, with base 1, the third option "中度持续" is sent
// as "3"; in the control sheet, with base 0, the third option "未控制" is sent as "2".
void HealthPlanFeedBackTableViewCell::sheet(const QString& title, const QStringList& options, const char* key, int codeBase) {
    // Takes the focus away from a text box that is still being edited before the sheet opens.
    if (parentWidget()) parentWidget()->setFocus();
    auto* view = new SingleSelectionActionView(title, options);
    QPointer<HealthPlanFeedBackTableViewCell> self(this);
    const QString k = QString::fromLatin1(key);
    view->indexActionBlock = [self, options, k, codeBase](qint64 index) {
        // The sheet may answer after the cell is gone, and an index outside the options is
        // ignored.
        if (!self || index < 0 || index >= options.size()) return;
        if (self->m_detail) self->m_detail->setText(options.at(int(index)));
        if (self->m_select) self->m_select(k, QString::number(index + codeBase));
    };
    view->show();
}

void HealthPlanFeedBackTableViewCell::controlAction() {
    sheet(QStringLiteral("病情控制情况"), {QStringLiteral("完全控制"), QStringLiteral("部分控制"), QStringLiteral("未控制")}, "control", 0);
}
void HealthPlanFeedBackTableViewCell::clinicalSeverityAction() {
    sheet(QStringLiteral("临床严重情况"), {QStringLiteral("间歇持续"), QStringLiteral("轻度持续"), QStringLiteral("中度持续"), QStringLiteral("重度持续")},
          "clinicSeverity", 1);
}
void HealthPlanFeedBackTableViewCell::medicationComplianceAction() {
    sheet(QStringLiteral("用药依从性"), {QStringLiteral("不规律用药"), QStringLiteral("仅加重时用药"), QStringLiteral("规律用药（80%）"),
          QStringLiteral("未用控制药物治疗")}, "medicationCompliance", 1);
}
// With base 0, "不需要" is sent as "0" and "需要" as "1".
void HealthPlanFeedBackTableViewCell::offlineAction() {
    sheet(QStringLiteral("患者是否需要来医院"), {QStringLiteral("不需要"), QStringLiteral("需要")}, "subsequent", 0);
}

// A null code normally leaves the label untouched. With always set, the null is passed on and
// codeText decides what is shown; setPefSituation uses this.
void HealthPlanFeedBackTableViewCell::showCode(feedback::CodeList list, const QString& v, bool always) {
    if (!m_detail || (!always && v.isNull())) return;
    const feedback::CodeText t = feedback::codeText(list, v);
    m_detail->setText(t.text);
    m_detail->setTextColor(t.color);
}

void HealthPlanFeedBackTableViewCell::setControl(const QString& v) { showCode(feedback::CodeList::Control, v, false); }
void HealthPlanFeedBackTableViewCell::setClinicSeverity(const QString& v) { showCode(feedback::CodeList::ClinicSeverity, v, false); }
void HealthPlanFeedBackTableViewCell::setSubsequent(const QString& v) { showCode(feedback::CodeList::Subsequent, v, false); }
void HealthPlanFeedBackTableViewCell::setPefSituation(const QString& v) { showCode(feedback::CodeList::PefSituation, v, true); }

// Works only in rows with the wrapping label and does nothing in others. The text keeps its top at
// 45 and the row shrinks or grows around it: text measured at 34 gives 45 + 64 = 109, and empty
// text gives 45. A row height read before this call is out of date.
void HealthPlanFeedBackTableViewCell::refitText(const QString& text) {
    if (!m_textLabel) return;
    const double W = kqtheme::screenWidth();
    const double h = textHeight(text, W - 30, m_textLabel->font());
    m_textLabel->setText(text);
    const QRectF f = platform::View::frame(m_textLabel);
    m_textLabel->setFrame(QRectF(15, f.y(), W - 30, h));
    m_height = f.y() + h;
    platform::View::setFrame(this, QRectF(0, 0, W, m_height));
}

// Null leaves the row as it is, while an empty string that is not null clears the text. A finished
// row shows its text in the label, an unfinished one in the box.
void HealthPlanFeedBackTableViewCell::setMedicationAdvises(const QString& v) {
    if (v.isNull()) return;
    if (m_finished) refitText(v);
    else if (m_textBox) m_textBox->setPlainText(v);
}
void HealthPlanFeedBackTableViewCell::setOtherTherapeuticSchedule(const QString& v) {
    if (!v.isNull() && m_textBox) m_textBox->setPlainText(v);
}
// A null remark is not skipped here: it counts as empty text and shrinks the row to its title.
void HealthPlanFeedBackTableViewCell::setTaskAdjustmentRemark(const QString& v) { refitText(v); }
// Writes to the same label as setTaskAdjustmentRemark, so whichever is called last is what the row
// shows.
void HealthPlanFeedBackTableViewCell::setTaskAdjustmentOptions(const QList<TaskAdjustmentModel>& v) {
    refitText(feedback::taskAdjustmentSummary(v));
}

// Rebuilds the cell for the given model; without a model the height becomes 0 and nothing is
// drawn.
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
    // Measured with the same font and width as the label below, so the two must change together. A
    // measured 28.6 gives 29 + 20 = 49.
    const double noticeH = std::ceil(KQUtils::sizeForText(m_notice, W - 30, noticeFont).height()) + 20;
    QWidget* top = band(content, QRectF(0, 0, W, noticeH), kBand);
    auto* notice = label(top, m_notice, noticeFont, kqtheme::appGreen(), QRectF(15, 0, W - 30, noticeH), Qt::AlignLeft, 0);
    notice->setObjectName(QStringLiteral("feedbackNotice"));
    // Top of the next row. The two lambdas below draw at y and move it on, so the order of their
    // calls is the order on screen.
    double y = noticeH;

    auto valueRow = [&](const QString& title, const feedback::CodeText& v) {
        band(content, QRectF(0, y, W, 5), kBand);
        label(content, title, ThemeFont::ThemeFont14(), kqtheme::darkText(), QRectF(15, y + 5, W / 2 - 15, 40));
        label(content, v.text, ThemeFont::ThemeFont14(), v.color, QRectF(W / 2, y + 5, W / 2 - 20, 40), Qt::AlignRight);
        // m_rows keeps a record of what was drawn, in the same order, so each drawn row must add
        // its entry.
        m_rows.append({title, v.text, v.color, false, 0});
        y += 45;
    };
    // Takes 45 for gap and title plus the measured text; with empty text only the title part
    // remains.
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
    // The tests are for null, not for empty: a field that is empty but present still gets its row.
    if (!m.control.isNull()) valueRow(QStringLiteral("控制情况"), feedback::codeText(CodeList::Control, m.control));
    if (!m.clinicSeverity.isNull())
        valueRow(QStringLiteral("临床严重程度"), feedback::codeText(CodeList::ClinicSeverity, m.clinicSeverity));
    if (!m.medicationAdvises.isNull()) textRow(QStringLiteral("用药建议"), m.medicationAdvises);
    // This row depends on the plan type alone, so a type 1 plan shows it even when the PEF code is
    // null.
    if (m.planDefineType == 1) valueRow(QStringLiteral("PEF分析"), feedback::codeText(CodeList::PefSituation, m.pefSituation));
    if (!m.subsequent.isNull())
        valueRow(QStringLiteral("患者是否需要去医院"), feedback::codeText(CodeList::Subsequent, m.subsequent));
    if (!m.taskAdjustmentRemark.isNull()) textRow(QStringLiteral("康复任务调整"), m.taskAdjustmentRemark);

    // With a notice of 49, a control row and a remark whose text takes 64, y ends at 49 + 45 + 109
    // = 203.
    m_height = y;
    platform::View::setFrame(this, QRectF(0, 0, W, y));
}

DoctorReportFeedBackTableViewCell::DoctorReportFeedBackTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

// Has a fixed 30-point notice, unlike the measured one in the other cell. As the cell carries a
// reuse identifier, whatever an earlier model drew is cleared first.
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
    // Draws without moving y; callers add the line's height themselves.
    auto line = [&](double at) { band(content, QRectF(0, at, W, 0.5), kqtheme::lineGrey()); };
    // Uses green for the value whatever colour the code has, and records that same green in
    // m_rows.
    auto valueRow = [&](const QString& title, const feedback::CodeText& v, double h) {
        label(content, title, f, kqtheme::darkText(), QRectF(15, y, W / 2 - 15, h));
        label(content, v.text, f, kqtheme::appGreen(), QRectF(W / 2, y, W / 2 - 20, h), Qt::AlignRight);
        m_rows.append({title, v.text, kqtheme::appGreen(), false, 0});
        line(y + h);
        y += h + 0.5;
    };
    // Stacks a 5-point gap, a 55-point title with its line, and the measured text. A null value
    // leaves out the label on the right and records the text alone; otherwise m_rows gets both
    // joined, such as "需要|" followed by the text.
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
    // The grey gap belongs to this row, which takes 5 + 54.5 + 0.5 = 60 in all. Without a control
    // code the next value row starts directly under the notice at 30.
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
    // Either field is enough for the section. A code without a description gives a section of 60
    // with no text below it.
    if (!m.subsequent.isNull() || !m.subsequentDesc.isNull())
        // An absent code is no answer at all, not "不需要".
        textSection(QStringLiteral("线下就医建议"), m.subsequentDesc, feedback::codeText(CodeList::Subsequent, m.subsequent).text);
    if (!m.otherTherapeuticSchedule.isNull())
        textSection(QStringLiteral("其他治疗方案建议建议"), m.otherTherapeuticSchedule, QString());
    // A report with only control and severity ends at 30 + 60 + 55.5 = 145.5.
    m_height = y;
    platform::View::setFrame(this, QRectF(0, 0, W, y));
}
