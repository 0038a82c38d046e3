#include "pef/AddPEFView.h"

#include "core/util/PEFRules.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kUnit = pef::kRulerUnitWidth;
const QColor kTickColor(51, 51, 51);
// Room beside each end of the scale for half of a label ("1000" in ThemeFont15 is about 36 wide).
constexpr int kLabelRoom = 40;
// A turn of the wheel is over when no notch followed for this long; the scale then snaps.
constexpr int kWheelRestMs = 150;
} // namespace

// The drawn scale: long ticks 0...40 with labels at y 60, short ticks 5...35; only what is in view.
// It stands over the scroll view's content, moved with the offset, and reaches kLabelRoom points
// past either end of it: the content view clips at its edges, where the labels of 0 and of the
// last tick are centred.
class AddPEFScrollView::Scale : public QWidget {
public:
    explicit Scale(AddPEFScrollView* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("addPEFScale"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(kLabelRoom, 0);
        const qint64 count = m_owner->count();
        const QRect r = e->rect().translated(-kLabelRoom, 0);
        const qint64 first = std::max<qint64>(0, qint64(std::floor((r.left() - 40) / kUnit)));
        const qint64 last = std::min<qint64>(count, qint64(std::ceil((r.right() + 40) / kUnit)));
        QPainterPath longTicks, shortTicks;
        for (qint64 i = first; i <= last; ++i) {
            const float x = float(i) * float(kUnit);
            if (i % 5 == 0) {
                longTicks.moveTo(x, 0);
                longTicks.lineTo(x, 40);
            } else {
                shortTicks.moveTo(x, 5);
                shortTicks.lineTo(x, 35);
            }
        }
        p.setPen(QPen(kTickColor, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(longTicks);
        p.setPen(QPen(kTickColor, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(shortTicks);
        const QFont font = ThemeFont::ThemeFont15();
        p.setFont(font);
        const QFontMetricsF fm(font);
        const qint64 div = qint64(m_owner->division());
        for (qint64 i = first - first % 5; i <= last; i += 5) {
            if (i < first) continue;
            const QString text = platform::cformat("%ld", i * div);
            const double w = fm.horizontalAdvance(text);
            p.drawText(QRectF(double(float(i) * float(kUnit)) - w / 2, 60, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
private:
    AddPEFScrollView* m_owner;
};

AddPEFScrollView::AddPEFScrollView(QWidget* parent) : platform::ScrollView(parent) {
    setObjectName(QStringLiteral("addPEFScrollView"));
    m_scale = new Scale(this);
    m_scale->hide();
    m_wheelRest = new QTimer(this);
    m_wheelRest->setSingleShot(true);
    m_wheelRest->setInterval(kWheelRestMs);
    connect(m_wheelRest, &QTimer::timeout, this, [this] {
        if (delegate() && !isDragging() && !isScrollAnimating()) delegate()->scrollViewDidEndDecelerating(*this);
    });
}

QWidget* AddPEFScrollView::scaleView() const { return m_scale; }

void AddPEFScrollView::placeScale() {
    const QPointF o = contentOffset();
    m_scale->setGeometry(int(std::lround(-o.x())) - kLabelRoom, int(std::lround(-o.y())),
                         int(std::ceil(double(m_count) * kUnit)) + 2 * kLabelRoom + 1, 80);
}

void AddPEFScrollView::contentOffsetDidChange() {
    if (m_scale) placeScale();
}

void AddPEFScrollView::wheelEvent(QWheelEvent* e) {
    platform::ScrollView::wheelEvent(e);
    // A wheel moves the scale without a drag: once it rests, it snaps like a released drag.
    if (e->isAccepted()) m_wheelRest->start();
}

void AddPEFScrollView::drawAddPEFScrollView() {
    placeScale();
    m_scale->raise();
    m_scale->show();
    m_scale->update();
}

AddPEFView::AddPEFView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addPEFView"));
    platform::View::setFrame(this, frame);
    m_width = frame.width();
    m_scrollView = new AddPEFScrollView(this);
    m_scrollView->setDelegate(this);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setFrame(QRectF(0, 58, m_width, 80));
    m_scrollView->hide();   // added by addPEFViewWithCount
}

double AddPEFView::notRounding(double value, int afterPoint) { return pef::notRounding(value, afterPoint); }

double AddPEFView::currentValue() const {
    return pef::rulerValueForOffset(m_scrollView->contentOffset().x(), m_width, m_scrollView->division());
}

void AddPEFView::addPEFViewWithCount(qint64 count, double division, double value) {
    m_scrollView->setCount(count);
    m_scrollView->setDivision(division);
    m_scrollView->setValue(value);
    m_scrollView->setContentInset(platform::EdgeInsets::make(0, m_width / 2, 0, m_width / 2));
    m_scrollView->setContentSize(QSizeF(double(count) * kUnit, 80));
    // The start value is reported at once, before the number field exists.
    const QPointF target(pef::rulerOffsetForValue(value, m_width, division), 0);
    if (m_scrollView->contentOffset() == target) scrollViewDidScroll(*m_scrollView);
    m_scrollView->setContentOffset(target);
    m_scrollView->drawAddPEFScrollView();
    m_scrollView->show();
    drawLine();
}

void AddPEFView::drawLine() {
    if (m_built) return;
    m_built = true;
    m_pefTextField = new platform::TextField(this);
    m_pefTextField->setObjectName(QStringLiteral("pefTextField"));
    m_pefTextField->setFrame(QRectF(m_width / 2 - 50, 10, 100, 40));
    m_pefTextField->setTextColor(pef::green());
    m_pefTextField->setTextAlignment(Qt::AlignHCenter);
    m_pefTextField->setFont(ThemeFont::ThemeFont24());
    m_pefTextField->setKeyboardType(platform::KeyboardType::NumberPad);
    m_pefTextField->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid rgb(51,51,51);border-radius:4px;background:transparent;}"));
    m_pefTextField->setText(platform::cformat("%d", qint64(notRounding(m_scrollView->value(), 0))));
    m_pefTextField->addTarget(platform::ControlEvent::EditingDidBegin, [this](platform::TextField* f) {
        f->clear();
        watchPressesOutside(true);
    });
    m_pefTextField->addTarget(platform::ControlEvent::EditingDidEnd, [this](platform::TextField*) {
        watchPressesOutside(false);
        pefEditingDidEnd();
    });
    // Return ends the editing: the editing-did-end event comes with the loss of focus.
    connect(m_pefTextField, &QLineEdit::returnPressed, m_pefTextField, [f = m_pefTextField] { f->clearFocus(); });
    m_pefTextField->show();

    auto* unit = new platform::Label(this);
    unit->setObjectName(QStringLiteral("pefUnitLabel"));
    unit->setText(QStringLiteral("L/min"));
    unit->setFont(ThemeFont::ThemeFont13());
    unit->setTextColor(QColor(153, 153, 153));
    unit->setFrame(QRectF(m_width / 2 + 50 + 9, 10 + (40 - 13) / 2.0, 40, 13));
    unit->show();
    update();
}

void AddPEFView::watchPressesOutside(bool on) {
    if (!qApp) return;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool AddPEFView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_pefTextField && m_pefTextField->hasFocus()) {
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && target != m_pefTextField && !m_pefTextField->isAncestorOf(target)) m_pefTextField->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void AddPEFView::paintEvent(QPaintEvent*) {
    if (!m_built) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centre line.
    p.setPen(QPen(pef::green(), 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(m_width / 2, 58), QPointF(m_width / 2, 98));
    // Markers: "triangle" above and, turned upside down, below the scale.
    const QPixmap tri = kqtheme::imageNamed(QStringLiteral("triangle"));
    const QRectF top(m_width / 2 - 3.5, 0, 7, 7), bottom(m_width / 2 - 3.5, 103, 7, 7);
    if (!tri.isNull()) {
        p.drawPixmap(top, tri, QRectF(tri.rect()));
        p.save();
        p.translate(bottom.center());
        p.rotate(180);
        p.drawPixmap(QRectF(-3.5, -3.5, 7, 7), tri, QRectF(tri.rect()));
        p.restore();
    }
}

void AddPEFView::scrollViewDidScroll(platform::ScrollView&) {
    // While the scale slides to a typed value the values it passes are not the reading.
    if (m_scrollingToTyped) {
        if (m_scrollView->isScrollAnimating()) return;
        m_scrollingToTyped = false;   // the slide was cut short: from here on the scale reports again
    }
    const double v = currentValue();
    const double max = double(m_scrollView->count()) * m_scrollView->division();
    if (v >= 0 && v <= max && m_delegate) {
        m_scrollView->setValue(v);
        m_delegate->getPEF(*m_scrollView);
    }
}

void AddPEFView::rebound() {
    const double v = notRounding(currentValue(), 0);
    scrollToValue(v, 200);
}

void AddPEFView::scrollViewWillBeginDragging(platform::ScrollView&) { m_scrollingToTyped = false; }
void AddPEFView::scrollViewDidEndDragging(platform::ScrollView&, bool) { rebound(); }
void AddPEFView::scrollViewDidEndDecelerating(platform::ScrollView&) { rebound(); }
void AddPEFView::scrollViewDidEndScrollingAnimation(platform::ScrollView& s) {
    if (!m_scrollingToTyped) return;
    m_scrollingToTyped = false;
    scrollViewDidScroll(s);
}

void AddPEFView::scrollToValue(double value, int durationMs) {
    m_scrollView->setAnimationDuration(durationMs);
    m_scrollView->setContentOffset(QPointF(pef::rulerOffsetForValue(value, m_width, m_scrollView->division()), 0), true);
}

void AddPEFView::pefEditingDidEnd() {
    if (!m_pefTextField) return;
    QString text = pef::rulerTypedText(m_pefTextField->text(), m_scrollView->value());
    bool ok = false;
    const float typed = text.trimmed().toFloat(&ok);
    if (!ok) text = pef::rulerTypedText(QString(), m_scrollView->value());   // no number: the value stays
    // The scale holds whole values only: a typed fraction is rounded as the scale rounds, so the
    // box, the centre line and the value saved agree.
    const double value = std::clamp(notRounding(ok ? double(typed) : double(text.toFloat()), 0), 0.0, 1000.0);
    text = platform::cformat("%d", qint64(value));
    if (text != m_pefTextField->text()) m_pefTextField->setText(text);
    // The typed value is the reading: it is reported at once, so a save that follows right away sends
    // it, and the slide of the scale to it reports nothing on the way.
    m_scrollView->setValue(value);
    if (m_delegate) m_delegate->getPEF(*m_scrollView);
    m_scrollingToTyped = true;
    scrollToValue(value, 600);
    if (!m_scrollView->isScrollAnimating()) m_scrollingToTyped = false;
}
