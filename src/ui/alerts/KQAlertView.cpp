/*
 * Presents alerts one at a time in a shared overlay window and keeps them on a stack. Showing
 * pushes the alert, hides the one below if it is ready, and wraps the alert in a new controller
 * that becomes the window's root. Dismissing hides it, takes it off the stack, runs the completion
 * and shows the alert now on top. When the stack empties, the earlier key window becomes key again
 * and the overlay is hidden. The singleton holds the window, the stack and the root controller for
 * all alerts.
 */
#include "ui/alerts/KQAlertView.h"

#include <QGraphicsEffect>
#include <QPainterPath>
#include <QPainter>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
namespace View = platform::View;

// Draws the alert faded and scaled about its centre.
class KQAlertView::Effect : public QGraphicsEffect {
public:
    explicit Effect(QObject* parent) : QGraphicsEffect(parent) {}
    double opacity = 1, scale = 1;

protected:
    void draw(QPainter* p) override {
        QPoint offset;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset);
        if (pm.isNull())
            return;
        // The pixmap counts device pixels while the painter works in logical ones: 624 x 400 at
        // ratio 2 is 312 x 200, with its centre at 156, 100 from the offset.
        const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
        const QPointF c = QPointF(offset) + QPointF(s.width() / 2, s.height() / 2);
        p->save();
        p->setOpacity(opacity);
        // Moving the centre to the origin, scaling and moving back keeps the centre fixed. With
        // scale 0.5 and centre 156, 100 the corner 0, 0 lands on 78, 50.
        p->translate(c);
        p->scale(scale, scale);
        p->translate(-c);
        p->drawPixmap(offset, pm);
        p->restore();
    }
};

// ---- qJSingleTon ---------------------------------------------------------------------------------

qJSingleTon& qJSingleTon::shareSingleTon() {
    static qJSingleTon instance;
    return instance;
}

QWidget* qJSingleTon::backgroundWindow() {
    // The pointer reads null again if the window was destroyed, for instance along with a parent
    // widget, and the next call then builds a new one.
    if (!backgroundWindow_) {
        backgroundWindow_ = new QWidget;
        backgroundWindow_->setObjectName(QStringLiteral("QJAlertWindow"));
        backgroundWindow_->setAttribute(Qt::WA_NoSystemBackground);
        backgroundWindow_->hide();
    }
    return backgroundWindow_;
}

QList<KQAlertView*> qJSingleTon::alertStack() const {
    // Alerts deleted without a dismissal are left out, so an index into this copy need not match
    // one into stack_.
    QList<KQAlertView*> out;
    for (const auto& a : stack_)
        if (a)
            out << a.data();
    return out;
}

void qJSingleTon::push(KQAlertView* alert) {
    // An alert shown again moves to the top instead of appearing twice: pushing A onto A, B gives
    // B, A.
    stack_.removeAll(QPointer<KQAlertView>(alert));
    stack_.append(alert);
}

void qJSingleTon::remove(KQAlertView* alert) {
    stack_.removeAll(QPointer<KQAlertView>(alert));
    // Also sweeps out the null entries left by alerts that were deleted elsewhere.
    stack_.removeAll(QPointer<KQAlertView>());
}

bool qJSingleTon::isAlertWindowShown() const {
    return backgroundWindow_ && backgroundWindow_->parentWidget() && !backgroundWindow_->isHidden() &&
           !backgroundWindow_->size().isEmpty();
}

// ---- KQAlertView ----------------------------------------------------------------------------------

namespace {
// Takes the alert out of its controller's view, then lets the controller go.
void releaseController(QJViewController* vc) {
    if (!vc)
        return;
    // The alert must leave the view first, or it would be destroyed as its child although it may
    // still be on the stack, waiting to return. An alert that already sits in another parent is
    // left alone.
    if (KQAlertView* a = vc->alertView()) {
        if (vc->viewIfLoaded() && a->parentWidget() == vc->viewIfLoaded()) {
            a->hide();
            a->setParent(nullptr);
        }
    }
    if (QWidget* v = vc->viewIfLoaded())
        v->hide();
    // Deletion waits for the event loop because this can run inside the controller's own hide
    // completion, by way of stackHandle() and toggleKeyWindow().
    vc->deleteLater();
}

QList<QVariantMap> oneButton(qint64 type, const QString& title) {
    return {QVariantMap{{QString::number(type), title}}};
}
} // namespace

