#pragma once
// Label helpers of KQUtils (main thread).
#include <QSizeF>

class QLabel;

namespace KQUtils {

// Sets the label's text as rich text with that line spacing (word-wrapped, presses go through) and
// returns the size the text takes in the phone-sized window's width less 30 points.
QSizeF fuwenbenLabel(QLabel* label, float lineSpacing);

} // namespace KQUtils
