/*
 * Holds the parts the sheets and pickers are assembled from: bar buttons, a dimming full-screen
 * base control and a list drawn by callback. KQSheetControl runs one animation for opening and one
 * for closing, each driving dim_ and a step function that moves the panel. KQOptionTable is a
 * scroll area around one Content widget, which paints the rows and turns presses into row numbers;
 * every change of rows, header, footer or size goes through relayout. Row state stays with the
 * owner, which calls reloadData when it changes.
 */
#include "ui/pickers/KQSheetParts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Button.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

KQSheetStyle::KQSheetStyle()
    : titleFont(ThemeFont::ThemeFont12()), textFont(ThemeFont::ThemeFont20()), toolTextFont(ThemeFont::ThemeFont15()),
      detailTextFont(ThemeFont::ThemeFont13()), titleColor(kqtheme::tabGrey()), textColor(kqtheme::midText()),
      textSelectColor(kqtheme::systemBlue()), toolTextColor(kqtheme::systemBlue()), viewBackgroundColor(0, 0, 0, 0),
      detailTextColor(kqtheme::tabGrey()), detailTextSelectColor(kqtheme::systemBlue()) {}

platform::Button* makeSheetBarButton(QWidget* bar, const QString& objectName, const QString& title,
                                     const QColor& color, const QFont& font) {
    auto* b = new platform::Button(platform::Button::ButtonType::Custom, bar);
    b->setObjectName(objectName);
    b->setTitle(title);
    b->setTitleColor(color);
    b->setTitleFont(font);
    return b;
}

// Fits each button to its title first, then widens it by 30 for a larger touch area. With barWidth
// 361, cancelLeft 0 and both titles 30 wide, cancel covers 0 to 60, confirm 286 to 346, and middle
// starts at 75 with width 361 - 60 - 60 - 30 = 211, ending where confirm begins.
KQSheetToolButtons addSheetToolButtons(QWidget* bar, double barWidth, double barHeight, double cancelLeft,
                                       const QColor& color, const QFont& font) {
    KQSheetToolButtons out;
    out.cancel = makeSheetBarButton(bar, QStringLiteral("cancelButton"), QStringLiteral("取消"), color, font);
    out.cancel->setContentHorizontalAlignment(Qt::AlignLeft);
    out.cancel->sizeToFit();
    const double cancelW = platform::View::frame(out.cancel).width() + 30;
    out.cancel->setFrame(QRectF(cancelLeft, 0, cancelW, barHeight));
    out.confirm = makeSheetBarButton(bar, QStringLiteral("confirmButton"), QStringLiteral("确定"), color, font);
    out.confirm->setContentHorizontalAlignment(Qt::AlignRight);
    out.confirm->sizeToFit();
    const double fitted = platform::View::frame(out.confirm).width();
    out.confirm->setFrame(QRectF(barWidth - 45 - fitted, 0, fitted + 30, barHeight));
    out.middle = QRectF(cancelW + 15, 0, barWidth - cancelW - (fitted + 30) - 30, barHeight);
    return out;
}

// A model without a name still adds an empty title, so an index into the titles is also the index
// of the model.
QStringList sheetOptionNames(const QVariantList& models) {
    QStringList titles;
    for (const QVariant& m : models)
        titles << m.toMap().value(QStringLiteral("name")).toString();
    return titles;
}

KQSheetControl::KQSheetControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    const QSizeF s = kqtheme::screenSize();
    resize(qRound(s.width()), qRound(s.height()));
}

// The dim starts from its present value instead of 0, and an empty step is allowed. The sheet is
// the animation's context object, since the callback uses its members.
void KQSheetControl::presentOverWindow(std::function<void(double)> step) {
    kqtheme::addOverlay(this, kqtheme::SheetLevel);
    move(0, 0);
    show();
    const double from = dim_;
    animation_ = platform::Animation::run(
        kDuration,
        [this, from, step](double p) {
            dim_ = from + (kDimAlpha - from) * p;
            if (step)
                step(p);
            update();
        },
        {}, this, QEasingCurve::InOutQuad);
}

// Only the first call has an effect. An opening animation still under way is finished before dim_
// is read, so the fade starts from the value it leaves.
void KQSheetControl::closeAnimated(std::function<void(double)> step) {
    if (closing_)
        return;
    closing_ = true;
    if (animation_)
        platform::Animation::finishNow(animation_);
    const double from = dim_;
    QPointer<KQSheetControl> self = this;
    animation_ = platform::Animation::run(
        kDuration,
        [this, from, step](double p) {
            dim_ = from * (1 - p);
            if (step)
                step(p);
            update();
        },
        [self] { kqtheme::removeOverlay(self); }, this, QEasingCurve::InOutQuad);
}

// The panel's current y is the start of the slide, so the caller parks it before calling. On a
// screen 800 high, a panel of 200 with margin 8 ends at 592. Without a panel the sheet is not
// shown at all.
void KQSheetControl::presentPanel(QWidget* panel, double bottomMargin) {
    if (!panel)
        return;
    const double startTop = panel->y(), endTop = kqtheme::screenHeight() - panel->height() - bottomMargin;
    QPointer<QWidget> p = panel;
    presentOverWindow([p, startTop, endTop](double t) {
        if (p)
            p->move(p->x(), qRound(startTop + (endTop - startTop) * t));
    });
}

