/*
 * Drops a list of titles down from the bottom edge of a given rectangle, dims the area behind it
 * and reports the choice to a delegate. showInView and hide set the state and the targets,
 * animateTo moves the list height and dim_ towards them, and paintEvent draws the dim. Row taps
 * arrive in selectRow through the list's callback; taps that hit no child end in
 * backgroundButtonTapped.
 */
#include "ui/pickers/DQDropdownView.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/screens/Animation.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

DQDropdownView::DQDropdownView(const QVariantList& menuTitles, const QRectF& o, QWidget* parent)
    : QWidget(parent), menuTitles_(menuTitles) {
    setObjectName(QStringLiteral("DQDropdownView"));
    setAttribute(Qt::WA_NoSystemBackground);
    const double H = kqtheme::screenHeight();
    // With o ending at 100 on a screen 800 high, the widget is 700 high, so the strip above it is
    // not dimmed.
    setGeometry(QRectF(o.x(), o.bottom(), o.width(), H - o.bottom()).toRect());
    list_ = new KQOptionTable(this);
    list_->setObjectName(QStringLiteral("menuContentView"));
    list_->setPanelColor(Qt::white);
    list_->setRowHeight(44);
    list_->setRowCount(menuTitles_.size());
    list_->setGeometry(0, 0, width(), 0);
    list_->setRowTapped([this](int row) { selectRow(row); });
    list_->setRowPainter([this](QPainter& p, int row, const QRectF& r) {
        const bool selected = row == selectIndex_;
        const double W = kqtheme::screenWidth();
        p.setFont(ThemeFont::ThemeFont15());
        p.setPen(selected ? kqtheme::appGreen() : kqtheme::darkText());
        p.drawText(r, Qt::AlignCenter, textForItem(menuTitles_.value(row)));
        p.fillRect(QRectF(15, r.bottom() - 1, W - 30, 1), selected ? kqtheme::appGreen() : kqtheme::rgb(228, 228, 228));
    });
    // The class's own hide() returns at once while the state is Closed, so the base version is
    // called.
    QWidget::hide();
}

QString DQDropdownView::textForItem(const QVariant& item) {
    if (item.typeId() == QMetaType::QString)
        return item.toString();
    if (item.canConvert<QVariantMap>() && (item.typeId() == QMetaType::QVariantMap ||
                                           item.typeId() == QMetaType::QVariantHash))
        return item.toMap().value(QStringLiteral("name")).toString();
    if (item.typeId() == QMetaType::QJsonObject)
        return item.toJsonObject().value(QStringLiteral("name")).toString();
    return QString();
}

void DQDropdownView::setMenuTitles(const QVariantList& t) {
    menuTitles_ = t;
    list_->setRowCount(t.size());
}

void DQDropdownView::setSelectIndex(qint64 i) {
    selectIndex_ = i;
    list_->reloadData();
}

// Finishes a running animation before reading the starting values, so the new one continues from
// what the old one left. Opening 3 titles goes from 0 to 132, and p = 0.5 gives height 66 and dim
// 0.25.
void DQDropdownView::animateTo(double listHeight, double dim, std::function<void()> done) {
    if (animation_)
        platform::Animation::finishNow(animation_);
    const double fromH = list_->height(), fromDim = dim_;
    animation_ = platform::Animation::run(
        0.3,
        [this, fromH, listHeight, fromDim, dim](double p) {
            list_->setGeometry(0, 0, width(), qRound(fromH + (listHeight - fromH) * p));
            dim_ = fromDim + (dim - fromDim) * p;
            update();
        },
        std::move(done), this, QEasingCurve::InOutQuad);
}

void DQDropdownView::showInView(QWidget* view) {
    if (currentState_ != Closed || !view)
        return;
    currentState_ = Opening;
    // Changed before animateTo touches a closing animation, so that animation's callback finds
    // another number and does not hide the menu.
    ++generation_;
    if (parentWidget() != view)
        setParent(view);
    // Qt hides a widget when its parent changes, so this must follow setParent.
    QWidget::show();
    raise();
    animateTo(44.0 * menuTitles_.size(), 0.5, {});
    // Set without waiting for the animation, so hide() already works while the list is growing.
    currentState_ = Open;
}

void DQDropdownView::hide() {
    if (currentState_ != Open)
        return;
    currentState_ = Closing;
    const quint64 gen = ++generation_;
    QPointer<DQDropdownView> self = this;
    animateTo(0, 0, [self, gen] {
        // A menu shown again while it was closing stays where it is.
        if (!self || self->generation_ != gen)
            return;
        self->QWidget::hide();   // stays owned by the view it was shown in
    });
    currentState_ = Closed;
}

void DQDropdownView::backgroundButtonTapped() {
    hide();
    if (delegate_)
        delegate_->dropDownDismiss();
}

// Closes before telling the delegate, which therefore finds the state Closed and can show the menu
// again from its callback. Choosing the row that is already selected is reported too.
void DQDropdownView::selectRow(int row) {
    if (row < 0 || row >= menuTitles_.size())
        return;
    selectIndex_ = row;
    list_->reloadData();
    hide();
    if (delegate_)
        delegate_->dropDownViewDidSelect(row);
}

void DQDropdownView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * dim_)));
}

void DQDropdownView::mousePressEvent(QMouseEvent* e) {
    pressed_ = childAt(e->position().toPoint()) == nullptr;
    e->accept();
}

void DQDropdownView::mouseReleaseEvent(QMouseEvent* e) {
    const bool tap = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (tap)
        backgroundButtonTapped();
}
