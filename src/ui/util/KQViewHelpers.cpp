/*
 * Decorates widgets, builds small table parts, and works out a view's position and picture.
 * Decorations are child objects of the view they serve, so Qt deletes them with it, and an event
 * filter on that view refits them when it is resized. applyCornerAndBorderToView records its
 * values as dynamic properties for borderOfView, then uses the widget's own border setters or an
 * overlay. Its helper objects are found again by object name and reused, whereas a hairline call
 * adds new lines.
 */
#include "ui/util/KQViewHelpers.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableView.h"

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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The target must not be null: it is the line's parent and reports its size changes through
    // this filter.
    target->installEventFilter(this);
    relayout();
    // A child added to a view that is already visible stays hidden until it is shown.
    show();
}

void KQHairlineView::relayout() {
    QWidget* view = parentWidget();
    if (!view)
        return;
    const int w = view->width(), h = view->height();
    // Positions are rounded down to whole points: in a view 45 high, CenterX gives y = 22 and
    // Bottom y = 44.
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
    // The view already has its new size when Qt delivers Resize, so relayout can read it here; the
    // event itself goes on to the view.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void KQHairlineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF r = rect();
    // At two pixels per point, half a point is one whole pixel. With one pixel per point the full
    // rect is kept, as half a pixel cannot be drawn sharply.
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
    // Looks at direct children only, so a helper of the same name on a nested view is not taken
    // for this view's own. A child of another type gives null.
    return dynamic_cast<T*>(parent->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

const char* const kRadiusProp = "kq_cornerRadius";
const char* const kBorderWidthProp = "kq_borderWidth";
const char* const kBorderColorProp = "kq_borderColor";
const char* const kMasksProp = "kq_masksToBounds";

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

QRegion roundedRegion(const QRect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    // A region holds whole coordinates, so the curve is flattened to a polygon and rounded to
    // integers; the clipped edge has no smoothing.
    return QRegion(path.toFillPolygon().toPolygon());
}

// The border of a view that does not draw one itself: an overlay above its children that paints
// the rounded border, and a mask that clips the view to its rounded bounds.
class BorderLayer : public QWidget {
public:
    explicit BorderLayer(QWidget* target) : QWidget(target) {
        setObjectName(QStringLiteral("kq_borderLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        target->installEventFilter(this);
        show();
    }
    void apply(double radius, double width, const QColor& color) {
        radius_ = radius;
        width_ = width;
        color_ = color;
        relayout();
        // A new colour or width leaves the geometry as it was, so the repaint has to be asked for.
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
                // Qt sends ChildAdded while the child is still being attached, so the raise waits
                // for a later event-loop turn, when the new child has its place in the stacking
                // order.
                QTimer::singleShot(0, this, [self] { if (self) self->raise(); });
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        // There is no line to draw then, but the mask set in relayout still clips the view's
        // corners.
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
        // The mask is put on the view, not on this layer, so it clips the view's other children as
        // well. With radius 0 an earlier mask is cleared, or the old corners would stay cut.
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
        // A mask does not grow with its widget: a view widened from 100 to 200 points would show
        // only its first 100 until the mask is rebuilt.
        if (watched == parent() && event->type() == QEvent::Resize)
            update(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void update(QWidget* w) {
        // A view without a size yet gets no mask; the Resize that gives it one leads back here.
        if (radius_ > 0 && !w->rect().isEmpty())
            w->setMask(roundedRegion(w->rect(), radius_));
        else
            w->clearMask();
    }
    double radius_;
};

void clipToRoundedBounds(QWidget* view, double radius) {
    // One mask object per view: a later call changes its radius, since two filters would set
    // competing masks.
    if (auto* m = childNamed<RoundMask>(view, QStringLiteral("kq_roundMask")))
        m->setRadius(radius);
    else
        new RoundMask(view, radius);
}

bool isTableView(const QWidget* view) { return qobject_cast<const platform::TableView*>(view) != nullptr; }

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

QPixmap imageWithColor(const QColor& color, const QSizeF& size) {
    // Sizes are rounded up and kept to at least one pixel, as an empty pixmap cannot hold a
    // colour: 10.2 x 0 becomes 11 x 1.
    QPixmap pm(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))));
    pm.fill(color.isValid() ? color : QColor(0, 0, 0, 0));
    return pm;
}

ViewBorder borderOfView(const QWidget* view) {
    ViewBorder b;
    if (!view)
        return b;
    // Reads the stored properties, not the widget, so a border set directly on a button or image
    // view is not reported. A property that was not set reads as 0, false or an invalid colour.
    b.cornerRadius = view->property(kRadiusProp).toDouble();
    b.borderWidth = view->property(kBorderWidthProp).toDouble();
    b.borderColor = view->property(kBorderColorProp).value<QColor>();
    b.masksToBounds = view->property(kMasksProp).toBool();
    return b;
}

void applyCornerAndBorderToView(QWidget* view, const QColor& color, float cornerRadius, double width) {
    if (!view)
        return;
    const double radius = double(cornerRadius);
    view->setProperty(kRadiusProp, radius);
    view->setProperty(kBorderWidthProp, width);
    view->setProperty(kBorderColorProp, color);
    view->setProperty(kMasksProp, true);
    // Buttons, image views and rounded views get the values through their own setters; other
    // widgets get a BorderLayer laid over them. The first cast that succeeds decides.
    if (auto* b = qobject_cast<platform::Button*>(view)) {
        b->setCornerRadius(radius);
        b->setBorderWidth(width);
        b->setBorderColor(color);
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
        auto* layer = childNamed<BorderLayer>(view, QStringLiteral("kq_borderLayer"));
        // A second call restyles the existing layer instead of stacking another border.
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
    // Null entries are passed over by the null check in the called function.
    for (QWidget* v : views)
        applyCornerAndBorderToView(v);
}

void addHighlightViewToButton(platform::Button* button, const QColor& highlightColor) {
    // imageWithColor would turn an invalid colour into a clear image; returning here leaves the
    // button's present images as they were.
    if (!button || !highlightColor.isValid())
        return;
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
QList<KQHairlineView*> addBottomLineForView(QWidget* view, float top) {
    // relayout rounds the offset down, so 44.6 puts the line at y = 44.
    return addLines(view, {Edge::TopOffset}, defaultHairlineColor(), double(top));
}
QList<KQHairlineView*> addLeftLineForView(QWidget* view, const QColor& color) { return addLines(view, {Edge::Left}, color); }
QList<KQHairlineView*> addRightLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Right}, color);
}
QList<KQHairlineView*> addBottomAndTopLineForView(QWidget* view, const QColor& color) {
    return addLines(view, {Edge::Bottom, Edge::Top}, color);
}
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

QList<KQHairlineView*> hairlinesOfView(const QWidget* view) {
    if (!view)
        return {};
    QList<KQHairlineView*> lines;
    // The line class has no meta-object of its own, so Qt's casts cannot tell it from other
    // widgets; dynamic_cast can. Lines on nested views are not included.
    for (QObject* child : view->children())
        if (auto* line = dynamic_cast<KQHairlineView*>(child))
            lines.append(line);
    return lines;
}

// ---- Tables -----------------------------------------------------------------------------------------

void processTableView(platform::TableView* tableView) {
    if (!tableView)
        return;
    // The table may be deleted before the queued block runs; the QPointer is then null.
    QPointer<platform::TableView> table = tableView;
    executeMainQueue([table] {
        if (!table)
            return;
        // A footer the screen set meanwhile already ends the rows; it is kept.
        if (!table->tableFooterView()) {
            auto* footer = new QWidget;
            footer->setObjectName(QStringLiteral("kq_emptyFooter"));
            footer->setGeometry(0, 0, 0, 0);
            table->setTableFooterView(footer);
        }
        // Done whether the footer is new or the screen's own.
        table->setSeparatorInset(platform::EdgeInsets{});
    });
}

platform::TableViewCell* addGapTableCellWithHeight(double height, const QColor& color) {
    // The cell has no parent, so it is the caller's to place or delete.
    auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QString());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(color);
    platform::View::setFrame(cell, QRectF(0, 0, mainScreenSize().width(), height));
    return cell;
}

QWidget* createTableHeaderWithTitle(const QString& title) {
    const double width = mainScreenSize().width();
    // Returned without a parent, so the caller takes ownership; the label is the header's child
    // and goes with it.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("kq_tableHeader"));
    platform::View::setFrame(header, QRectF(0, 0, width, 25));
    platform::View::setBackgroundColor(header, Qt::white);
    auto* label = new platform::Label(title, header);
    label->setObjectName(QStringLiteral("kq_tableHeaderTitle"));
    // The application font at 14 points.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Set in pixels because frames here are in Qt's device-independent pixels; setPointSize would
    // make the text vary with the screen's DPI.
    font.setPixelSize(14);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignLeft);
    label->setFrame(QRectF(6, 0, width - 6, 25));
    return header;
}

