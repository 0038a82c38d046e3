#pragma once
// The ring gauge of today's PEF card, drawn with QPainter: a shadow ring and a progress arc from
// the top, clockwise, each with a top-to-bottom colour gradient, optionally with a rounded head.
#include <QColor>
#include <QWidget>

class PEFRingGaugeView : public QWidget {
    Q_OBJECT
public:
    explicit PEFRingGaugeView(QWidget* parent = nullptr);

    // Clamped to 0...1; an undefined value (NaN) counts as 0. Redraws.
    void setProgress(double progress);
    double progress() const { return m_progress; }

    void setShowText(bool on) { m_showText = on; update(); }
    void setShowShadow(bool on) { m_showShadow = on; update(); }
    bool showShadow() const { return m_showShadow; }
    void setRoundedHead(bool on) { m_roundedHead = on; update(); }
    bool roundedHead() const { return m_roundedHead; }
    void setThicknessRatio(double r) { m_thickness = r; update(); }
    double thicknessRatio() const { return m_thickness; }
    void setProgressTopGradientColor(const QColor& c) { m_progressTop = c; update(); }
    void setProgressBottomGradientColor(const QColor& c) { m_progressBottom = c; update(); }
    void setShadowTopStartGradientColor(const QColor& c) { m_shadowTopStart = c; update(); }
    void setShadowTopEndGradientColor(const QColor& c) { m_shadowTopEnd = c; update(); }
    void setShadowBottomStartGradientColor(const QColor& c) { m_shadowBottomStart = c; update(); }
    void setShadowBottomEndGradientColor(const QColor& c) { m_shadowBottomEnd = c; update(); }
    QColor progressTopGradientColor() const { return m_progressTop; }
    QColor progressBottomGradientColor() const { return m_progressBottom; }
    QColor shadowTopStartGradientColor() const { return m_shadowTopStart; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress = 0;
    bool m_showText = true, m_showShadow = true, m_roundedHead = false;
    double m_thickness = 0.1;
    QColor m_progressTop = QColor(38, 177, 125), m_progressBottom = QColor(38, 177, 125);
    QColor m_shadowTopStart = QColor(0, 0, 0, 25), m_shadowTopEnd = QColor(0, 0, 0, 25);
    QColor m_shadowBottomStart = QColor(0, 0, 0, 25), m_shadowBottomEnd = QColor(0, 0, 0, 25);
};
