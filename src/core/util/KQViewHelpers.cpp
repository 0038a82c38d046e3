/*
 * Dresses widgets with hairlines, rounded borders and highlights, finds and edits navigation
 * stacks, and prepares images. The decorations are children of the widget they serve: they watch
 * its events to follow its size and are destroyed with it. Finding the screen of a view depends on
 * tags that hooks attach to root views, so installScreenTagging must run before the screens
 * concerned load or appear. From a found screen the search goes on to its navigation stack, with
 * the displayed stack as fallback. The image functions share the scaling, cropping and JPEG steps
 * and touch no widget, apart from the view capture.
 */
#include "core/util/KQViewHelpers.h"

#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableView.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>

// ---- KQHairlineView -------------------------------------------------------------------------------

KQHairlineView::KQHairlineView(QWidget* target, Edge edge, const QColor& color, double offset)
    : QWidget(target), edge_(edge), color_(color), offset_(offset) {
    setObjectName(QStringLiteral("kq_hairline"));
    // The line lies over the view's content, so it lets mouse events through to what is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The line follows its parent by watching the parent's resize events. As a child of the target
    // it is deleted along with it, so the filter cannot outlive its use.
    target->installEventFilter(this);
    relayout();
    // A child added to a parent that is already visible stays hidden until it is shown.
    show();
}

// The widget is one point thick for each edge; the finer line on dense screens is made in
// paintEvent. CenterX is a horizontal line at half height and CenterY a vertical one at half
// width, both rounded down: a height of 45 puts CenterX at 22.
void KQHairlineView::relayout() {
    QWidget* view = parentWidget();
    if (!view)
        return;
    const int w = view->width(), h = view->height();
    switch (edge_) {
    case Edge::Top: setGeometry(0, 0, w, 1); break;
    case Edge::Bottom: setGeometry(0, h - 1, w, 1); break;
    case Edge::TopOffset: setGeometry(0, int(std::floor(offset_)), w, 1); break;
    case Edge::Left: setGeometry(0, 0, 1, h); break;
    case Edge::Right: setGeometry(w - 1, 0, 1, h); break;
    case Edge::CenterX: setGeometry(0, int(std::floor(h / 2.0)), w, 1); break;
    case Edge::CenterY: setGeometry(int(std::floor(w / 2.0)), 0, 1, h); break;
    }
}

bool KQHairlineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    // The event is passed on rather than consumed, so the view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void KQHairlineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF r = rect();
    // Below a ratio of 2 half a point is less than one device pixel, so the whole one-point widget
    // is filled. Above it only part is filled, and for Bottom and Right that part is pushed to the
    // far side to touch the view's border.
    if (devicePixelRatioF() >= 2) {
        // Half a point next to the edge the line stands for.
        switch (edge_) {
        case Edge::Bottom: r = QRectF(0, 1 - kThickness, width(), kThickness); break;
        case Edge::Right: r = QRectF(1 - kThickness, 0, kThickness, height()); break;
        case Edge::Left:
        case Edge::CenterY: r = QRectF(0, 0, kThickness, height()); break;
        default: r = QRectF(0, 0, width(), kThickness); break;
        }
    }
    p.fillRect(r, color_);
}