KQAlertView::KQAlertView() : QWidget(nullptr) {
    setObjectName(QStringLiteral("KQAlertView"));
    effect_ = new Effect(this);
    setGraphicsEffect(effect_);
}

// Sets customAlert_, which makes setup() add nothing of its own. The alert is not presented until
// show() is called. A 300 x 200 view on a 375 x 812 screen is placed at 37.5, 306.
KQAlertView::KQAlertView(QWidget* customView, bool dismissWhenTouchedBackground) : KQAlertView() {
    customAlert_ = true;
    dismissWhenTouchBackground_ = dismissWhenTouchedBackground;
    if (customView) {
        const QSizeF s = View::frame(customView).size();
        customView->setParent(this);
        customView->move(0, 0);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        customView->show();
        const QSizeF screen = kqtheme::screenSize();
        View::setFrame(this, QRectF((screen.width() - s.width()) / 2, (screen.height() - s.height()) / 2, s.width(),
                                    s.height()));
    }
}

void KQAlertView::setOpacityAndScale(double opacity, double scale) {
    opacity_ = opacity;
    scale_ = scale;
    effect_->opacity = opacity;
    effect_->scale = scale;
    effect_->update();
}

// The returned alert is already presented and deletes itself after its dismissal, so hold it in a
// QPointer if it is kept.
KQAlertView* KQAlertView::showOneButtonWithTitle(const QString& title, const QString& message, qint64 buttonType,
                                                 const QString& buttonTitle, Click click) {
    auto* a = new KQAlertView;
    a->configAlertViewPropertyWithTitle(title, message, oneButton(buttonType, buttonTitle), {std::move(click)}, {});
    return a;
}

KQAlertView* KQAlertView::showTwoButtonsWithTitle(const QString& title, const QString& message, qint64 leftType,
                                                  const QString& leftTitle, Click leftClick, qint64 rightType,
                                                  const QString& rightTitle, Click rightClick) {
    auto* a = new KQAlertView;
    // Both lists run left to right, so button 0 pairs with leftClick and button 1 with rightClick.
    a->configAlertViewPropertyWithTitle(title, message, oneButton(leftType, leftTitle) + oneButton(rightType, rightTitle),
                                        {std::move(leftClick), std::move(rightClick)}, {});
    return a;
}

KQAlertView* KQAlertView::showMultipleButtonsWithTitle(const QString& title, const QString& message,
                                                       ClickWithIndex click, const QList<QVariantMap>& buttons) {
    auto* a = new KQAlertView;
    // The empty click list is what makes alertBtnClick() fall through to the block that takes an
    // index.
    a->configAlertViewPropertyWithTitle(title, message, buttons, {}, std::move(click));
    return a;
}

void KQAlertView::configAlertViewPropertyWithTitle(const QString& title, const QString& message,
                                                   const QList<QVariantMap>& buttons, const QList<Click>& clicks,
                                                   ClickWithIndex clickWithIndex) {
    title_ = title;
    message_ = message;
    buttons_ = buttons;
    clicks_ = clicks;
    clickWithIndex_ = std::move(clickWithIndex);
    // Comes last because it presents the alert at once, and the fields above have to be in place
    // by then.
    show();
}

void KQAlertView::show() {
    qJSingleTon::shareSingleTon().push(this);
    showAlert();
}

void KQAlertView::showAlert() {
    const QList<KQAlertView*> stack = qJSingleTon::shareSingleTon().alertStack();
    const qsizetype mine = stack.indexOf(this);
    // An alert that is off the stack has index -1 and one at the bottom has 0; neither has
    // anything below it to hide, so both are shown directly.
    if (stack.size() >= 2 && mine >= 1) {
        KQAlertView* below = stack.at(mine - 1);
        if (below->vc() && below->isAlertReady()) {
            // The alert may be deleted while the one below is still hiding, so the callback checks
            // it first.
            QPointer<KQAlertView> self = this;
            below->vc()->hideAlertWithCompletion([self] {
                if (self)
                    self->showAlertHandle();
            });
            return;
        }
    }
    showAlertHandle();
}

