/*
 * Shows a spinner with a status text as the title view of a navigation item and takes it away
 * after a delay. The state of each item is a QObject child of that item, found again by name, and
 * it holds the kept view, its current holder and a generation number. A show raises the generation
 * and puts the view into a fresh holder if it is not in the title; a hide removes the holder only
 * if the generation is unchanged. The view moves out of a holder before the holder dies, which is
 * what lets it be shown again.
 */
#include "ui/navigation/KQNavigationItemIndicator.h"

#include <QPointer>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace View = platform::View;

KQNavigationItemIndicatorView::KQNavigationItemIndicatorView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KQNavigationItemIndicatorView"));
    View::setFrame(this, QRectF((kqtheme::screenWidth() - 200) / 2, 0, 200, 44));
    label_ = new platform::Label(this);
    label_->setObjectName(QStringLiteral("statusLabel"));
    label_->setFont(ThemeFont::ThemeFont17());
    label_->setTextColor(Qt::white);
    label_->setTextAlignment(Qt::AlignHCenter);
    indicatorView_ = new platform::ActivityIndicator(platform::ActivityIndicator::Style::White, this);
    indicatorView_->setObjectName(QStringLiteral("indicatorView"));
    indicatorView_->setHidesWhenStopped(true);
}

void KQNavigationItemIndicatorView::setStatus(const QString& status) {
    status_ = status;
    // The middle of the fixed 200 x 44 frame. A text 60 wide gives a label from x 90 to 150 and a
    // spinner from x 46 to 90; without a text the spinner starts at x 78.
    const QPointF c(100, 22);
    if (!status.isEmpty()) {
        const QSizeF s = kqtheme::sizeForText(status, kqtheme::screenWidth() - 100, label_->font());
        label_->setText(status);
        View::setFrame(label_, QRectF(c.x() + 20 - s.width() / 2, c.y() - 22, s.width(), 44));
        View::setFrame(indicatorView_, QRectF(View::frame(label_).left() - 44, c.y() - 22, 44, 44));
    } else {
        label_->setText(QString());
        View::setFrame(indicatorView_, QRectF(c.x() - 22, c.y() - 22, 44, 44));
    }
    indicatorView_->startAnimating();
}

namespace navigationItem {

namespace {
// What an item keeps for its indicator (the item's "associated object").
class IndicatorState : public QObject {
    Q_OBJECT
public:
    explicit IndicatorState(QObject* item) : QObject(item) { setObjectName(QStringLiteral("kq_indicatorState")); }
    // A view without a parent has no other owner and is deleted here. One that sits in a widget is
    // left to that widget, which deletes its children.
    ~IndicatorState() override {
        if (view && !view->parentWidget())
            delete view.data();
    }
    QPointer<KQNavigationItemIndicatorView> view;
    QPointer<QWidget> holder;
    quint64 generation = 0;
};

// The title view that carries the kept indicator. The item deletes its title view when it is
// replaced, so the indicator sits in a holder of its own that hands it back before it goes.
class Holder : public QWidget {
public:
    explicit Holder(KQNavigationItemIndicatorView* view) : view_(view) {
        setObjectName(QStringLiteral("kq_indicatorHolder"));
        resize(200, 44);
        view->setParent(this);
        view->move(0, 0);
        view->show();
    }
    ~Holder() override {
        // ~QWidget deletes the remaining children, so the view has to leave before this destructor
        // ends. The parent test matters because a newer holder may already have taken the view,
        // and the old one must not pull it out again.
        if (view_ && view_->parentWidget() == this) {
            view_->hide();
            view_->setParent(nullptr);
        }
    }

private:
    QPointer<KQNavigationItemIndicatorView> view_;
};

IndicatorState* indicatorStateOf(const platform::NavigationItem* item, bool create) {
    if (!item)
        return nullptr;
    // Limited to direct children, so a state that belongs to some object deeper below the item is
    // not picked up.
    auto* s = item->findChild<IndicatorState*>(QStringLiteral("kq_indicatorState"), Qt::FindDirectChildrenOnly);
    if (!s && create)
        s = new IndicatorState(const_cast<platform::NavigationItem*>(item));
    return s;
}

// The new holder takes the view over in its constructor, before setTitleView() drops the former
// title view. The former holder then no longer owns the view and leaves it alone.
void attach(platform::NavigationItem* item, IndicatorState* s) {
    auto* holder = new Holder(s->view);
    s->holder = holder;
    item->setTitleView(holder);
}
} // namespace

KQNavigationItemIndicatorView* kq_indicatorView(const platform::NavigationItem* item) {
    IndicatorState* s = indicatorStateOf(item, false);
    return s ? s->view.data() : nullptr;
}

bool isIndicatorShown(const platform::NavigationItem* item) {
    IndicatorState* s = indicatorStateOf(item, false);
    // The item's title view can be replaced from elsewhere while the view is kept, so the item,
    // the holder and the view's parent must all agree.
    return s && s->view && s->holder && item->titleView() == s->holder && s->view->parentWidget() == s->holder;
}

void setKq_indicatorView(platform::NavigationItem* item, KQNavigationItemIndicatorView* view) {
    if (!item || !view || kq_indicatorView(item) == view)
        return;
    IndicatorState* s = indicatorStateOf(item, true);
    if (s->view) {
        KQNavigationItemIndicatorView* old = s->view;
        // Taken out of the holder first, so that the old view's deletion depends on deleteLater()
        // alone and not on when the holder goes.
        if (old->parentWidget() == s->holder)
            old->setParent(nullptr);
        old->deleteLater();
    }
    s->view = view;
    attach(item, s);
}

void showIndicatorViewWithStatus(platform::NavigationItem* item, const QString& status) {
    if (!item)
        return;
    // The state is created before the view, because setKq_indicatorView() looks up this same
    // object and fills its view; s->view is therefore set when setStatus() is reached.
    IndicatorState* s = indicatorStateOf(item, true);
    ++s->generation;
    if (!s->view)
        setKq_indicatorView(item, new KQNavigationItemIndicatorView);
    else if (!isIndicatorShown(item))
        attach(item, s);   // the last hide took it out of the title
    s->view->setStatus(status);
}

// Keeps the generation of the moment it is called. If it keeps 3 and a show raises the number to 4
// within the delay, the block returns without touching the title.
void hideIndicatorView(platform::NavigationItem* item) {
    IndicatorState* s = indicatorStateOf(item, false);
    if (!s)
        return;   // nothing was ever shown
    const quint64 asked = s->generation;
    QPointer<platform::NavigationItem> guard = item;
    platform::dispatch::after(
        kHideDelay,
        [guard, asked] {
            // A guard that has become null is covered too, since the lookup answers null for a
            // null item.
            IndicatorState* s = indicatorStateOf(guard, false);
            if (!s || !s->view || s->generation != asked)
                return;   // a show that came later keeps the spinner
            s->view->indicatorView()->stopAnimating();
            guard->setTitleView(nullptr);   // the holder hands the kept view back as it goes
        },
        item);
}

} // namespace navigationItem

#include "KQNavigationItemIndicator.moc"
