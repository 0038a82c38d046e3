/*
 * Puts dot, number and text badges on widgets and tab bar items, and sums the badges inside a
 * container into one for the container. Each badged view owns a hidden child object with its
 * model, its change block and the badge's views. Showing a new model stores it, tells the
 * ancestors through their change blocks, then draws; an observing container answers by collecting
 * its subviews' models again and showing the combined one. Tab bars have no widget per item to
 * badge, so small invisible anchor widgets stand in for the items and take the same path.
 */
#include "ui/badges/KQBadgeView.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

std::shared_ptr<KQBadgeModel> KQBadgeModel::badgeModelWithType(qint64 type) {
    auto m = std::make_shared<KQBadgeModel>();
    m->badgeViewType = type;
    return m;
}

namespace {

// The values a view carries for its badge, kept in a hidden child object.
class BadgeState : public QObject {
    Q_OBJECT
public:
    // Parented to the view, so it is destroyed with it; the object name is what stateOf() searches
    // for.
    explicit BadgeState(QWidget* owner) : QObject(owner) { setObjectName(name()); }
    static QString name() { return QStringLiteral("kq_badgeState"); }
    KQBadgeModelPtr model;
    UIView::BadgeChangeBlock changeBlock;
    // Guarded because these belong to the widget tree and can be destroyed before this object.
    QPointer<platform::ImageView> point, value;
    QPointer<platform::Label> label;
};

// Only direct children are searched, otherwise a subview's badge would be taken for this view's
// own. Readers pass create = false, so asking about a view that has no badge adds nothing to it.
// The const_cast is needed because a new state becomes a child of the view.
BadgeState* stateOf(const QWidget* v, bool create) {
    if (!v) return nullptr;
    auto* s = v->findChild<BadgeState*>(BadgeState::name(), Qt::FindDirectChildrenOnly);
    if (!s && create) s = new BadgeState(const_cast<QWidget*>(v));
    return s;
}

// The picture of the dot and of the bubble: a red round mark that stretches sideways.
QPixmap badgePointImage() {
    QPixmap named = platform::ImageView::namedImage(QStringLiteral("badgePoint"));
    // A picture from the resources wins; the drawn circle is used only when none is found.
    if (!named.isNull()) return named;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 59, 48));
    p.drawEllipse(QRectF(0, 0, 24, 24));
    return pm;
}

// A view that draws the bubble: the mark stretched with caps of 10 points left and right.
class BubbleView : public platform::ImageView {
public:
    using platform::ImageView::ImageView;
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 59, 48));
        // Half the shorter side gives round ends: a 26 by 20 bubble gets radius 10, and an 18 by
        // 18 one becomes a circle.
        const double r = std::min(width(), height()) / 2.0;
        p.drawRoundedRect(QRectF(0, 0, width(), height()), r, r);
    }
};

QWidget* attachTarget(QWidget* v) {
    // Tab anchors are 1 x 1: their badges go beside them, into the tab bar.
    if (v->property("kq_badgeAnchor").toBool() && v->parentWidget()) return v->parentWidget();
    if (auto* cell = qobject_cast<platform::TableViewCell*>(v)) return cell->contentView();
    return v;
}

// Puts the badge's centre on the view's top right corner. A 12 by 12 dot on a view 40 wide gets
// the frame (34, -6, 12, 12) when the view is its parent. The badge must already have its size and
// its parent, since both are read here.
void centreOnTopRight(QWidget* badge, QWidget* v) {
    const QSizeF s = platform::View::frame(badge).size();
    // The target may be the cell's content view: place in the receiver's own corner.
    QPointF corner(v->width(), 0);
    // Going through global coordinates works for a parent that lies above the view (tab anchors)
    // as well as one inside it (cells).
    if (badge->parentWidget() && badge->parentWidget() != v)
        corner = badge->parentWidget()->mapFromGlobal(v->mapToGlobal(QPointF(v->width(), 0)));
    platform::View::setFrame(badge, QRectF(corner.x() - s.width() / 2, corner.y() - s.height() / 2, s.width(), s.height()));
}

} // namespace

