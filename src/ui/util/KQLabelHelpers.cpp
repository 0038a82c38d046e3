/*
 * Restyles a label's plain text as rich text with extra line spacing and measures it, using one
 * QTextDocument for both so that markup and size agree.
 */
#include "ui/util/KQLabelHelpers.h"

#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace KQUtils {

QSizeF fuwenbenLabel(QLabel* label, float lineSpacing) {
    if (!label) return QSizeF(0, 0);
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setPlainText(label->text());
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // The spacing is added to the natural line height rather than replacing it.
    format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);   // for show: a press goes to what is beneath
    label->setText(doc.toHtml());
    label->setWordWrap(true);
    constexpr double kScreenWidth = 375;   // the phone-sized window
    // Set after the HTML is taken: the 345 points (375 - 30) serve the measurement only.
    doc.setTextWidth(kScreenWidth - 30);
    return QSizeF(std::ceil(doc.idealWidth()), std::ceil(std::min(doc.size().height(), 500000.0)));
}

} // namespace KQUtils
