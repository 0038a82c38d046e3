/*
 * Measures, wraps, elides and paints text itself instead of leaving that to QLabel, whose own copy
 * of the text is only kept in step. Plain text goes through layoutLines for both sizeThatFits and
 * paintEvent, so measured and drawn line breaks agree at the same width; rich text goes through a
 * QTextDocument set up in each of the two. Creating a label also installs an application-wide
 * filter that turns QLabels left on automatic format detection into plain text ones.
 */
#include "platform/ui/views/Label.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace platform {

namespace {
// The last shown line of a cut-off text always ends in an ellipsis.
QString elideWithMark(const QFontMetricsF& fm, const QString& line, double width, Qt::TextElideMode mode) {
    const QString mark = QStringLiteral("\u2026");
    QString t = line.trimmed();
    // The mark is added even to a line that fits, because text below it was dropped; elidedText
    // would return such a line unchanged.
    if (fm.horizontalAdvance(t + mark) <= width) return t + mark;
    if (mode != Qt::ElideRight) return fm.elidedText(t, mode, width);
    while (!t.isEmpty() && fm.horizontalAdvance(t + mark) > width) t.chop(1);
    // If not even one character fits, the mark stands alone, though it may be wider than the
    // width.
    return t + mark;
}
} // namespace

namespace {
// With Qt::AutoText a QLabel decides from the content whether it is markup. This filter settles it
// as plain text when the label is polished, and leaves a format chosen explicitly alone.
class PlainTextLabels : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Only widgets are polished; no call is made on anything else that passes here.
        if (e->type() != QEvent::Polish || !obj->isWidgetType())
            return false;
        if (auto* label = qobject_cast<QLabel*>(static_cast<QWidget*>(obj)); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        // The event is only observed, so polishing goes on as usual.
        return false;
    }
};
} // namespace

void installPlainTextLabels() {
    // The filter belongs to the application object; when that is destroyed the pointer turns null,
    // and a later application gets a filter of its own. A call made before the application exists
    // does nothing and can be repeated.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    auto* filter = new PlainTextLabels(qApp);
    qApp->installEventFilter(filter);
    installed = filter;
}

Label::Label(QWidget* parent) : QLabel(parent) {
    installPlainTextLabels();
    QLabel::setFont(Font::system(17));
    QLabel::setTextFormat(Qt::PlainText);
}

Label::Label(const QString& text, QWidget* parent) : Label(parent) { setText(text); }

void Label::setText(const QString& text) {
    m_text = text;
    m_rich = false;
    // Set before the text, so that the base class never reads the new string as markup.
    QLabel::setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    update();
}

void Label::setAttributedText(const QString& html) {
    m_text = html;
    m_rich = true;
    QLabel::setTextFormat(Qt::RichText);
    // Rich text is for show: without a link it takes no press, so the tap reaches the row or
    // control beneath it as with plain text.
    const bool hasLink = html.contains(QStringLiteral("<a "), Qt::CaseInsensitive);
    setTextInteractionFlags(hasLink ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction);
    QLabel::setText(html);
    update();
}

void Label::setFont(const QFont& f) {
    QLabel::setFont(f);
    update();
}

void Label::setTextColor(const QColor& c) {
    m_textColor = c;
    // The palette keeps the base class in step; painting here uses m_textColor, so changing the
    // palette alone does not recolour the text.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    setPalette(pal);
    update();
}

void Label::setTextAlignment(Qt::Alignment a) {
    // Vertical flags are dropped: paintEvent centres the text vertically.
    m_alignment = a & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int n) {
    // Zero means no limit, and negative counts become zero.
    m_lines = std::max(0, n);
    update();
}

double Label::lineHeight() const {
    return QFontMetricsF(font()).height() + m_lineSpacing;
}

