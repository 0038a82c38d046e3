#pragma once
// Drawn progress views: a ring filled clockwise from the top with a vertical gradient
// (CircularProgressView), a ring of radial ticks with an animatable count (LineProgressView) and
// a 270-degree gauge (KQCircleProgressView).
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

class CircularProgressView : public QWidget {
    Q_OBJECT
public:
    // The defaults every new instance starts with (the app may change them once at launch).
    struct Appearance {
        double progress = 0;
        int showText = 1, roundedHead = 1, showShadow = 1;
        double thicknessRatio = 0.37;
        QColor innerBackgroundColor, outerBackgroundColor;
        QColor textColor = QColor(0, 0, 0);
        QFont font;
        QColor progressFillColor;
        QColor progressTopGradientColor = QColor(15, 97, 189);
        QColor progressBottomGradientColor = QColor(114, 174, 235);
        QColor shadowTopStartGradientColor, shadowTopEndGradientColor;
        QColor shadowBottomStartGradientColor, shadowBottomEndGradientColor;
        Appearance();
    };
    static Appearance& appearance();

    explicit CircularProgressView(QWidget* parent = nullptr);   // 44 x 44
    CircularProgressView(const QRectF& frame, QWidget* parent = nullptr);

    double progress() const { return m_a.progress; }
    void setProgress(double p);                  // clamped to 0...1
    double thicknessRatio() const { return m_a.thicknessRatio; }
    void setThicknessRatio(double r);            // clamped to 0...1
    int showText() const { return m_a.showText; }
    void setShowText(int on) { m_a.showText = on; update(); }
    int roundedHead() const { return m_a.roundedHead; }
    void setRoundedHead(int on) { m_a.roundedHead = on; update(); }
    int showShadow() const { return m_a.showShadow; }
    void setShowShadow(int on) { m_a.showShadow = on; update(); }
    QColor innerBackgroundColor() const { return m_a.innerBackgroundColor; }
    void setInnerBackgroundColor(const QColor& c) { m_a.innerBackgroundColor = c; update(); }
    QColor outerBackgroundColor() const { return m_a.outerBackgroundColor; }
    void setOuterBackgroundColor(const QColor& c) { m_a.outerBackgroundColor = c; update(); }
    QColor textColor() const { return m_a.textColor; }
    void setTextColor(const QColor& c) { m_a.textColor = c; update(); }
    QFont font() const { return m_a.font; }
    void setFont(const QFont& f) { m_a.font = f; }
    QColor progressFillColor() const { return m_a.progressFillColor; }
    void setProgressFillColor(const QColor& c) { m_a.progressFillColor = c; update(); }
    QColor progressTopGradientColor() const { return m_a.progressTopGradientColor; }
    void setProgressTopGradientColor(const QColor& c) { m_a.progressTopGradientColor = c; update(); }
    QColor progressBottomGradientColor() const { return m_a.progressBottomGradientColor; }
    void setProgressBottomGradientColor(const QColor& c) { m_a.progressBottomGradientColor = c; update(); }
    void setShadowTopStartGradientColor(const QColor& c) { m_a.shadowTopStartGradientColor = c; }
    void setShadowTopEndGradientColor(const QColor& c) { m_a.shadowTopEndGradientColor = c; }
    void setShadowBottomStartGradientColor(const QColor& c) { m_a.shadowBottomStartGradientColor = c; }
    void setShadowBottomEndGradientColor(const QColor& c) { m_a.shadowBottomEndGradientColor = c; }

    // The progress shape within a rectangle of `size`, and the text drawn ("" when none).
    QPainterPath progressPath(const QSizeF& size) const;
    QString progressText() const;

    // Draws the ring, its shadow, backgrounds and text into `p` for a view of `area`, as the view
    // shows them (it shows kept pictures of this drawing: the same appearance and size draw the
    // same pixels, so their gradients are filled once for them).
    void drawRing(QPainter& p, const QSizeF& area) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool drawLayer(QPainter& p, const QSizeF& area, int layer) const;   // false: the layer draws nothing
    void drawText(QPainter& p, const QSizeF& area) const;
    Appearance m_a;
};

class LineProgressView;

// Told when the count animation of a LineProgressView starts and stops (also when a newer
// animation replaces it). Both are optional.
class LineProgressViewDelegate {
public:
    virtual ~LineProgressViewDelegate() = default;
    virtual void LineProgressViewAnimationDidStart(LineProgressView* view) { (void)view; }
    virtual void LineProgressViewAnimationDidStop(LineProgressView* view) { (void)view; }
};

class LineProgressView : public QWidget {
    Q_OBJECT
public:
    explicit LineProgressView(QWidget* parent = nullptr);
    ~LineProgressView() override;

    // Held strongly, as the view keeps it for the animations it runs.
    std::shared_ptr<LineProgressViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<LineProgressViewDelegate> d) { m_delegate = std::move(d); }

    qint32 total() const { return m_total; }
    void setTotal(qint32 t) { m_total = t; update(); }
    QColor color() const { return m_color; }
    void setColor(const QColor& c) { m_color = c; update(); }
    qint32 completed() const { return m_completed; }
    void setCompleted(qint32 n) { setCompleted(n, false); }
    void setCompleted(qint32 n, bool animated);
    QColor completedColor() const { return m_completedColor; }
    void setCompletedColor(const QColor& c) { m_completedColor = c; update(); }
    double radius() const { return m_radius; }
    void setRadius(double r) { m_radius = r; update(); }
    double innerRadius() const { return m_innerRadius; }
    void setInnerRadius(double r) { m_innerRadius = r; update(); }
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) { m_startAngle = a; update(); }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double a) { m_endAngle = a; update(); }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double s) { m_animationDuration = s; }
    // The number of completed ticks drawn at the moment (follows a running animation).
    qint32 drawnCompleted() const { return m_drawnCompleted; }
    bool isAnimating() const { return m_animation != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qint32 m_total = 100, m_completed = 0, m_drawnCompleted = 0;
    QColor m_color = QColor(0, 0, 0), m_completedColor = QColor(255, 0, 0);
    double m_radius = 30, m_innerRadius = 20, m_startAngle = 0, m_endAngle = 2 * M_PI;
    double m_animationDuration = 0;
    QPointer<QVariantAnimation> m_animation;
    std::shared_ptr<LineProgressViewDelegate> m_delegate;
};

class KQCircleProgressView : public QWidget {
    Q_OBJECT
public:
    explicit KQCircleProgressView(QWidget* parent = nullptr);
    float kd() const { return m_kd; }
    void setKd(float kd);   // at most 20
    float z() const { return m_z; }
    void setZ(float z);
    // The top arc's stroke end for the current progress.
    double strokeEnd() const { return m_strokeEnd; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    float m_kd = 15, m_z = 0;
    double m_strokeEnd = 0;
};