namespace KQUtils {

namespace {

// The direct child of that name and type (the helper objects here carry no meta object of their own).
template <class T>
T* childNamed(const QObject* parent, const QString& name) {
    // A missing child and a child of another type both give null, which callers take as a sign to
    // create one.
    return dynamic_cast<T*>(parent->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

// Keys of the dynamic properties that applyCornerAndBorderToView writes and borderOfView reads
// back; both must use the same names.
const char* const kRadiusProp = "kq_cornerRadius";
const char* const kBorderWidthProp = "kq_borderWidth";
const char* const kBorderColorProp = "kq_borderColor";
const char* const kMasksProp = "kq_masksToBounds";

// Before a key window exists the default window size stands in, so cells and headers made early
// still get a usable width.
QSizeF mainScreenSize() {
    if (platform::Window* w = platform::Window::keyWindow())
        return QSizeF(w->size());
    return QSizeF(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight);
}

double mainScreenScale() {
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->devicePixelRatio();
    return 1.0;
}

// The curve is flattened to a polygon with whole-number points, because a widget mask works in
// whole pixels. The clipped edge is therefore not smoothed.
QRegion roundedRegion(const QRect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

// The border of a view that does not draw one itself: an overlay above its children that paints
// the rounded border, and a mask that clips the view to its rounded bounds.
class BorderLayer : public QWidget {
public:
    explicit BorderLayer(QWidget* target) : QWidget(target) {
        setObjectName(QStringLiteral("kq_borderLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The parent's events drive both the size and the stacking order of this overlay.
        target->installEventFilter(this);
        show();
    }
    // Both calls at the end are needed: relayout renews size and mask, while update repaints when
    // only the colour or width changed and the geometry stayed the same.
    void apply(double radius, double width, const QColor& color) {
        radius_ = radius;
        width_ = width;
        color_ = color;
        relayout();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget()) {
            if (event->type() == QEvent::Resize)
                relayout();
            else if (event->type() == QEvent::ChildAdded) {
                // A border lies above everything the view holds, also what is added later.
                QPointer<BorderLayer> self = this;
                // The event comes while the new child is still being added, so raising waits for
                // the next turn of the event loop, when the child has its place in the stack.
                QTimer::singleShot(0, this, [self] { if (self) self->raise(); });
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        // With no width or a fully transparent colour nothing is drawn, but the rounded clipping
        // set in relayout still applies.
        if (width_ <= 0 || color_.alpha() == 0)
            return;
        QPainter p(this);
        platform::paintRoundedBackground(p, rect(), QColor(), radius_, width_, color_);
    }

private:
    void relayout() {
        QWidget* view = parentWidget();
        setGeometry(view->rect());
        raise();
        // The mask is cut to the current size, so it has to be rebuilt after each resize. A radius
        // of zero, or an empty view, removes an earlier mask instead.
        if (radius_ > 0 && !view->rect().isEmpty())
            view->setMask(roundedRegion(view->rect(), radius_));
        else
            view->clearMask();
    }
    double radius_ = 0, width_ = 0;
    QColor color_;
};

// Clipping of views that draw their own rounded border: a rounded mask kept up to date.
class RoundMask : public QObject {
public:
    // Belongs to the target, so callers need not keep or delete it. The first mask is set here
    // because no resize event may follow.
    RoundMask(QWidget* target, double radius) : QObject(target), radius_(radius) {
        setObjectName(QStringLiteral("kq_roundMask"));
        target->installEventFilter(this);
        update(target);
    }
    void setRadius(double r) {
        radius_ = r;
        update(static_cast<QWidget*>(parent()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A mask left at the old size would cut off the newly gained area after the view grows.
        if (watched == parent() && event->type() == QEvent::Resize)
            update(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void update(QWidget* w) {
        if (radius_ > 0 && !w->rect().isEmpty())
            w->setMask(roundedRegion(w->rect(), radius_));
        else
            w->clearMask();
    }
    double radius_;
};

// Reuses the mask object a view already has, so repeated calls change the radius instead of piling
// up event filters. A new object is kept alive by its parent, the view.
void clipToRoundedBounds(QWidget* view, double radius) {
    if (auto* m = childNamed<RoundMask>(view, QStringLiteral("kq_roundMask")))
        m->setRadius(radius);
    else
        new RoundMask(view, radius);
}

bool isTableView(const QWidget* view) { return qobject_cast<const platform::TableView*>(view) != nullptr; }

// A null view and a table both give an empty list and no lines. Otherwise each call adds new
// lines, owned by the view, in the order of the edges given; hairlinesOfView finds those already
// there.
QList<KQHairlineView*> addLines(QWidget* view, std::initializer_list<KQHairlineView::Edge> edges,
                                const QColor& color, double offset = 0) {
    QList<KQHairlineView*> lines;
    if (!view || isTableView(view))
        return lines;
    for (KQHairlineView::Edge e : edges)
        lines.append(new KQHairlineView(view, e, color, offset));
    return lines;
}

} // namespace

// ---- Look -----------------------------------------------------------------------------------------

QColor defaultHairlineColor() { return QColor(218, 218, 218); }
QColor standardBorderColor() { return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f); }
QColor defaultHighlightColor() {
    QColor c(0, 0, 0);
    c.setAlphaF(0.1f);
    return c;
}

// Sizes are rounded up and kept at 1 or more, since a pixmap without area cannot be filled: 0.4 by
// 10 becomes 1 by 10. An invalid colour gives a transparent picture.
QPixmap imageWithColor(const QColor& color, const QSizeF& size) {
    QPixmap pm(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))));
    pm.fill(color.isValid() ? color : QColor(0, 0, 0, 0));
    return pm;
}

// Reads what applyCornerAndBorderToView recorded, not what the widget draws. A view never styled
// that way gives zero radius and width, an invalid colour and no clipping.
ViewBorder borderOfView(const QWidget* view) {
    ViewBorder b;
    if (!view)
        return b;
    b.cornerRadius = view->property(kRadiusProp).toDouble();
    b.borderWidth = view->property(kBorderWidthProp).toDouble();
    b.borderColor = view->property(kBorderColorProp).value<QColor>();
    b.masksToBounds = view->property(kMasksProp).toBool();
    return b;
}

// Records the values as properties first, whatever the kind of view, so borderOfView answers alike
// for each. After that the view's type decides who draws: buttons, image views and rounded views
// get the values through their setters, and other widgets get an overlay.
void applyCornerAndBorderToView(QWidget* view, const QColor& color, float cornerRadius, double width) {
    if (!view)
        return;
    const double radius = double(cornerRadius);
    view->setProperty(kRadiusProp, radius);
    view->setProperty(kBorderWidthProp, width);
    view->setProperty(kBorderColorProp, color);
    view->setProperty(kMasksProp, true);
    if (auto* b = qobject_cast<platform::Button*>(view)) {
        b->setCornerRadius(radius);
        b->setBorderWidth(width);
        b->setBorderColor(color);
        // The setters pass on the look of the border; the mask is added so that the children are
        // cut to the rounded shape as well.
        clipToRoundedBounds(view, radius);
    } else if (auto* iv = qobject_cast<platform::ImageView*>(view)) {
        iv->setCornerRadius(radius);
        iv->setBorderWidth(width);
        iv->setBorderColor(color);
        iv->setClipsToBounds(true);
        clipToRoundedBounds(view, radius);   // its subviews too
    } else if (auto* rv = qobject_cast<platform::RoundedView*>(view)) {
        rv->setCornerRadius(radius);
        rv->setBorderWidth(width);
        rv->setBorderColor(color);
        rv->setMasksToBounds(true);
    } else {
        // One overlay per view: a second call finds it by name and changes it, so borders do not
        // stack up.
        auto* layer = childNamed<BorderLayer>(view, QStringLiteral("kq_borderLayer"));
        if (!layer)
            layer = new BorderLayer(view);
        layer->apply(radius, width, color);
    }
}

void applyCornerAndBorderToView(QWidget* view, const QColor& color, float cornerRadius) {
    applyCornerAndBorderToView(view, color, cornerRadius, 0.5);
}

void applyCornerAndBorderToView(QWidget* view, const QColor& color) {
    applyCornerAndBorderToView(view, color, 4.0f, 0.5);
}

void applyCornerAndBorderToView(QWidget* view) { applyCornerAndBorderToView(view, standardBorderColor(), 4.0f, 0.5); }

void applyCornerAndBorderToViews(const QList<QWidget*>& views) {
    for (QWidget* v : views)
        applyCornerAndBorderToView(v);
}

// A null button or an invalid colour leaves everything as it was. The background images are
// replaced for the normal and highlighted states.
void addHighlightViewToButton(platform::Button* button, const QColor& highlightColor) {
    if (!button || !highlightColor.isValid())
        return;
    // The normal state gets a transparent picture of the same size, so the highlight colour
    // belongs to the highlighted state alone.
    button->setBackgroundImage(imageWithColor(QColor(0, 0, 0, 0), QSizeF(10, 10)), platform::ControlState::Normal);
    button->setBackgroundImage(imageWithColor(highlightColor, QSizeF(10, 10)), platform::ControlState::Highlighted);
}

void addHighlightViewToButton(platform::Button* button) { addHighlightViewToButton(button, defaultHighlightColor()); }

// ---- Hairlines --------------------------------------------------------------------------------------

using Edge = KQHairlineView::Edge;

QList<KQHairlineView*> addTopLineForView(QWidget* view, const QColor& color) { return addLines(view, {Edge::Top}, color); }
QList<KQHairlineView*> addBottomLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Bottom}, color);
}
// The number is the distance from the view's upper edge, rounded down when placed: 44.6 puts the
// line at 44. The colour is the default one.
QList<KQHairlineView*> addBottomLineForView(QWidget* view, float top) {
    return addLines(view, {Edge::TopOffset}, defaultHairlineColor(), double(top));
}
QList<KQHairlineView*> addLeftLineForView(QWidget* view, const QColor& color) { return addLines(view, {Edge::Left}, color); }
QList<KQHairlineView*> addRightLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Right}, color);
}
QList<KQHairlineView*> addBottomAndTopLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Bottom, Edge::Top}, color);
}
// The returned list is ordered bottom, top, left, right, which matters to callers that pick a line
// by index.
QList<KQHairlineView*> addLeftAndRightAndTopAndBottomLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Bottom, Edge::Top, Edge::Left, Edge::Right}, color);
}
QList<KQHairlineView*> addCenterXLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::CenterX}, color);
}
QList<KQHairlineView*> addCenterYLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::CenterY}, color);
}
QList<KQHairlineView*> addTopLineForCell(platform::TableViewCell* cell) { return addTopLineForView(cell); }
QList<KQHairlineView*> addBottomLineForCell(platform::TableViewCell* cell) { return addBottomLineForView(cell); }