// The start is read before closeAnimated finishes an opening animation, so the slide begins where
// the panel stood at the call. Without a panel the sheet still fades and goes away.
void KQSheetControl::closePanel(QWidget* panel) {
    const double H = kqtheme::screenHeight(), startTop = panel ? panel->y() : H;
    QPointer<QWidget> p = panel;
    closeAnimated([p, startTop, H](double t) {
        if (p)
            p->move(p->x(), qRound(startTop + (H - startTop) * t));
    });
}

void KQSheetControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * dim_)));
}

void KQSheetControl::mousePressEvent(QMouseEvent* e) {
    // Touches that reach the sheet itself fell on no panel: they belong to the dimmed area.
    pressed_ = childAt(e->position().toPoint()) == nullptr;
    e->accept();
}

void KQSheetControl::mouseReleaseEvent(QMouseEvent* e) {
    const bool tap = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    // The sheet still receives touches during the 0.3 s of closing, so taps then are dropped.
    if (tap && !closing_)
        backgroundTapped();
}

// ---- KQOptionTable -------------------------------------------------------------------------

class KQOptionTable::Content : public QWidget {
public:
    explicit Content(KQOptionTable* table) : QWidget(nullptr), table_(table) {}
    double rowsTop() const { return table_->header_ ? table_->header_->height() : 0; }
    // Gives -1 over the header, over the footer and below the rows. With a header of 30 and rows
    // of 44, y = 100 gives 70 / 44, so row 1. The test for y < 0 is needed because the cast rounds
    // towards zero and would turn -10 into row 0.
    int rowAt(const QPoint& pos) const {
        const double y = pos.y() - rowsTop();
        if (y < 0 || table_->rowHeight_ <= 0)
            return -1;
        const int row = static_cast<int>(y / table_->rowHeight_);
        return row < table_->rows_ ? row : -1;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), table_->panel_);
        if (!table_->painter_)
            return;
        for (int i = 0; i < table_->rows_; ++i) {
            const QRectF r(0, rowsTop() + i * table_->rowHeight_, width(), table_->rowHeight_);
            // Saving and restoring keeps one row's pen, font and clip from reaching the next; the
            // clip leaves 1 point above and below for lines on the row's edge.
            p.save();
            p.setClipRect(r.adjusted(0, -1, 0, 1));
            table_->painter_(p, i, r);
            p.restore();
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        pressedRow_ = rowAt(e->position().toPoint());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int row = rowAt(e->position().toPoint());
        const int pressed = pressedRow_;
        pressedRow_ = -1;
        e->accept();
        // A tap counts only if press and release hit the same row. The callback is copied and
        // nothing is read from the widget afterwards, since it may replace the callback or close
        // the list.
        if (row >= 0 && row == pressed && table_->tapped_) {
            auto tapped = table_->tapped_;
            tapped(row);
        }
    }

private:
    KQOptionTable* table_;
    int pressedRow_ = -1;
};

KQOptionTable::KQOptionTable(QWidget* parent) : QScrollArea(parent), panel_(kqtheme::panelGrey()) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // relayout sets the content's size itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    content_ = new Content(this);
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
}

QWidget* KQOptionTable::content() const { return content_; }

void KQOptionTable::setRowCount(int n) {
    rows_ = std::max(0, n);
    relayout();
}
void KQOptionTable::setRowHeight(double h) {
    rowHeight_ = h;
    relayout();
}
// Deletes the old header before taking the new one, so the two must be different widgets; null
// just removes it. The height is read in relayout, so the view should have its size before it is
// passed in.
void KQOptionTable::setHeaderView(QWidget* view) {
    delete header_;
    header_ = view;
    if (view) {
        view->setParent(content_);
        view->show();
    }
    relayout();
}
void KQOptionTable::setFooterView(QWidget* view) {
    delete footer_;
    footer_ = view;
    if (view) {
        view->setParent(content_);
        view->show();
    }
    relayout();
}
void KQOptionTable::setCornerRadius(double r) {
    radius_ = r;
    updateMask();
}
// Turning scrolling off also returns to the top, so the list cannot stay stuck part of the way
// down.
void KQOptionTable::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    verticalScrollBar()->setEnabled(on);
    if (!on)
        verticalScrollBar()->setValue(0);
}
void KQOptionTable::setPanelColor(const QColor& c) {
    panel_ = c;
    content_->update();
}
void KQOptionTable::reloadData() { content_->update(); }

// Stacks header, rows and footer from the top. With no header, 3 rows of 44 and a footer of 54,
// the footer sits at 132 and the content is 186 high.
void KQOptionTable::relayout() {
    const int w = width();   // no frame and no scroll bars: the viewport is the whole list
    const double headerH = header_ ? header_->height() : 0;
    const double footerH = footer_ ? footer_->height() : 0;
    const double rowsH = rows_ * rowHeight_;
    if (header_)
        header_->setGeometry(0, 0, w, header_->height());
    if (footer_)
        footer_->setGeometry(0, qRound(headerH + rowsH), w, footer_->height());
    content_->resize(w, qRound(headerH + rowsH + footerH));
    content_->update();
}

// mapTo takes the scroll position into account: without a header, row 2 of height 44 is at 88, or
// at 68 after scrolling by 20.
QRect KQOptionTable::rowRect(int row) const {
    const double top = (header_ ? header_->height() : 0) + row * rowHeight_;
    const QPoint origin = content_->mapTo(this, QPoint(0, qRound(top)));
    return QRect(origin, QSize(content_->width(), qRound(rowHeight_)));
}

// The mask is cut from the current size, so resizeEvent has to build it again. A radius of 0 or
// less removes it.
void KQOptionTable::updateMask() {
    if (radius_ <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void KQOptionTable::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    relayout();
    updateMask();
}
