/*
 * Shows coach marks one after another on a dark overlay whose hole travels from element to
 * element. The helper turns the models into maps, lays the overlay over the given view and starts
 * it. After the fade-in, goToCoachMarkIndexed places the caption and pointer and sends the cut-out
 * to the new rectangle; a left click asks for the next index, and an index outside the list leads
 * to cleanup. These steps share the current index, the cut-out and the clean-up flag. Painting
 * reads the stored cut-out, so a change to it needs an update().
 */
#include "ui/coach/KQCoachHelper.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

// ---- the pointer --------------------------------------------------------------------------------

KQCoachMarkTriangleView::KQCoachMarkTriangleView(QWidget* parent) : QWidget(parent) {
    // Clicks on the pointer go to the widget beneath it, so it does not swallow the tap that moves
    // on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KQCoachMarkTriangleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    if (m_up) {   // turned by half a turn
        path.moveTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.lineTo(r.center().x(), r.top());
    } else {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.center().x(), r.bottom());
    }
    path.closeSubpath();
    p.fillPath(path, m_fill);
    p.setPen(QPen(m_stroke, 1));
    p.drawPath(path);
}

// ---- the overlay --------------------------------------------------------------------------------

VTCoachMarksView::VTCoachMarksView(const QRect& frame, const QList<QVariantMap>& coachMarks, QWidget* parent)
    : QWidget(parent), m_coachMarks(coachMarks) {
    setGeometry(frame);
    setup();
}

VTCoachMarksView::VTCoachMarksView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setup();
}

void VTCoachMarksView::setup() {
    setObjectName(QStringLiteral("VTCoachMarksView"));
    m_maskColor = QColor(0, 0, 0, 230);   // black at 0.9
    // Leaves 15 points on either side of a screen-wide overlay. The width is read again for each
    // mark, so a changed value shows from the next mark on.
    m_maxLblWidth = kqtheme::screenWidth() - 30;

    const QColor green = kqtheme::appGreen();
    auto* bubble = new platform::RoundedView(this);
    bubble->setObjectName(QStringLiteral("lblCaptionView"));
    bubble->setBackgroundColor(green);
    bubble->setCornerRadius(4);
    bubble->setBorderWidth(0);
    platform::View::setFrame(bubble, QRectF(0, 0, m_maxLblWidth, 0));
    platform::View::setAlpha(bubble, 0);
    m_lblCaptionView = bubble;

    m_lblCaption = new platform::Label(bubble);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setTextColor(Qt::white);
    m_lblCaption->setFont(platform::Font::system(15));
    m_lblCaption->setNumberOfLines(0);
    m_lblCaption->setLineBreakMode(platform::LineBreakMode::WordWrap);
    m_lblCaption->setTextAlignment(Qt::AlignHCenter);
    m_lblCaption->setFrame(QRectF(0, 0, m_maxLblWidth - 30, 0));

    // The pointer sits on the bubble's edge, partly outside it; a widget clips its children, so it
    // is the overlay's child, placed in step with the bubble.
    m_triangleView = new KQCoachMarkTriangleView(this);
    m_triangleView->setObjectName(QStringLiteral("triangleView"));
    m_triangleView->setFillColor(green);
    m_triangleView->setStrokeColor(green);
    m_triangleView->setGeometry(0, 0, 12, 12);
    platform::View::setAlpha(m_triangleView, 0);

    hide();
}

// With an empty list the fade-in still runs, then index 0 is out of range and leads straight to
// cleanup().
void VTCoachMarksView::start() {
    platform::View::setAlpha(this, 0);
    show();
    raise();
    QPointer<VTCoachMarksView> self(this);
    platform::Animation::run(m_animationDuration, [self](double t) { if (self) platform::View::setAlpha(self, t); },
                             [self] { if (self) self->goToCoachMarkIndexed(0); }, this);
}

