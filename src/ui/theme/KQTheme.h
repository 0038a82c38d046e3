#pragma once
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QWidget;

// House colours and screen metrics shared by the interface components.
namespace kqtheme {

inline QColor rgb(int r, int g, int b, double alpha = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
inline QColor appGreen() { return rgb(38, 177, 125); }      // the application green
inline QColor tabGrey() { return rgb(153, 153, 153); }      // unselected tab titles, grey 153
inline QColor lineGrey() { return rgb(218, 218, 218); }     // hairlines
inline QColor panelGrey() { return rgb(247, 247, 247); }    // sheet panels
inline QColor pageGrey() { return rgb(232, 236, 236); }     // the record screens' pages
inline QColor darkText() { return rgb(51, 51, 51); }
inline QColor midText() { return rgb(102, 102, 102); }
inline QColor messageGrey() { return rgb(119, 119, 119); }
inline QColor systemBlue() { return rgb(2, 123, 255); }
inline QColor standardBorderGrey() { return rgb(170, 170, 170); }   // the system grey of borders
inline QColor pressedOverlay() { return rgb(0, 0, 0, 0.1); }       // pressed buttons
inline QColor sheetDim() { return rgb(0, 0, 0, 0.5); }             // bottom sheets
inline QColor popupDim() { return rgb(0, 0, 0, 0.6); }             // the pop-up manager

// The main screen: the key window's size (375 x 667 by default).
double screenWidth();
double screenHeight();
QSizeF screenSize();
// Tests and the gallery can force the screen size (an empty size clears it).
void setScreenSizeOverride(const QSizeF& size);

// A design length given for a 320-point-wide screen: v * W / 320.
double scale320(double v);
// A design length that never grows: min(v, v * W / 375).
double scale375Min(double v);

// The window pop-ups and sheets cover (the platform's key window). Null when there is none.
QWidget* keyWindow();
// Lays a full-window widget over every screen of the key window, at a level (higher above lower).
enum OverlayLevel { PopupLevel = 100, SheetLevel = 110, AlertLevel = 120 };
void addOverlay(QWidget* widget, int level);
// Takes a closed overlay (or pop-up view) out of its window and deletes it on a later turn.
// Nothing for null.
void removeOverlay(QWidget* widget);

// The width and height a text needs in `font` when wrapped at `maxWidth` points.
QSizeF sizeForText(const QString& text, double maxWidth, const QFont& font);

} // namespace kqtheme

class QPixmap;
namespace kqtheme {
// An image of the app's own resources (resources/images/<name>.png or .svg). A missing image
// gives a null pixmap, never a failure.
QPixmap imageNamed(const QString& name);
} // namespace kqtheme

#include <QPixmap>
#include <QWidget>
namespace kqtheme {
// A view that draws one picture: scaled to fill, or aspect-fit.
class PictureView : public QWidget {
public:
    explicit PictureView(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPicture(const QPixmap& pm, bool aspectFit = false) { pm_ = pm; fit_ = aspectFit; update(); }
    QPixmap picture() const { return pm_; }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QPixmap pm_;
    bool fit_ = false;
};
} // namespace kqtheme