// Looks at direct children only, so lines that belong to subviews are not reported.
QList<KQHairlineView*> hairlinesOfView(const QWidget* view) {
    if (!view)
        return {};
    QList<KQHairlineView*> lines;
    for (QObject* child : view->children())
        if (auto* line = dynamic_cast<KQHairlineView*>(child))
            lines.append(line);
    return lines;
}

// ---- Tables -----------------------------------------------------------------------------------------

void processTableView(platform::TableView* tableView) {
    if (!tableView)
        return;
    // The work runs later on the main queue, and the table may be gone by then; the guarded
    // pointer turns null in that case and the block does nothing.
    QPointer<platform::TableView> table = tableView;
    executeMainQueue([table] {
        if (!table)
            return;
        // A footer the screen set meanwhile already ends the rows; it is kept.
        if (!table->tableFooterView()) {
            // A footer without size takes no room but fills the footer place, and the table takes
            // it over through the setter.
            auto* footer = new QWidget;
            footer->setObjectName(QStringLiteral("kq_emptyFooter"));
            footer->setGeometry(0, 0, 0, 0);
            table->setTableFooterView(footer);
        }
        table->setSeparatorInset(platform::EdgeInsets{});
    });
}

// The cell spans the window width as it is at this moment and does not follow later changes. It is
// created without a parent, so the caller has to hand it to a table or delete it.
platform::TableViewCell* addGapTableCellWithHeight(double height, const QColor& color) {
    auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QString());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(color);
    platform::View::setFrame(cell, QRectF(0, 0, mainScreenSize().width(), height));
    return cell;
}

