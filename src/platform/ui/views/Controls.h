/*
 * Declares four widgets whose setters store a value and schedule a repaint that reads it back.
 * Switch and PageControl hold handlers in m_targets and call them on user input, not from their
 * setters. ActivityIndicator and ProgressView only display and let mouse events through to what
 * lies beneath. Frames are set through View::setFrame(), with the switch keeping a fixed size.
 */
#pragma once
// Small controls: switch, page control, activity indicator and progress view.
#include "platform/ui/views/View.h"
#include <QAbstractButton>
#include <QTimer>

namespace platform {

// The on state lives in the base class as the checked flag; there is no second copy to keep in
// step.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    bool isOn() const { return isChecked(); }
    // Set by code: no ValueChanged.
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor& c) { m_onTint = c; update(); }
    QColor onTintColor() const { return m_onTint; }
    void setTintColor(const QColor& c) { m_tint = c; update(); }
    void setThumbTintColor(const QColor& c) { m_thumb = c; update(); }
    // ValueChanged after the user flipped it.
    void addTarget(ControlEvent e, std::function<void(Switch*)> h) { m_targets.add(e, std::move(h)); }
    // Takes only the position: a frame of 100 by 40 at (10, 5) gives 51 by 31 at (10, 5).
    void setFrame(const QRectF& r) { View::setFrame(this, QRectF(r.topLeft(), QSizeF(51, 31))); }
    QSize sizeHint() const override { return {51, 31}; }
protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override;
private:
    QColor m_onTint = Color::rgb(76, 217, 100), m_tint = Color::rgb(229, 229, 234), m_thumb = Color::whiteColor();
    ControlTargets<Switch> m_targets;
};

// Keeps m_current between 0 and the last page, or at 0 with no pages. Set the number of pages
// before the current page: on a new control setCurrentPage(3) is clamped to 0.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    void setNumberOfPages(int n);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int p);
    int currentPage() const { return m_current; }
    void setHidesForSinglePage(bool on) { m_hidesForSingle = on; updateVisibility(); }
    void setPageIndicatorTintColor(const QColor& c) { m_tint = c; update(); }
    void setCurrentPageIndicatorTintColor(const QColor& c) { m_currentTint = c; update(); }
    // ValueChanged when a tap moves the page.
    void addTarget(ControlEvent e, std::function<void(PageControl*)> h) { m_targets.add(e, std::move(h)); }
    // Each dot is 7 wide with gaps of 9, so 3 pages need 21 + 18 = 39. The test for n > 0 avoids a
    // width of -9 for no pages.
    QSizeF sizeForNumberOfPages(int n) const { return {n > 0 ? n * 7.0 + (n - 1) * 9.0 : 0.0, 37.0}; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
private:
    void updateVisibility();
    int m_pages = 0, m_current = 0;
    bool m_hidesForSingle = false;
    QColor m_tint = Color::rgb(255, 255, 255, 0.2), m_currentTint = Color::whiteColor();
    ControlTargets<PageControl> m_targets;
};

// The running timer is itself the animating state, so no separate flag can disagree with it.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum class Style { White, WhiteLarge, Gray };
    explicit ActivityIndicator(Style style = Style::White, QWidget* parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }
    void setHidesWhenStopped(bool on);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setColor(const QColor& c) { m_color = c; update(); }
    QColor color() const { return m_color; }
    void setStyle(Style s);
    QSize sizeHint() const override;
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    Style m_style;
    // Has no initial value here; the constructor fills it through setStyle().
    QColor m_color;
    bool m_hidesWhenStopped = true;
    // Runs from 0 to 11 and is kept when stopped, so a restart goes on from the same spoke.
    int m_step = 0;
    QTimer m_timer;
};

class ProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* parent = nullptr);
    // The value applies at once whether or not animated is set.
    void setProgress(double p, bool animated = false);
    double progress() const { return m_progress; }
    void setProgressTintColor(const QColor& c) { m_tint = c; update(); }
    void setTrackTintColor(const QColor& c) { m_track = c; update(); }
    QSize sizeHint() const override { return {150, 2}; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    // Held between 0 and 1 by setProgress(), which lets painting multiply it by the width
    // unchecked.
    double m_progress = 0;
    QColor m_tint = Color::systemBlue(), m_track = Color::rgb(182, 182, 182);
};

} // namespace platform