namespace UIView {

KQBadgeModelPtr kq_badgeModel(const QWidget* view) {
    auto* s = stateOf(view, false);
    return s ? s->model : nullptr;
}

void setKq_badgeModel(QWidget* view, KQBadgeModelPtr model) {
    if (auto* s = stateOf(view, true)) s->model = std::move(model);
}

BadgeChangeBlock kq_badgeModelChangeBlock(const QWidget* view) {
    auto* s = stateOf(view, false);
    return s ? s->changeBlock : BadgeChangeBlock();
}

void setKq_badgeModelChangeBlock(QWidget* view, BadgeChangeBlock block) {
    if (auto* s = stateOf(view, true)) s->changeBlock = std::move(block);
}

platform::ImageView* kq_badgePointView(QWidget* view) {
    auto* s = stateOf(view, false);
    return s ? s->point.data() : nullptr;
}

platform::ImageView* kq_badgeValueView(QWidget* view) {
    auto* s = stateOf(view, false);
    return s ? s->value.data() : nullptr;
}

platform::Label* kq_badgeLabel(QWidget* view) {
    auto* s = stateOf(view, false);
    return s ? s->label.data() : nullptr;
}

void setKq_badgeLabel(QWidget* view, platform::Label* label) {
    if (auto* s = stateOf(view, true)) s->label = label;
}

// Swaps the badge view held in a slot and attaches the new one above its siblings; nullptr just
// removes the old one. The old view is hidden at once because deleteLater() leaves it alive until
// control returns to the event loop.
static void replaceBadgeView(QWidget* view, QPointer<platform::ImageView>& slot, platform::ImageView* v) {
    if (slot.data() == v) return;
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    if (v) {
        platform::View::addSubview(attachTarget(view), v);
        v->raise();
    }
    slot = v;
}

void setKq_badgePointView(QWidget* view, platform::ImageView* dot) {
    if (auto* s = stateOf(view, true)) replaceBadgeView(view, s->point, dot);
}

void setKq_badgeValueView(QWidget* view, platform::ImageView* bubble) {
    if (auto* s = stateOf(view, true)) replaceBadgeView(view, s->value, bubble);
}

// Numbers from 100 up are capped: 99 gives "99", 100 gives "99+". A dot has no text.
QString kq_badgeText(const KQBadgeModel& m) {
    if (m.badgeViewType == KQBadgeModel::Text) return m.badgeValue;
    if (m.badgeViewType == KQBadgeModel::Number)
        return m.badgeNumber < 100 ? QString::number(m.badgeNumber) : QStringLiteral("99+");
    return {};
}

// Runs the change block of the given view and of each ancestor up to the top-level widget.
void kq_updateSuperViewBadgeModel(QWidget* view) {
    for (QPointer<QWidget> v = view; v; v = v->parentWidget()) {
        if (auto block = kq_badgeModelChangeBlock(v)) block(v);
        // A block may destroy the view it was called for; the guard is then null and has no parent
        // to move on to.
        if (!v) break;
    }
}

void kq_showWithBadgeModel(QWidget* view, KQBadgeModelPtr model) {
    if (!view) return;
    // Models are compared by pointer, not by content. Changing the number inside the model already
    // shown and passing it again does nothing, so a change needs a new model object. It also ends
    // the upward notifications when a container's badge stays the same object.
    if (model == kq_badgeModel(view)) return;
    // Stored before the ancestors are told, because their recount reads the models from the views.
    // Telling them starts at the parent, so a container that shows its own total does not trigger
    // itself.
    setKq_badgeModel(view, model);
    if (view->parentWidget()) kq_updateSuperViewBadgeModel(view->parentWidget());

    auto* s = stateOf(view, true);
    if (!model) {
        if (s->point) s->point->hide();
        if (s->value) s->value->hide();
        return;
    }
    if (model->badgeViewType == KQBadgeModel::Dot) {
        if (!s->point) {
            auto* dot = new platform::ImageView(badgePointImage());
            dot->setObjectName(QStringLiteral("kq_badgePoint"));
            dot->setContentMode(platform::ContentMode::ScaleAspectFit);
            platform::View::setFrame(dot, QRectF(0, 0, 12, 12));
            setKq_badgePointView(view, dot);
        }
        centreOnTopRight(s->point, view);
        s->point->show();
        s->point->raise();
        if (s->value) s->value->hide();
        return;
    }
    if (model->badgeViewType != KQBadgeModel::Number && model->badgeViewType != KQBadgeModel::Text) return;
    if ((model->badgeViewType == KQBadgeModel::Number && model->badgeNumber < 1) ||
        (model->badgeViewType == KQBadgeModel::Text && model->badgeValue.isEmpty())) {
        // A number below 1 or an empty text means no badge. The second call replaces the model
        // just stored with nullptr, hides both views and lets the ancestors count again without
        // it.
        kq_showWithBadgeModel(view, nullptr);
        return;
    }
    if (!s->value) {
        auto* bubble = new BubbleView();
        bubble->setObjectName(QStringLiteral("kq_badgeValue"));
        auto* label = new platform::Label(bubble);
        label->setObjectName(QStringLiteral("kq_badgeLabel"));
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(platform::Font::boldSystem(10));
        label->setTextColor(platform::Color::whiteColor());
        // The label is a child of the bubble, so it moves, hides and is destroyed together with
        // it.
        setKq_badgeLabel(view, label);
        setKq_badgeValueView(view, bubble);
    }
    const QString text = kq_badgeText(*model);
    s->label->setText(text);
    const QSize fit = s->label->sizeHint();
    const double w = fit.width(), h = fit.height();
    double bw, bh;
    // One character gets a square, which is drawn as a circle; longer text gets a wider bubble. A
    // 6 by 13 label "7" gives 17, raised to the minimum of 18 by 18; a 20 by 13 label "99+" gives
    // 26 by 19.
    if (text.size() < 2) bw = bh = std::max(w, h) + 4;
    else { bw = w + 6; bh = h + 6; }
    bw = std::max(bw, 18.0);
    bh = std::max(bh, 18.0);
    platform::View::setFrame(s->value, QRectF(0, 0, bw, bh));
    // Placed again on each new model, since both the bubble's size and the view's width may have
    // changed since the last one.
    centreOnTopRight(s->value, view);
    platform::View::setFrame(s->label, QRectF(0, 0, bw, bh));
    s->value->show();
    s->value->raise();
    // Dot and bubble are kept for reuse once made, so the one not in use has to be hidden.
    if (s->point) s->point->hide();
}

// Collects the models below a view, not the view's own. It does not look inside a subview that has
// a model: a nested container's model already stands for what it contains, and descending would
// count those badges twice.
void kq_findAllSubviewWithView(QWidget* view, QList<KQBadgeModelPtr>& list) {
    if (!view) return;
    for (QObject* o : view->children()) {
        auto* sub = qobject_cast<QWidget*>(o);
        if (!sub) continue;
        if (auto m = kq_badgeModel(sub)) {
            list.append(m);
            continue;
        }
        kq_findAllSubviewWithView(sub, list);
    }
}

// Combines several badges into one. An empty list gives nullptr, which hides the badge, and a
// single model is returned as the same object. Otherwise only numbers add up: 3, 5 and a dot give
// the number 8, while two dots, or a dot and a text, give a dot.
KQBadgeModelPtr kq_badgeModelWithBadgeModelList(const QList<KQBadgeModelPtr>& list) {
    if (list.isEmpty()) return nullptr;
    if (list.size() == 1) return list.first();
    qint64 sum = 0;
    for (const auto& m : list)
        if (m && m->badgeViewType == KQBadgeModel::Number) sum += m->badgeNumber;
    if (sum != 0) {
        auto r = KQBadgeModel::badgeModelWithType(KQBadgeModel::Number);
        r->badgeNumber = sum;
        return r;
    }
    return KQBadgeModel::badgeModelWithType(KQBadgeModel::Dot);
}

void kq_getSubviewsBadgeModelListWithBlock(QWidget* view, std::function<void(QList<KQBadgeModelPtr>)> block) {
    QPointer<QWidget> v(view);
    // The guard covers a view destroyed before the work runs; the block is still called, with an
    // empty list.
    KQUtils::executeMainQueue([v, block] {
        QList<KQBadgeModelPtr> list;
        if (v) kq_findAllSubviewWithView(v, list);
        if (block) block(list);
    });
}

void kq_getSubViewsBadgeModelWithBlock(QWidget* view, std::function<void(KQBadgeModelPtr)> block) {
    kq_getSubviewsBadgeModelListWithBlock(view, [block](QList<KQBadgeModelPtr> list) {
        if (block) block(kq_badgeModelWithBadgeModelList(list));
    });
}

// Makes a container show the sum of the badges inside it. The first refresh picks up badges that
// are already there, and the change block then repeats it whenever a view below gets a new model.
// The block is stored in the container's own state, replaces one set earlier and holds the
// container only weakly.
void kq_observeBadgeChange(QWidget* container) {
    if (!container) return;
    QPointer<QWidget> weak(container);
    auto refresh = [weak] {
        if (!weak) return;
        kq_getSubViewsBadgeModelWithBlock(weak, [weak](KQBadgeModelPtr m) {
            if (weak) kq_showWithBadgeModel(weak, m);
        });
    };
    refresh();
    setKq_badgeModelChangeBlock(container, [refresh](QWidget*) { refresh(); });
}

} // namespace UIView