// Builds a white strip 25 points high, as wide as the window at the time of the call. The header
// has no parent yet and is the caller's to place; its label is a child and goes with it.
QWidget* createTableHeaderWithTitle(const QString& title) {
    const double width = mainScreenSize().width();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("kq_tableHeader"));
    platform::View::setFrame(header, QRectF(0, 0, width, 25));
    platform::View::setBackgroundColor(header, Qt::white);
    auto* label = new platform::Label(title, header);
    label->setObjectName(QStringLiteral("kq_tableHeaderTitle"));
    // The application font at 14 points.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignLeft);
    // The width is reduced by the left inset so that the label ends at the strip's right edge: a
    // strip of 320 gives a label from 6 to 320.
    label->setFrame(QRectF(6, 0, width - 6, 25));
    return header;
}

// ---- Owners of a view ---------------------------------------------------------------------------------

namespace {

// Marks a screen's root view with its screen, so views can find the screen they are shown in.
class ScreenTag : public QObject {
public:
    // The tag belongs to the root view and disappears with it. The screen is held by a guarded
    // pointer, which reads as null if the screen is deleted before its view.
    ScreenTag(QWidget* root, platform::ViewController* screen) : QObject(root), screen(screen) {
        setObjectName(QStringLiteral("kq_screenTag"));
    }
    QPointer<platform::ViewController> screen;
};

void tagScreen(platform::ViewController& screen, bool) {
    QWidget* root = screen.viewIfLoaded();
    // A screen without a loaded view is skipped, and an existing tag is kept, so running from two
    // hooks leaves one tag per root view.
    if (!root || childNamed<ScreenTag>(root, QStringLiteral("kq_screenTag")))
        return;
    new ScreenTag(root, &screen);
}

// Null can mean an untagged widget or a tag whose screen is gone; callers treat both alike and go
// on upwards.
platform::ViewController* screenOfRootView(const QWidget* w) {
    if (auto* t = childNamed<ScreenTag>(w, QStringLiteral("kq_screenTag")))
        return t->screen;
    return nullptr;
}

} // namespace