// ---- Where a view lies ---------------------------------------------------------------------------------

QRectF relativeFrameForScreenWithView(const QWidget* view) {
    if (!view)
        return {};
    const QSizeF screen = mainScreenSize();
    QPointF origin;
    const QWidget* w = view;
    while (w && !(w->width() == 320 && w->height() == screen.height())) {
        // Each pos() is relative to its parent, so the sum is the place within the view where the
        // walk stops: a label at (6, 0) in a header at (0, 50) yields (6, 50).
        origin += QPointF(w->pos());
        // A scroll view's content view is moved by the content offset: its position already
        // counts the offset of that scroll view.
        w = w->parentWidget();
    }
    return QRectF(origin, QSizeF(view->size()));
}

// ---- Images -----------------------------------------------------------------------------------------

QImage captureImageView(QWidget* view) {
    if (!view || view->size().isEmpty())
        return {};
    const double scale = mainScreenScale();
    // Only a widget that declares itself opaque or fills its background gets a format without
    // alpha; in others the unpainted parts have to stay see-through.
    const bool opaque = view->testAttribute(Qt::WA_OpaquePaintEvent) || view->autoFillBackground();
    // Points times scale, rounded up so that no partial pixel is cut off: 101 points at a scale of
    // 1.5 take 152 pixels.
    QImage image(QSize(int(std::ceil(view->width() * scale)), int(std::ceil(view->height() * scale))),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that the painter works in points and the view fills the scaled
    // image instead of its top-left part.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, which would show wherever the view does not paint.
    image.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    // This flag paints the window background under the view, which would fill the see-through
    // parts, so only opaque views get it.
    if (opaque)
        flags |= QWidget::DrawWindowBackground;
    view->render(&image, QPoint(), QRegion(), flags);
    return image;
}

} // namespace KQUtils