// Records the key window while the overlay is down, so a second alert does not overwrite the
// window that the last dismissal must restore.
void KQAlertView::showAlertHandle() {
    qJSingleTon& single = qJSingleTon::shareSingleTon();
    if (!single.isAlertWindowShown())
        single.setOldKeyWindow(platform::Window::keyWindow());

    auto* vc = new QJViewController;
    vc->setDelegate(this);
    vc->setAlertView(this);
    vc_ = vc;

    QWidget* window = single.backgroundWindow();
    const QSizeF screen = kqtheme::screenSize();
    kqtheme::addOverlay(window, kqtheme::AlertLevel + 5);
    // Needed on each showing, because toggleKeyWindow() leaves the window hidden, without a parent
    // and with zero size.
    window->setGeometry(0, 0, qRound(screen.width()), qRound(screen.height()));
    window->show();
    window->raise();

    // The old root is remembered before the swap and released after it, so the singleton never
    // points at a controller being let go.
    QPointer<QJViewController> old = single.rootViewController;
    single.rootViewController = vc;
    if (old && old != vc)
        releaseController(old);
    QWidget* root = vc->view();
    root->setParent(window);
    root->setGeometry(window->rect());
    root->show();
    vc->layoutIfNeeded();
    vc->showAlert();
}

void KQAlertView::dismissWithCompletion(std::function<void()> completion) {
    dismissAlertWithCompletion(std::move(completion));
}

void KQAlertView::dismissAlertWithCompletion(std::function<void()> completion) {
    // The flag is never reset: a second tap during the hiding does nothing, and the completion
    // passed with it is dropped.
    if (closing_)
        return;
    closing_ = true;
    QPointer<KQAlertView> self = this;
    auto finish = [self, completion] {
        if (!self)
            return;
        // Unstacking comes before the completion, so the caller's code no longer finds this alert
        // on the stack. With A, B on the stack, dismissing B leaves A, runs the completion and
        // shows A again.
        self->stackHandle();
        if (completion)
            completion();
        // Read after the completion, which may itself have added or removed alerts.
        const QList<KQAlertView*> stack = qJSingleTon::shareSingleTon().alertStack();
        if (!stack.isEmpty())
            stack.last()->showAlert();
        if (self)
            self->deleteLater();
    };
    if (vc_)
        vc_->hideAlertWithCompletion(finish);
    else
        finish();   // hidden under a later alert: nothing to animate
}

void KQAlertView::stackHandle() {
    qJSingleTon& single = qJSingleTon::shareSingleTon();
    single.remove(this);
    if (single.alertStack().isEmpty())
        toggleKeyWindow();
}

void KQAlertView::toggleKeyWindow() {
    qJSingleTon& single = qJSingleTon::shareSingleTon();
    if (platform::Window* old = single.oldKeyWindow())
        old->makeKey();
    if (single.rootViewController) {
        releaseController(single.rootViewController);
        single.rootViewController = nullptr;
    }
    QWidget* window = single.backgroundWindow();
    window->hide();
    window->setGeometry(0, 0, 0, 0);
    // Without a parent the window outlives its former host, and isAlertWindowShown() reads false
    // until the next alert.
    window->setParent(nullptr);
}

QColor KQAlertView::colorForButtonType(qint64 type) {
    switch (type) {
    case 0:
        return kqtheme::rgb(235, 97, 0);
    case 1:
    case 2:
        return kqtheme::midText();
    default:
        return QColor();
    }
}

void KQAlertView::setButton(Button* button, qint64 type) {
    const QColor c = colorForButtonType(type);
    button->setTitleColor(c.isValid() ? c : platform::Color::systemBlue());
}

