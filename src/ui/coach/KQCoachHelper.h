#pragma once
// Coach marks: a dark mask over a view with a rounded see-through cut-out around one element at a
// time, a green caption bubble with a pointer next to it and a "点击继续" hint; each tap moves on,
// and after the last mark the overlay fades out and removes itself.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAbstractAnimation;
namespace platform {
class Label;
}

// One mark: the element to highlight (in the coordinates of the view that holds the overlay), its
// caption, and a shape that is carried along but not drawn.
struct KQCoachMarkModel {
    QRectF rect;
    QString caption;
    QString shape;
};

class VTCoachMarksView;

// Told about the overlay's progress; every method is optional.
class VTCoachMarksViewDelegate {
public:
    virtual ~VTCoachMarksViewDelegate() = default;
    virtual void coachMarksViewWillNavigateToIndex(VTCoachMarksView*, int index) { Q_UNUSED(index); }
    virtual void coachMarksViewDidNavigateToIndex(VTCoachMarksView*, int index) { Q_UNUSED(index); }
    virtual void coachMarksViewWillCleanup(VTCoachMarksView*) {}
    virtual void coachMarksViewDidCleanup(VTCoachMarksView*) {}
};

// The bubble's pointer: a triangle from the top corners to the bottom centre (pointing down).
class KQCoachMarkTriangleView : public QWidget {
    Q_OBJECT
public:
    explicit KQCoachMarkTriangleView(QWidget* parent = nullptr);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& c) { m_fill = c; update(); }
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor& c) { m_stroke = c; update(); }
    // Half a turn points it up.
    bool isPointingUp() const { return m_up; }
    void setPointingUp(bool up) { m_up = up; update(); }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QColor m_fill, m_stroke;
    bool m_up = false;
};

class VTCoachMarksView : public QWidget {
    Q_OBJECT
public:
    // Entries: {"rect": QRectF, "caption": QString, "shape": QString}.
    VTCoachMarksView(const QRect& frame, const QList<QVariantMap>& coachMarks, QWidget* parent = nullptr);
    explicit VTCoachMarksView(const QRect& frame, QWidget* parent = nullptr);

    QList<QVariantMap> coachMarks() const { return m_coachMarks; }
    void setCoachMarks(const QList<QVariantMap>& marks) { m_coachMarks = marks; }
    VTCoachMarksViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VTCoachMarksViewDelegate* d) { m_delegate = d; }

    platform::Label* lblCaption() const { return m_lblCaption; }
    QWidget* lblCaptionView() const { return m_lblCaptionView; }
    KQCoachMarkTriangleView* triangleView() const { return m_triangleView; }
    platform::Label* lblContinue() const { return m_lblContinue; }

    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor& c) { m_maskColor = c; update(); }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double s) { m_animationDuration = s; }
    double cutoutRadius() const { return m_cutoutRadius; }
    void setCutoutRadius(double r) { m_cutoutRadius = r; update(); }
    double maxLblWidth() const { return m_maxLblWidth; }
    void setMaxLblWidth(double w) { m_maxLblWidth = w; }
    double lblSpacing() const { return m_lblSpacing; }
    void setLblSpacing(double s) { m_lblSpacing = s; }
    bool enableContinueLabel() const { return m_enableContinueLabel; }
    void setEnableContinueLabel(bool on) { m_enableContinueLabel = on; }

    int markIndex() const { return m_markIndex; }
    // The see-through rectangle of the mask right now.
    QRectF cutoutRect() const { return m_cutout; }

    void start();
    void goToCoachMarkIndexed(int index);
    void setCutoutToRect(const QRectF& rect);
    void animateCutoutToRect(const QRectF& rect);
    void cleanup();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setup();
    QList<QVariantMap> m_coachMarks;
    VTCoachMarksViewDelegate* m_delegate = nullptr;
    platform::Label* m_lblCaption = nullptr;
    QWidget* m_lblCaptionView = nullptr;
    KQCoachMarkTriangleView* m_triangleView = nullptr;
    QPointer<platform::Label> m_lblContinue;
    QColor m_maskColor;
    double m_animationDuration = 0.3;
    double m_cutoutRadius = 4;
    double m_maxLblWidth = 0;
    double m_lblSpacing = 35;
    bool m_enableContinueLabel = true;
    int m_markIndex = 0;
    QRectF m_cutout;
    bool m_hasCutout = false;
    bool m_cleaningUp = false;
    QPointer<QAbstractAnimation> m_cutoutAnimation;
};

// Turns a list of marks into the overlay over `view` and starts it.
class KQCoachHelper {
public:
    // Nothing for an empty list; otherwise the started overlay (owned by `view`).
    static VTCoachMarksView* showCoachWithCoachMarkList(const QList<KQCoachMarkModel>& list, QWidget* view);
};