namespace UITabBar {

namespace {
const char* kOffsetKey = "kq_badgeOffset";
const char* kAnchorsKey = "kq_tabBarItemList";

QPointF offsetOf(platform::TabBar* bar) { return valueForUndefinedKey(bar, QString::fromLatin1(kOffsetKey)).toPointF(); }

// Starts from the middle of tab i and moves right by off.x() and up by off.y(). With a bar 400 by
// 50, four tabs and the offset (14, 14), tab 1 gets x = 50 + 100 + 14 = 164 and y = 25 - 14 = 11.
QPointF anchorPosition(platform::TabBar* bar, int i, const QPointF& off) {
    const double w = double(bar->width()) / std::max(1, bar->count());
    return QPointF(w / 2 + w * i + off.x(), bar->height() / 2.0 - off.y());
}
} // namespace

// Values are kept as dynamic properties under a prefix, which keeps them apart from the bar's real
// properties; an unknown key gives an invalid QVariant.
QVariant valueForUndefinedKey(platform::TabBar* bar, const QString& key) {
    return bar ? bar->property(("kq_undefined_" + key).toUtf8().constData()) : QVariant();
}

void setValueForUndefinedKey(platform::TabBar* bar, const QVariant& value, const QString& key) {
    if (bar) bar->setProperty(("kq_undefined_" + key).toUtf8().constData(), value);
}

QList<QWidget*> kq_tabBarItemList(platform::TabBar* bar) {
    QList<QWidget*> out;
    if (!bar) return out;
    for (const QVariant& v : bar->property(kAnchorsKey).toList())
        if (auto* w = qobject_cast<QWidget*>(v.value<QObject*>())) out.append(w);
    return out;
}

// Anchors missing from the new list are removed along with the badges they carry in their state;
// those in both lists stay. The bar becomes the parent of each anchor, and list order is tab
// order.
void setKq_tabBarItemList(platform::TabBar* bar, const QList<QWidget*>& anchors) {
    if (!bar) return;
    for (QWidget* old : kq_tabBarItemList(bar))
        if (!anchors.contains(old)) { old->hide(); old->deleteLater(); }
    QVariantList list;
    for (QWidget* a : anchors) {
        platform::View::addSubview(bar, a);
        list.append(QVariant::fromValue<QObject*>(a));
    }
    bar->setProperty(kAnchorsKey, list);
}

void kq_setupTabBarBadgeItems(platform::TabBar* bar) {
    if (!bar) return;
    QPointF off = offsetOf(bar);
    // An unset offset reads as (0, 0), so a stored zero offset counts as unset too and becomes
    // (14, 14).
    if (off.isNull()) {
        off = QPointF(14, 14);
        setValueForUndefinedKey(bar, off, QString::fromLatin1(kOffsetKey));
    }
    QList<QWidget*> anchors;
    for (int i = 0; i < bar->count(); ++i) {
        auto* a = new QWidget;
        a->setObjectName(QStringLiteral("kq_tabBadgeAnchor%1").arg(i));
        // The anchors lie over the tabs, so they must let clicks through.
        a->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Tells attachTarget() to put the badge into the bar, as a 1 by 1 anchor would clip it.
        a->setProperty("kq_badgeAnchor", true);
        const QPointF p = anchorPosition(bar, i, off);
        platform::View::setFrame(a, QRectF(p.x(), p.y(), 1, 1));
        anchors.append(a);
    }
    setKq_tabBarItemList(bar, anchors);
}

void kq_setItemBadgeOffset(platform::TabBar* bar, const QPointF& offset) {
    if (!bar) return;
    // The anchors come first because their setup may store the default offset, which the caller's
    // value then overwrites.
    if (kq_tabBarItemList(bar).isEmpty()) kq_setupTabBarBadgeItems(bar);
    setValueForUndefinedKey(bar, offset, QString::fromLatin1(kOffsetKey));
    const auto anchors = kq_tabBarItemList(bar);
    for (int i = 0; i < anchors.size(); ++i) {
        const QPointF p = anchorPosition(bar, i, offset);
        platform::View::setFrame(anchors[i], QRectF(p.x(), p.y(), 1, 1));
    }
}

void kq_showWithBadgeModel(platform::TabBar* bar, KQBadgeModelPtr model, int index) {
    if (!bar || index < 0 || index >= bar->count()) return;
    if (kq_tabBarItemList(bar).isEmpty()) kq_setupTabBarBadgeItems(bar);
    const auto anchors = kq_tabBarItemList(bar);
    // The anchor list can be set from outside and be shorter than the number of tabs, hence the
    // second bound.
    if (index < anchors.size()) UIView::kq_showWithBadgeModel(anchors[index], std::move(model));
}

} // namespace UITabBar

#include "KQBadgeView.moc"
