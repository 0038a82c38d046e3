#pragma once
// View helpers of KQUtils: borders, pressed-state highlights, hairlines, table set-up, where a view
// lies on the screen and a view's picture. Main thread only. (The screens that own a view are in
// core/util/KQViewOwners.h, stack surgery in ui/util/KQNavigationHelpers.h, image scaling in
// core/util/KQImageHelpers.h.)
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace platform {
class Button;
class TableView;
class TableViewCell;
} // namespace platform

// A hairline: a plain view of one colour, 0.5 points thick, that keeps itself along one edge (or
// the middle) of the view it was added to while that view changes size. Its widget is one point
// thick (widgets have whole-point frames); it paints the half next to its edge where a point has
// two or more pixels, and its whole point on one-pixel-per-point screens.
// (No Q_OBJECT: the shared widgets link this file alone, without the core's other meta objects.)
class KQHairlineView : public QWidget {
public:
    enum class Edge { Top, Bottom, Left, Right, TopOffset, CenterX, CenterY };
    static constexpr double kThickness = 0.5;

    KQHairlineView(QWidget* target, Edge edge, const QColor& color, double offset = 0);
    Edge edge() const { return edge_; }
    QColor color() const { return color_; }
    double offset() const { return offset_; }
    double thickness() const { return kThickness; }
    // The frame the line takes in its view now.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    Edge edge_;
    QColor color_;
    double offset_;
};

namespace KQUtils {

// ---- Look -------------------------------------------------------------------------------------

QColor defaultHairlineColor();     // RGB 218, 218, 218
QColor standardBorderColor();      // the platform's standard grey: 50 % white
QColor defaultHighlightColor();    // black at alpha 0.1

// A colour image (the platform's "image with colour"): clear colours give a transparent image.
QPixmap imageWithColor(const QColor& color, const QSizeF& size);

// What a border helper set on a view (all zero / invalid when none was set).
struct ViewBorder {
    double cornerRadius = 0;
    double borderWidth = 0;
    QColor borderColor;
    bool masksToBounds = false;
};
ViewBorder borderOfView(const QWidget* view);

// Corner radius, border colour and width, clipping to the rounded bounds. Nothing for a null view.
void applyCornerAndBorderToView(QWidget* view, const QColor& color, float cornerRadius, double width);
void applyCornerAndBorderToView(QWidget* view, const QColor& color, float cornerRadius);   // width 0.5
void applyCornerAndBorderToView(QWidget* view, const QColor& color);                       // radius 4
void applyCornerAndBorderToView(QWidget* view);                                             // standard grey
void applyCornerAndBorderToViews(const QList<QWidget*>& views);

// Pressed state: a clear 10 x 10 background image for the normal state, one of the colour for the
// highlighted state. Nothing when the button is null or the colour invalid.
void addHighlightViewToButton(platform::Button* button, const QColor& highlightColor);
void addHighlightViewToButton(platform::Button* button);   // black at alpha 0.1

// ---- Hairlines ----------------------------------------------------------------------------------
// Each adds new lines (twice called, two lines). Nothing for a null view or a table view. The
// variants without a colour use the default hairline colour. Each returns the lines it added.

QList<KQHairlineView*> addTopLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
QList<KQHairlineView*> addBottomLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
// A line whose top edge lies `top` points below the view's top.
QList<KQHairlineView*> addBottomLineForView(QWidget* view, float top);
// (Qt::red and the like mean a colour here, not an offset.)
inline QList<KQHairlineView*> addBottomLineForView(QWidget* view, Qt::GlobalColor color) {
    return addBottomLineForView(view, QColor(color));
}
QList<KQHairlineView*> addLeftLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
QList<KQHairlineView*> addRightLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
// Bottom, then top.
QList<KQHairlineView*> addBottomAndTopLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
// Bottom, top, left, right.
QList<KQHairlineView*> addLeftAndRightAndTopAndBottomLineForView(QWidget* view,
                                                                 const QColor& color = defaultHairlineColor());
// A horizontal line across the vertical middle of the view.
QList<KQHairlineView*> addCenterXLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
// A vertical line down the horizontal middle of the view.
QList<KQHairlineView*> addCenterYLineForView(QWidget* view, const QColor& color = defaultHairlineColor());
// On the cell itself (its content view moves when the row is swiped; the line stays).
QList<KQHairlineView*> addTopLineForCell(platform::TableViewCell* cell);
QList<KQHairlineView*> addBottomLineForCell(platform::TableViewCell* cell);
// The lines added to `view` by the helpers above (its direct children).
QList<KQHairlineView*> hairlinesOfView(const QWidget* view);

// ---- Tables -------------------------------------------------------------------------------------

// On a later turn of the main queue: an empty footer view (no separators below the last row)
// unless the table has a footer by then, and zero separator insets.
void processTableView(platform::TableView* tableView);
// A new plain cell without selection highlight: that background, frame 0, 0, screen width, height.
platform::TableViewCell* addGapTableCellWithHeight(double height, const QColor& color);
// A white view 0, 0, screen width, 25 with the title left-aligned in the 14-point application font,
// inset 6 points from the left.
QWidget* createTableHeaderWithTitle(const QString& title);

// ---- Where a view lies -------------------------------------------------------------------------

// The view's position summed up through its ancestors up to the screen-sized view (or the top),
// with the view's own size.
QRectF relativeFrameForScreenWithView(const QWidget* view);

// ---- Images -------------------------------------------------------------------------------------

// The view rendered at the main screen's scale (transparent where the view does not paint,
// unless it is opaque). Main thread only.
QImage captureImageView(QWidget* view);

} // namespace KQUtils