void VTCoachMarksView::goToCoachMarkIndexed(int index) {
    if (m_cleaningUp)
        return;
    // Moving on from the last mark ends here: with 3 marks, a tap at index 2 asks for index 3.
    if (index < 0 || index >= m_coachMarks.size()) {
        cleanup();
        return;
    }
    m_markIndex = index;
    if (m_delegate)
        m_delegate->coachMarksViewWillNavigateToIndex(this, index);

    const QVariantMap entry = m_coachMarks.at(index);
    const QRectF mark = entry.value(QStringLiteral("rect")).toRectF();
    const QString caption = entry.value(QStringLiteral("caption")).toString();
    const double x = mark.x(), y = mark.y(), w = mark.width(), h = mark.height();
    const double H = height();

    platform::View::setAlpha(m_lblCaptionView, 0);
    platform::View::setAlpha(m_triangleView, 0);
    m_lblCaption->setText(caption);
    // Measured with the label's own font and inner width, so the height matches the text as the
    // label wraps it.
    const double captionHeight = kqtheme::sizeForText(caption, m_maxLblWidth - 30, m_lblCaption->font()).height();

    // Above a mark in the lower half, below any other.
    const double top = (y + h * 0.5 > H * 0.5) ? y - m_lblSpacing - captionHeight - 20 : y + h + m_lblSpacing;
    // The 20 is the label's inset of 10 above and below. With H 800, a mark at y 600 and h 40, a
    // caption 20 high and the spacing of 35, top is 600 - 35 - 20 - 20 = 525 and the bubble ends
    // at 565, 35 above the mark.
    const double bubbleHeight = captionHeight + 20;
    platform::View::setFrame(m_lblCaptionView, QRectF(15, top, m_maxLblWidth, bubbleHeight));
    m_lblCaption->setFrame(QRectF(15, 10, m_maxLblWidth - 30, captionHeight));

    // The pointer's tip at the mark's centre x, on the bubble's edge that faces the mark.
    const double left = x + w * 0.5 - 15 - 6;
    const bool below = y < top;
    m_triangleView->setPointingUp(below);
    // Both frames are relative to the bubble and overlap its edge by one point, so no gap shows.
    // For a mark at x 100 and w 40, left is 99; moved by the bubble's 15, the pointer spans 114 to
    // 126, centred on the mark's 120.
    const QRectF pointer = below ? QRectF(left, -11, 12, 12) : QRectF(left, bubbleHeight - 1, 12, 12);
    platform::View::setFrame(m_triangleView, pointer.translated(15, top));
    m_triangleView->raise();

    QPointer<VTCoachMarksView> self(this);
    platform::Animation::run(0.3, [self](double t) {
        if (!self)
            return;
        platform::View::setAlpha(self->m_lblCaptionView, t);
        platform::View::setAlpha(self->m_triangleView, t);
    }, {}, this);

    // The first cut-out starts with no size at the mark's centre and grows from there; later ones
    // travel from the previous mark.
    if (index == 0)
        setCutoutToRect(QRectF(std::floor(x + w * 0.5), std::floor(y + h * 0.5), 0, 0));
    animateCutoutToRect(mark);

    if (!m_enableContinueLabel)
        return;
    // The hint is made once, at the first mark, and removed by the next. Its fade-in waits a
    // second, and a quick tap may delete it before then, hence the guarded pointer.
    if (index == 0) {
        auto* hint = new platform::Label(QStringLiteral("点击继续"), this);
        hint->setObjectName(QStringLiteral("lblContinue"));
        hint->setFont(platform::Font::boldSystem(13));
        hint->setTextAlignment(Qt::AlignHCenter);
        hint->setFrame(QRectF(0, H - 30, width(), 30));
        platform::View::setAlpha(hint, 0);
        hint->show();
        m_lblContinue = hint;
        QPointer<platform::Label> label(hint);
        platform::dispatch::after(1.0, [label] {
            if (label)
                platform::Animation::run(0.3, [label](double t) { if (label) platform::View::setAlpha(label, t); }, {}, label);
        }, hint);
    } else if (m_lblContinue) {
        delete m_lblContinue.data();
    }
}

void VTCoachMarksView::setCutoutToRect(const QRectF& rect) {
    m_cutout = rect;
    m_hasCutout = true;
    update();
}

void VTCoachMarksView::animateCutoutToRect(const QRectF& rect) {
    // A newer cut-out replaces one still moving (which reports its end first).
    if (m_cutoutAnimation)
        platform::Animation::finishNow(m_cutoutAnimation);
    // Read after the running animation was finished, so the new move starts where that one left
    // the cut-out. Without an earlier cut-out it starts at the target and nothing moves.
    const QRectF from = m_hasCutout ? m_cutout : rect;
    m_hasCutout = true;
    QPointer<VTCoachMarksView> self(this);
    m_cutoutAnimation = platform::Animation::run(
        m_animationDuration,
        [self, from, rect](double t) {
            if (!self)
                return;
            self->m_cutout = QRectF(from.x() + (rect.x() - from.x()) * t, from.y() + (rect.y() - from.y()) * t,
                                    from.width() + (rect.width() - from.width()) * t,
                                    from.height() + (rect.height() - from.height()) * t);
            self->update();
        },
        [self, rect] {
            if (!self)
                return;
            self->m_cutout = rect;
            self->update();
            if (self->m_delegate)
                self->m_delegate->coachMarksViewDidNavigateToIndex(self, self->m_markIndex);
        },
        this, QEasingCurve::OutQuad);
}

void VTCoachMarksView::cleanup() {
    if (m_cleaningUp)
        return;
    // Set before the fade-out, so that taps during it neither navigate nor start a second
    // clean-up.
    m_cleaningUp = true;
    if (m_delegate)
        m_delegate->coachMarksViewWillCleanup(this);
    QPointer<VTCoachMarksView> self(this);
    platform::Animation::run(m_animationDuration, [self](double t) { if (self) platform::View::setAlpha(self, 1 - t); },
                             [self] {
                                 if (!self)
                                     return;
                                 self->hide();
                                 // Detached from its parent before the delegate hears of it, so
                                 // the parent no longer owns the overlay and deleteLater() has to
                                 // free it. The deferred deletion keeps the object alive through
                                 // the delegate call.
                                 self->setParent(nullptr);
                                 if (self->m_delegate)
                                     self->m_delegate->coachMarksViewDidCleanup(self);
                                 self->deleteLater();
                             },
                             this);
}

void VTCoachMarksView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Under the odd-even rule a point inside both the full rectangle and the cut-out is crossed
    // twice and stays unfilled, which makes the hole.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(rect());
    if (m_hasCutout && !m_cutout.isEmpty())
        path.addRoundedRect(m_cutout, m_cutoutRadius, m_cutoutRadius);
    p.fillPath(path, m_maskColor);
}

void VTCoachMarksView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        goToCoachMarkIndexed(m_markIndex + 1);
}

// ---- the helper -----------------------------------------------------------------------------------

VTCoachMarksView* KQCoachHelper::showCoachWithCoachMarkList(const QList<KQCoachMarkModel>& list, QWidget* view) {
    if (list.isEmpty() || !view)
        return nullptr;
    QList<QVariantMap> marks;
    for (const KQCoachMarkModel& m : list)
        marks.append({{QStringLiteral("rect"), m.rect}, {QStringLiteral("caption"), m.caption}, {QStringLiteral("shape"), m.shape}});
    // Uses rect(), whose origin is 0,0, so the marks' coordinates in the view are also the
    // overlay's own.
    auto* overlay = new VTCoachMarksView(view->rect(), marks, view);
    overlay->start();
    return overlay;
}
