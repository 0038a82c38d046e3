#pragma once
// View, image and navigation helpers of KQUtils: borders, pressed-state highlights, hairlines,
// table set-up, the screens and stacks that own a view, stack surgery, image scaling and the
// doctor entries of the system search. Interface helpers run on the main thread only; the image
// helpers that take a QImage may run on any thread.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {
class Button;
class NavigationController;
class TableView;
class TableViewCell;
class ViewController;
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

// ---- Owners of a view ---------------------------------------------------------------------------

// Tags each screen's root view with its screen (a screen hook, installed by registerCoreLayer() at
// the start; calling it again does nothing). Screens loaded before are tagged when they next appear.
void installScreenTagging();
// From the view's superview up: the first screen whose root view it is. Null for a null view or
// a view in no screen.
platform::ViewController* viewControllerForView(const QWidget* view);
// The stack of the screen that owns the view (the stack itself when the view lies in a stack's own
// views); else displayedNavigationController(). Null for a null view.
platform::NavigationController* navigationControllerForView(const QWidget* view);
// The view's position summed up through its ancestors up to the screen-sized view (or the top),
// with the view's own size.
QRectF relativeFrameForScreenWithView(const QWidget* view);

// ---- Navigation stacks and top screens ----------------------------------------------------------

// The navigation stack of the visible tab: the selected screen of the key window's root tab bar
// (a root that is a navigation stack itself: that stack). Null when there is none.
platform::NavigationController* displayedNavigationController();

// Whether the screen is of the class (by class name) or a subclass of it.
bool isKindOfClass(const platform::ViewController* screen, const QString& className);
bool isKindOfClass(const platform::ViewController* screen, const QMetaObject& cls);

// The first screen of the stack, from the root up, of the class or a subclass.
platform::ViewController* getViewController(const QString& className, platform::NavigationController* nav);
platform::ViewController* getViewController(const QMetaObject& cls, platform::NavigationController* nav);
template <class T>
T* getViewController(platform::NavigationController* nav) {
    return static_cast<T*>(getViewController(T::staticMetaObject, nav));
}
// Pops, animated, back to that screen; when none is of the class, pops one screen.
void popToViewControllerClass(const QString& className, platform::NavigationController* nav);
void popToViewControllerClass(const QMetaObject& cls, platform::NavigationController* nav);
// Root and top screen only, without animation; a stack of one screen is left alone.
void skeletonNavigationController(platform::NavigationController* nav);
// With more than two screens, removes the one just below the top, without animation.
void skeletonPreviousNavigationController(platform::NavigationController* nav);
// Removes the top-most screen of the class, without animation. Nothing when an argument is missing,
// no screen is of the class, or it is the stack's only screen (a stack never becomes empty).
void deleteLastViewControllerWithClass(const QString& className, platform::NavigationController* nav);
void deleteLastViewControllerWithClass(const QMetaObject& cls, platform::NavigationController* nav);

// Tab bar -> its selected screen, stack -> its visible screen, presenter -> the presented screen,
// followed until none applies.
platform::ViewController* topViewControllerWithRootViewController(platform::ViewController* root);
platform::ViewController* topViewController();       // from the key window's root
platform::ViewController* grabTopViewController();   // the key window's root, through presented screens
platform::ViewController* getCurrentViewController();   // the screen whose view fills the key window

// ---- Images -------------------------------------------------------------------------------------
// Sizes are in points (an image's pixels divided by its device pixel ratio). A null image gives
// empty data or a null image.

// At most 640 points wide (proportional height), drawn at one pixel per point, as JPEG quality 0.8.
QByteArray scaleImage(const QImage& image);
QByteArray scaleImage(const QPixmap& image);
// The same with the limit 200 and quality 1.0.
QByteArray scaleThumbnailImage(const QImage& image);
QByteArray scaleThumbnailImage(const QPixmap& image);
// The centred square of the image (the shorter side), as JPEG quality 1.0.
QByteArray scaleSpotLightImage(const QImage& image);
QByteArray scaleSpotLightImage(const QPixmap& image);
// The centred square of the image, drawn scaled to `size` at one pixel per point.
QImage cutCenterImage(const QImage& image, const QSizeF& size);
// The view rendered at the main screen's scale (transparent where the view does not paint,
// unless it is opaque). Main thread only.
QImage captureImageView(QWidget* view);
// "<caches>/<name>_<milliseconds now>.jpg".
QString tempImagePathWithName(const QString& name);

// ---- System search --------------------------------------------------------------------------------

inline constexpr const char* kSearchableDoctorDomain = "dcotorDetail";

// The fields of a doctor record that the system search shows. An empty field counts as missing.
struct SearchableDoctor {
    QString doctorId;
    QString doctorName;
    QString hospitalName;
    QString clinicLevel;
    QString expert;
    QString headUrl;
};
// A doctor dictionary of a server reply (missing or non-text keys give empty fields).
SearchableDoctor searchableDoctorFromJson(const QJsonObject& doctor);

// Four seconds later, on a background thread: one search item per doctor with an id (title the
// name; keywords the name, hospital and clinical title; a description of one line each for the
// clinical title, hospital and expertise; the head image's cached thumbnail, squared, as JPEG),
// handed to the system search index in one call. `indexed` (optional) runs on that thread after
// the hand-over. Callable from the main thread.
void createSearchableDoctorItems(const QList<SearchableDoctor>& doctors, std::function<void()> indexed = {});
// Doctor dictionaries; elements that are not objects are skipped.
void createSearchableDoctorItems(const QJsonArray& doctors, std::function<void()> indexed = {});
// Doctor records with the members doctorId, doctorName, hospitalName, clinicLevel, expert, headUrl.
template <class Doctor>
void createSearchableDoctorItems(const QList<Doctor>& doctors, std::function<void()> indexed = {}) {
    QList<SearchableDoctor> fields;
    fields.reserve(doctors.size());
    for (const Doctor& d : doctors)
        fields.append({d.doctorId, d.doctorName, d.hospitalName, d.clinicLevel, d.expert, d.headUrl});
    createSearchableDoctorItems(fields, std::move(indexed));
}

} // namespace KQUtils
