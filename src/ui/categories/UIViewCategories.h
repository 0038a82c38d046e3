#pragma once
// Small additions to views, images, labels, strings, timers and objects, as free functions in
// namespaces named after what they extend. Geometry answers read the view's frame.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;
namespace platform { class ActivityIndicator; class ImageView; class Label; class Timer; }

namespace UIView {
// Frame accessors (points).
double x(const QWidget* v);
double y(const QWidget* v);
double width(const QWidget* v);
double height(const QWidget* v);
void setX(QWidget* v, double x);
void setY(QWidget* v, double y);
void setWidth(QWidget* v, double width);
void setHeight(QWidget* v, double height);

// Shadow, corners and border. Direction: 0 left, 1 right, 2 up, 3 down (the shadow radius as the
// distance); any other leaves the offset as it was.
void makeShadowAndCorderWithCornerRadius(QWidget* v, double cornerRadius, const QColor& borderColor, double borderWidth,
                                         const QColor& shadowColor, double shadowRadious, double shadowOpacity,
                                         int direction);
// What the last call set on the view.
struct ShadowStyle {
    QRectF shadowPath;
    QColor shadowColor;
    double shadowRadius = 0, cornerRadius = 0, borderWidth = 0, shadowOpacity = 0;
    QColor borderColor;
    QSizeF shadowOffset;
};
ShadowStyle shadowStyle(const QWidget* v);

// The view's spinner (tag 8970): created on first use, 50 x 50 in the middle, hidden on return.
platform::ActivityIndicator* getIndicatorView(QWidget* v);
void showIndicatorView(QWidget* v, bool show);
} // namespace UIView

namespace NSObject {
void executeMainQueue(std::function<void()> block);
void executeMainQueue(std::function<void()> block, double afterSeconds);
void executeGlobalQueue(std::function<void()> block);
void executeGlobalQueue(std::function<void()> block, double afterSeconds);
} // namespace NSObject

namespace NSString {
// The size a text needs wrapped to `width` (height limit 29999), not rounded up.
QSizeF getHeighFont(const QString& text, const QFont& font, float width);
} // namespace NSString

namespace UIImage {
QPixmap imageWithColor(const QColor& color);                       // 1 x 1
QPixmap imageWithColor(const QColor& color, const QSizeF& size);
// The image's shape filled with the colour (a template image tinted).
QPixmap kq_setTintColor(const QColor& color, const QPixmap& image);
} // namespace UIImage

namespace UIImageView {
void kq_setTintColor(platform::ImageView* view, const QColor& color);
} // namespace UIImageView

namespace UILabel {
// Push the text of a multi-line label to its top (appending "\n ") or bottom (prepending " \n").
void alignTop(platform::Label* label);
void alignBottom(platform::Label* label);
// How many line breaks the alignment adds (0 when the text already fills the lines).
int verticalAlignPadding(const platform::Label* label);
} // namespace UILabel

namespace NSTimer {
// Pause keeps the time left; resume goes on with it. Pausing an invalid or paused timer, or
// resuming one that is not paused, does nothing.
void pause(platform::Timer* timer);
void resume(platform::Timer* timer);
// The timer's pause record: "IsPaused Key" (bool).
QVariantMap pauseDictionary(const platform::Timer* timer);
} // namespace NSTimer