// Registers the hooks once however often it is called; the flag keeps later calls from adding them
// again.
void installScreenTagging() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewDidLoad, tagScreen);
    // The second hook catches screens whose root view had no tag from loading, for instance one
    // that was loaded before the hooks were added.
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewWillAppear, tagScreen);
}

// The walk starts at the parent, so a screen's own root view yields the screen that encloses it,
// not its own. The nearest tagged ancestor wins.
platform::ViewController* viewControllerForView(const QWidget* view) {
    if (!view)
        return nullptr;
    for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (platform::ViewController* vc = screenOfRootView(w))
            return vc;
    return nullptr;
}

// Tries the nearest tagged screen first, as a stack itself and then through the stack holding it.
// A view outside every tagged screen, or in one without a stack, gets the displayed stack; only a
// null view gives null directly.
platform::NavigationController* navigationControllerForView(const QWidget* view) {
    if (!view)
        return nullptr;
    if (platform::ViewController* vc = viewControllerForView(view)) {
        // A view of the stack itself (its bar, a screen's root view) belongs to that stack.
        if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            return nav;
        if (platform::NavigationController* nav = vc->navigationController())
            return nav;
    }
    return displayedNavigationController();
}

QRectF relativeFrameForScreenWithView(const QWidget* view) {
    if (!view)
        return {};
    const QSizeF screen = mainScreenSize();
    QPointF origin;
    const QWidget* w = view;
    // Adds up positions until it meets a widget 320 wide and as high as the window, whose own
    // position is not counted. A view at (10, 20) in a container at (0, 64) on such a widget gives
    // (10, 84). If none is found the sum runs to the topmost widget.
    while (w && !(w->width() == 320 && w->height() == screen.height())) {
        origin += QPointF(w->pos());
        // A scroll view's content view is moved by the content offset: its position already
        // counts the offset of that scroll view.
        w = w->parentWidget();
    }
    return QRectF(origin, QSizeF(view->size()));
}

// ---- Navigation stacks and top screens ----------------------------------------------------------

platform::NavigationController* displayedNavigationController() {
    auto fromWindow = [](platform::Window* w) -> platform::NavigationController* {
        if (!w)
            return nullptr;
        platform::ViewController* root = w->rootViewController();
        // With a tab bar the selected tab decides: if that tab is not a navigation stack the
        // result is null, and the tab bar itself is not searched further.
        if (auto* tab = qobject_cast<platform::TabBarController*>(root))
            return qobject_cast<platform::NavigationController*>(tab->selectedViewController());
        // Before the tab bar is shown (or in a window of one stack), the root stack is the one shown.
        return qobject_cast<platform::NavigationController*>(root);
    };
    // The key window goes first; the shared window is asked when there is no key window or it
    // shows no stack.
    if (platform::NavigationController* nav = fromWindow(platform::Window::keyWindow()))
        return nav;
    return fromWindow(platform::Window::shared());
}

// Compares the name the screen reports, then the meta-object names up the inheritance chain, so a
// base class name matches too. Meta-object names include the namespace, as in
// platform::NavigationController.
bool isKindOfClass(const platform::ViewController* screen, const QString& className) {
    if (!screen || className.isEmpty())
        return false;
    if (screen->className() == className)
        return true;
    for (const QMetaObject* m = screen->metaObject(); m; m = m->superClass())
        if (QLatin1String(m->className()) == className)
            return true;
    return false;
}

bool isKindOfClass(const platform::ViewController* screen, const QMetaObject& cls) {
    return screen && screen->metaObject()->inherits(&cls);
}

