#pragma once
// A text label: plain or rich text, a number of lines (0 = as many as needed), tail truncation,
// vertical centring, and sizeThatFits / sizeToFit measured the way it draws.
#include "platform/ui/views/View.h"
#include <QLabel>

namespace platform {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Every QLabel of the program shows its text as plain text unless it was set to rich text on
// purpose (setTextFormat(Qt::RichText), Label::setAttributedText): a QLabel's own default guesses
// from the text, so a server's "<b>" or "<img src=file:...>" would be drawn (and a local file read).
// Installed once, on the application, before the first window or label shows.
void installPlainTextLabels();

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);          // plain text
    QString text() const { return m_text; }
    // Rich text: a small HTML subset (<font color>, <b>, <i>, <span style>, <br>).
    void setAttributedText(const QString& html);
    QString attributedText() const { return m_rich ? m_text : QString(); }
    bool isRichText() const { return m_rich; }

    void setFont(const QFont& f);
    void setTextColor(const QColor& c);
    QColor textColor() const { return m_textColor; }
    void setTextAlignment(Qt::Alignment horizontal);   // Left, Center, Right
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setNumberOfLines(int n);
    int numberOfLines() const { return m_lines; }
    void setLineBreakMode(LineBreakMode m) { m_breakMode = m; update(); }
    LineBreakMode lineBreakMode() const { return m_breakMode; }
    void setLineSpacing(double extra) { m_lineSpacing = extra; update(); }
    void setBackgroundColor(const QColor& c) { View::setBackgroundColor(this, c); }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }

    QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();   // one-line labels: natural size; others: height for the current width
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Line { QString text; double width; };
    std::vector<Line> layoutLines(double width, bool elideLast) const;
    double lineHeight() const;

    QString m_text;
    bool m_rich = false;
    QColor m_textColor = Color::blackColor();
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    LineBreakMode m_breakMode = LineBreakMode::TruncateTail;
    double m_lineSpacing = 0;
};

} // namespace platform
