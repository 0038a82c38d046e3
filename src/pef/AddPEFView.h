#pragma once
// The PEF ruler: a horizontally scrolling scale (a tick every unit, a long labelled tick every fifth
// unit), a fixed green centre line marking the chosen value, and a number field to type a value.
// The scale is drawn with QPainter, only the part in view.
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>

class QTimer;

class AddPEFScrollView;
class AddPEFView;

// Receives every value the ruler passes; the delegate reads the scale's value().
class AddPEFViewDelegate {
public:
    virtual ~AddPEFViewDelegate() = default;
    virtual void getPEF(AddPEFScrollView& scrollView) = 0;
};

class AddPEFScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit AddPEFScrollView(QWidget* parent = nullptr);
    qint64 count() const { return m_count; }
    void setCount(qint64 c) { m_count = c; }
    double division() const { return m_division; }
    void setDivision(double d) { m_division = d; }
    double value() const { return m_value; }
    void setValue(double v) { m_value = v; }
    // Sizes the drawn scale to the count (count x 15 by 80 points).
    void drawAddPEFScrollView();
    // The drawn scale: it reaches past both ends of the content, so the labels of the first and
    // the last tick show whole.
    QWidget* scaleView() const;

protected:
    void contentOffsetDidChange() override;
    void wheelEvent(QWheelEvent* e) override;

private:
    class Scale;
    void placeScale();
    Scale* m_scale = nullptr;
    QTimer* m_wheelRest = nullptr;
    qint64 m_count = 0;
    double m_division = 1;
    double m_value = 0;
};

class AddPEFView : public QWidget, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit AddPEFView(const QRectF& frame, QWidget* parent = nullptr);

    void setAddPEFDelegate(AddPEFViewDelegate* d) { m_delegate = d; }
    AddPEFViewDelegate* addPEFDelegate() const { return m_delegate; }
    AddPEFScrollView* addPEFScrollView() const { return m_scrollView; }
    platform::TextField* pefTextField() const { return m_pefTextField; }

    // Called once after the delegate is set: positions the scale on the current value (which is
    // reported at once) and builds the fixed parts.
    void addPEFViewWithCount(qint64 count, double division, double currentValue);
    // Rounds as the ruler does (see pef::notRounding).
    static double notRounding(double value, int afterPoint);
    // Applies the typed value: clamps to 0...1000, refills an empty field, scrolls to the value.
    void pefEditingDidEnd();
    // Snaps the scale to the nearest whole value.
    void rebound();
    // The value under the centre line now.
    double currentValue() const;

    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView&) override;

protected:
    void paintEvent(QPaintEvent*) override;
    // While the number is being typed, a press anywhere else in the window ends the editing (and
    // so applies the typed value), as Return does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawLine();
    void scrollToValue(double value, int durationMs);
    void watchPressesOutside(bool on);

    AddPEFViewDelegate* m_delegate = nullptr;
    AddPEFScrollView* m_scrollView = nullptr;
    platform::TextField* m_pefTextField = nullptr;
    double m_width = 0;
    bool m_built = false;
    bool m_scrollingToTyped = false;
};