namespace {
// Searches from the bottom of the stack, so of two matching screens the one nearer the root is
// returned.
template <class Match>
platform::ViewController* firstFromRoot(platform::NavigationController* nav, Match match) {
    if (!nav)
        return nullptr;
    for (platform::ViewController* vc : nav->viewControllers())
        if (match(vc))
            return vc;
    return nullptr;
}

// With the stack A B C B, going to B removes the two upper screens and leaves A B. When nothing
// matches, a single screen is popped, so the user still moves back one step.
template <class Match>
void popTo(platform::NavigationController* nav, Match match) {
    if (!nav)
        return;
    if (platform::ViewController* vc = firstFromRoot(nav, match))
        nav->popToViewController(vc, true);
    else
        nav->popViewControllerAnimated(true);
}

template <class Match>
void deleteLast(platform::NavigationController* nav, Match match) {
    if (!nav)
        return;
    QList<platform::ViewController*> stack = nav->viewControllers();
    // A stack of one screen is left alone, since removing its only screen would empty it.
    if (stack.size() < 2)
        return;
    // Searches from the top, the reverse of firstFromRoot, and removes one match at most: A B C B
    // without its last B is A B C. The list is a copy, so the stack changes only when it is set
    // back, without animation.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (match(stack[i])) {
            stack.removeAt(i);
            nav->setViewControllers(stack, false);
            return;
        }
    }
}
} // namespace