// Splits the text at newlines and wraps each paragraph until the line limit is reached. A one-line
// label takes the first paragraph unwrapped, so its width may exceed the given one. With elideLast
// the last line may be shortened; measuring passes false to get the full size.
std::vector<Label::Line> Label::layoutLines(double width, bool elideLast) const {
    std::vector<Line> out;
    const QFontMetricsF fm(font());
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    const bool single = m_lines == 1;
    const int maxLines = m_lines == 0 ? INT_MAX : m_lines;
    bool truncated = false;
    for (int pi = 0; pi < paragraphs.size(); ++pi) {
        const QString& para = paragraphs[pi];
        // With two lines allowed, "a\nb\nc" stops here at the third paragraph and counts as cut
        // off.
        if (int(out.size()) >= maxLines) { truncated = true; break; }
        if (single) {
            out.push_back({para, fm.horizontalAdvance(para)});
            if (pi + 1 < paragraphs.size()) truncated = true;
            break;
        }
        QTextLayout layout(para, font());
        QTextOption opt;
        opt.setWrapMode(m_breakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // A valid line beyond the limit proves that text remains; text that fills the limit
            // exactly is not marked as cut off.
            if (int(out.size()) >= maxLines) { truncated = true; break; }
            // The width decides where the line ends, so textLength() may only be read after this
            // call.
            line.setLineWidth(std::max(1.0, width));
            QString t = para.mid(line.textStart(), line.textLength());
            out.push_back({t, line.naturalTextWidth()});
        }
        layout.endLayout();
        if (truncated) break;
    }
    if (elideLast && !out.empty()) {
        Line& last = out.back();
        // The last shown line takes the rest of the text when some is cut off, then elides.
        const bool needs = truncated || last.width > width + 0.01;
        if (needs && m_breakMode != LineBreakMode::Clip && m_breakMode != LineBreakMode::WordWrap &&
            m_breakMode != LineBreakMode::CharWrap) {
            Qt::TextElideMode mode = m_breakMode == LineBreakMode::TruncateHead ? Qt::ElideLeft
                                   : m_breakMode == LineBreakMode::TruncateMiddle ? Qt::ElideMiddle
                                                                                  : Qt::ElideRight;
            // When lines were dropped the last one may fit by itself and still needs the mark;
            // otherwise it is merely too wide, and normal elision does.
            QString el = truncated ? elideWithMark(fm, last.text, width, mode) : fm.elidedText(last.text, mode, width);
            last = {el, fm.horizontalAdvance(el)};
        }
    }
    return out;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
    // A width of zero or less means unlimited; the height passed in is ignored.
    const double maxW = size.width() > 0 ? size.width() : 1e7;
    if (m_text.isEmpty()) return {0, 0};
    if (m_rich) {
        QTextDocument doc;
        doc.setDefaultFont(font());
        doc.setDocumentMargin(0);
        doc.setHtml(m_text);
        // A text width of -1 turns wrapping off.
        doc.setTextWidth(m_lines == 1 ? -1 : maxW);
        double idealW = std::min(maxW, std::ceil(doc.idealWidth()));
        double h = doc.size().height();
        if (m_lines > 0) h = std::min(h, m_lines * lineHeight());
        return {idealW, std::ceil(h)};
    }
    auto lines = layoutLines(maxW, false);
    double w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    if (m_lines != 1) w = std::min(w, maxW);
    // Spacing lies between lines only: three lines of height 20 with spacing 4 take 3 * 24 - 4 =
    // 68.
    return {std::ceil(w), std::ceil(lines.size() * lineHeight() - m_lineSpacing)};
}

void Label::sizeToFit() {
    // A label with several lines wraps at its current width, so set the width before calling this.
    QSizeF s = sizeThatFits(QSizeF(m_lines == 1 ? 0 : width(), 0));
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize Label::sizeHint() const {
    // At least 1 is passed, because 0 would be read as unlimited and the text would not wrap.
    QSizeF s = sizeThatFits(QSizeF(m_lines == 1 ? 0 : std::max(1, width()), 0));
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void Label::paintEvent(QPaintEvent* e) {
    if (m_rich) {
        // Rich text: a document, vertically centred like the plain text.
        QPainter p(this);
        QTextDocument doc;
        doc.setDefaultFont(font());
        doc.setDocumentMargin(0);
        QTextOption opt(m_alignment);
        opt.setWrapMode(m_lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(opt);
        // The style sheet only affects markup set after it, so it must come before setHtml.
        doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(m_textColor.name()));
        doc.setHtml(QStringLiteral("<body>%1</body>").arg(m_text));
        doc.setTextWidth(width());
        double h = doc.size().height();
        // Text taller than the label starts at the top instead of being centred with its beginning
        // cut off.
        double y = std::max(0.0, (height() - h) / 2);
        p.translate(0, y);
        // The painter has moved down by y, so -y is the label's top edge again.
        p.setClipRect(QRectF(0, -y, width(), height()));
        doc.drawContents(&p);
        return;
    }
    Q_UNUSED(e);
    if (m_text.isEmpty()) return;
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_textColor);
    const double lh = lineHeight();
    auto lines = layoutLines(width(), true);
    // Only as many lines as fit in the frame are shown; the last one shown is elided.
    int fit = std::max(1, int((height() + m_lineSpacing + 0.5) / lh));
    // With height 50, spacing 4 and lh 24, int(54.5 / 24) gives 2, so a third line is dropped. One
    // line is kept however low the frame is, and the mark is added here in all break modes.
    if (int(lines.size()) > fit) {
        lines.resize(fit);
        const QFontMetricsF fm(font());
        QString el = elideWithMark(fm, lines.back().text, width(), Qt::ElideRight);
        lines.back() = {el, fm.horizontalAdvance(el)};
    }
    const double total = lines.size() * lh - m_lineSpacing;
    double y = (height() - total) / 2;
    const QFontMetricsF fm(font());
    for (auto& l : lines) {
        double x = 0;
        if (m_alignment & Qt::AlignHCenter) x = (width() - l.width) / 2;
        else if (m_alignment & Qt::AlignRight) x = width() - l.width;
        // drawText places the baseline, hence the ascent added to the line's top.
        p.drawText(QPointF(x, y + fm.ascent()), l.text);
        y += lh;
    }
}

} // namespace platform