void KQAlertView::setup() {
    // An alert brought back from under another already has its children, so they are not built
    // twice; texts changed after the first build are therefore not shown.
    if (customAlert_ || !findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    const double W = kqtheme::screenWidth();
    // At width 375 the alert is 312 wide and its labels 264, which leaves 24 on either side.
    const double width = W - 63, labelW = W - 111;
    setAttribute(Qt::WA_StyledBackground, false);
    View::setBackgroundColor(this, Qt::white);
    // This is the running bottom edge. A title, a message 40 high and one button give 35, then
    // 116, then 203, the final height.
    double b = 0;
    if (!title_.isEmpty()) {
        auto* t = new platform::Label(this);
        t->setObjectName(QStringLiteral("titleLabel"));
        t->setFrame(QRectF(24, 0, labelW, 35));
        t->setFont(platform::Font::boldSystem(20));
        t->setTextColor(Qt::black);
        t->setTextAlignment(Qt::AlignHCenter);
        t->setText(title_);
        b = 35;
    }
    auto addLine = [this](const QRectF& r) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("line"));
        View::setFrame(line, r);
        View::setBackgroundColor(line, kqtheme::rgb(204, 204, 204));
        // Dividers lie across button edges, so clicks on them must pass through to the button
        // beneath.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    if (!message_.isEmpty()) {
        const QFont font = ThemeFont::ThemeFont17();
        const double h = kqtheme::sizeForText(message_, labelW, font).height();
        auto* m = new platform::Label(this);
        m->setObjectName(QStringLiteral("messageLabel"));
        m->setFrame(QRectF(24, b + 41, labelW, h));
        m->setFont(font);
        m->setTextColor(kqtheme::darkText());
        m->setTextAlignment(Qt::AlignHCenter);
        m->setNumberOfLines(0);
        m->setText(message_);
        b = b + 41 + h;
        addLine(QRectF(0, b + 41, width, 1));
    }
    const int n = buttons_.size();
    for (int i = 0; i < n; ++i) {
        const QVariantMap entry = buttons_.at(i);
        const qint64 type = entry.isEmpty() ? -1 : entry.firstKey().toLongLong();
        auto* btn = new Button(Button::ButtonType::Custom, this);
        btn->setObjectName(QStringLiteral("alertButton%1").arg(i));
        btn->setTitle(entry.isEmpty() ? QString() : entry.first().toString());
        btn->setTitleFont(ThemeFont::ThemeFont17());
        // An empty key would convert to 0 and take the colour of type 0, so it is turned into -1,
        // the default colour.
        setButton(btn, entry.isEmpty() || !entry.firstKey().size() ? -1 : type);
        btn->setTag(i);
        btn->addTarget(platform::ControlEvent::TouchUpInside, [this](Button* sender) { alertBtnClick(sender); });
        alertButtons_.append(btn);
    }
    if (n == 1) {
        alertButtons_[0]->setFrame(QRectF(0, b + 41, width, 46));
        b = b + 41 + 46;
    } else if (n == 2) {
        const double half = width / 2;
        alertButtons_[0]->setFrame(QRectF(0, b + 41, half, 46));
        alertButtons_[1]->setFrame(QRectF(half, b + 41, half, 46));
        addLine(QRectF(half, b + 41, 1, 46));
        b = b + 41 + 46;
    } else if (n >= 3) {
        // Three buttons below a top of 157 start at 157, 203 and 249 and end at 295; dividers go
        // between rows, so there is one fewer than buttons.
        const double top = b + 41;
        for (int i = 0; i < n; ++i) {
            alertButtons_[i]->setFrame(QRectF(0, top + 46 * i, width, 46));
            if (i < n - 1)
                addLine(QRectF(0, top + 46 * (i + 1), width, 1));
        }
        b = top + 46 * n;
    }
    const QSizeF screen = kqtheme::screenSize();
    View::setFrame(this, QRectF((screen.width() - width) / 2, (screen.height() - b) / 2, width, b));
    // Corner radius 5, content clipped.
    if (b > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, width, b), 5, 5);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

void KQAlertView::alertBtnClick(Button* button) {
    const qint64 index = button->tag();
    QList<Click> clicks = clicks_;
    ClickWithIndex withIndex = clickWithIndex_;
    // The lambda holds copies and not the alert, and it runs after the alert has been hidden and
    // unstacked, not at the tap. A non-empty click list wins: with one entry, a tap on button 1
    // calls nothing, not even the index block.
    dismissAlertWithCompletion([clicks, withIndex, index] {
        if (!clicks.isEmpty()) {
            // A list that does not hold an entry for this button calls nothing.
            if (index >= 0 && index < clicks.size() && clicks.at(index))
                clicks.at(index)();
        } else if (withIndex) {
            withIndex(index);
        }
    });
}

void KQAlertView::coverViewTouched() {
    // The flag starts false, so a background touch is ignored unless asked for; closing this way
    // runs no button block.
    if (dismissWhenTouchBackground_)
        dismissAlertWithCompletion({});
}