platform::ViewController* getViewController(const QString& className, platform::NavigationController* nav) {
    return firstFromRoot(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

platform::ViewController* getViewController(const QMetaObject& cls, platform::NavigationController* nav) {
    return firstFromRoot(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

void popToViewControllerClass(const QString& className, platform::NavigationController* nav) {
    popTo(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

void popToViewControllerClass(const QMetaObject& cls, platform::NavigationController* nav) {
    popTo(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

// Keeps the root and the top screen: A B C D becomes A D. The shown screen stays the same, and
// going back from it leads straight to the root. Two screens or fewer need no change.
void skeletonNavigationController(platform::NavigationController* nav) {
    if (!nav)
        return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    if (stack.size() <= 2)
        return;
    nav->setViewControllers({stack.first(), stack.last()}, false);
}

// Drops just the screen beneath the top one: A B C D becomes A B D. A stack of two is left alone,
// because the screen beneath is then the root.
void skeletonPreviousNavigationController(platform::NavigationController* nav) {
    if (!nav)
        return;
    QList<platform::ViewController*> stack = nav->viewControllers();
    if (stack.size() <= 2)
        return;
    stack.removeAt(stack.size() - 2);
    nav->setViewControllers(stack, false);
}

void deleteLastViewControllerWithClass(const QString& className, platform::NavigationController* nav) {
    if (className.isEmpty())
        return;
    deleteLast(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

void deleteLastViewControllerWithClass(const QMetaObject& cls, platform::NavigationController* nav) {
    deleteLast(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

// Descends through containers as well as presentations: a tab bar leads to its selected screen, a
// stack to its visible one, other screens to what they present. The walk ends at the first screen
// that leads nowhere or to itself, and a null root gives null.
platform::ViewController* topViewControllerWithRootViewController(platform::ViewController* root) {
    platform::ViewController* vc = root;
    // Each step moves to a screen shown over or inside the last; a cycle cannot arise, but a bound
    // keeps a corrupt chain from hanging the app.
    for (int guard = 0; vc && guard < 1000; ++guard) {
        platform::ViewController* next = nullptr;
        if (auto* tab = qobject_cast<platform::TabBarController*>(vc))
            next = tab->selectedViewController();
        else if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            next = nav->visibleViewController();
        else
            next = vc->presentedViewController();
        if (!next || next == vc)
            return vc;
        vc = next;
    }
    return vc;
}

platform::ViewController* topViewController() {
    platform::Window* w = platform::Window::keyWindow();
    return w ? topViewControllerWithRootViewController(w->rootViewController()) : nullptr;
}

// Follows presented screens only and does not look inside containers. With a tab bar as root and
// nothing presented it returns the tab bar, where topViewController returns the screen shown
// within it.
platform::ViewController* grabTopViewController() {
    platform::Window* w = platform::Window::keyWindow();
    platform::ViewController* vc = w ? w->rootViewController() : nullptr;
    for (int guard = 0; vc && vc->presentedViewController() && vc->presentedViewController() != vc && guard < 1000;
         ++guard)
        vc = vc->presentedViewController();
    return vc;
}

platform::ViewController* getCurrentViewController() {
    // One window level here: the key window's first subview is its root screen's view.
    platform::Window* w = platform::Window::keyWindow();
    return w ? w->rootViewController() : nullptr;
}

// ---- Images -----------------------------------------------------------------------------------------

namespace {

// An image that cannot be written gives empty data, so callers can test for emptiness instead of
// receiving a partial file.
QByteArray jpegData(const QImage& image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return data;
}

// Drawn at `limit` points wide at most, one pixel per point.
QByteArray scaled(const QImage& image, double limit, int quality) {
    if (image.isNull())
        return {};
    // The limit is compared in points, not pixels. An image 1280 pixels wide at ratio 2 counts as
    // 640 points, passes a limit of 640 unreduced and is drawn 640 pixels wide. At ratio 1, 1280
    // by 960 becomes 640 by 480. Narrower images are not enlarged.
    const QSizeF points = image.deviceIndependentSize();
    QSizeF target = points;
    if (points.width() > limit)
        target = QSizeF(limit, points.height() * limit / points.width());
    // The tiny deduction stops a computed 480.0000001 from being rounded up to 481. The minimum of
    // 1 keeps very flat images from losing their last row.
    const QSize pixels(std::max(1, int(std::ceil(target.width() - 1e-6))),
                       std::max(1, int(std::ceil(target.height() - 1e-6))));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that drawing has finished before the canvas is
        // encoded.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), target), image, QRectF(image.rect()));
    }
    return jpegData(canvas, quality);
}

// The centred square of the bitmap (the shorter side).
QRect centredSquare(const QImage& image) {
    // For 100 by 60 the square starts at x = 20 and is 60 wide; an odd remainder is rounded down
    // towards the left or top.
    const int w = image.width(), h = image.height();
    if (w > h)
        return QRect((w - h) / 2, 0, h, h);
    return QRect(0, (h - w) / 2, w, w);
}

} // namespace

QByteArray scaleImage(const QImage& image) { return scaled(image, 640, 80); }
QByteArray scaleImage(const QPixmap& image) { return scaleImage(image.toImage()); }
QByteArray scaleThumbnailImage(const QImage& image) { return scaled(image, 200, 100); }
QByteArray scaleThumbnailImage(const QPixmap& image) { return scaleThumbnailImage(image.toImage()); }

// Crops without scaling, so the result has the shorter side's pixel count. The doctor search
// entries call this from a background thread, so the work must stay on QImage; QPixmap belongs to
// the GUI thread.
QByteArray scaleSpotLightImage(const QImage& image) {
    if (image.isNull())
        return {};
    QImage square = image.copy(centredSquare(image));
    // The crop keeps the source's pixel ratio; setting it to 1 makes one point equal one pixel.
    square.setDevicePixelRatio(1);
    return jpegData(square, 100);
}
QByteArray scaleSpotLightImage(const QPixmap& image) { return scaleSpotLightImage(image.toImage()); }

// Stretches the centred square over the whole requested size, so a square size keeps the
// proportions. From a 200 by 100 image with size 50 by 50, the part from x = 50 to 150 is used. A
// null image or a size without area gives a null image.
QImage cutCenterImage(const QImage& image, const QSizeF& size) {
    if (image.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    const QRect square = centredSquare(image);
    const QSize pixels(std::max(1, int(std::ceil(size.width() - 1e-6))), std::max(1, int(std::ceil(size.height() - 1e-6))));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), size), image, QRectF(square));
    return canvas;
}

QImage captureImageView(QWidget* view) {
    if (!view || view->size().isEmpty())
        return {};
    const double scale = mainScreenScale();
    // A view that paints or fills its whole area gets a picture without alpha on a white ground;
    // others keep their transparent parts.
    const bool opaque = view->testAttribute(Qt::WA_OpaquePaintEvent) || view->autoFillBackground();
    QImage image(QSize(int(std::ceil(view->width() * scale)), int(std::ceil(view->height() * scale))),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before rendering, the view draws in points while the picture holds device
    // pixels: 100 by 50 at ratio 2 fills 200 by 100 pixels.
    image.setDevicePixelRatio(scale);
    image.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    // The background is drawn for opaque views only; for the others it would cover the areas meant
    // to stay transparent.
    if (opaque)
        flags |= QWidget::DrawWindowBackground;
    view->render(&image, QPoint(), QRegion(), flags);
    return image;
}

// Only composes a path in the cache folder and creates no file. The time in the name keeps
// pictures with the same name apart when they are made at different moments.
QString tempImagePathWithName(const QString& name) {
    return QStringLiteral("%1/%2_%3.jpg").arg(platform::paths::caches(), name, KQDateHelper::getMillTimeNow());
}

} // namespace KQUtils
