#pragma once
// Wheel pickers: a picker of titled rows in one or more components, and a date picker built on it.
#include "platform/ui/views/View.h"
#include <QDateTime>
#include <QTimeZone>
#include <memory>

namespace platform {

class PickerView;
class PickerWheel;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView&, int row, int component) { Q_UNUSED(row); Q_UNUSED(component); return {}; }
    virtual double widthForComponent(PickerView&, int component) { Q_UNUSED(component); return -1; }
    virtual double rowHeightForComponent(PickerView&, int component) { Q_UNUSED(component); return -1; }
    virtual void didSelectRow(PickerView&, int row, int component) { Q_UNUSED(row); Q_UNUSED(component); }
    // The colour of a row's title; an invalid colour keeps the picker's text colour.
    virtual QColor textColorForRow(PickerView&, int row, int component) { Q_UNUSED(row); Q_UNUSED(component); return {}; }
    // The font and horizontal alignment of a component's titles, drawn in a label 10 points
    // narrower than the wheel; false keeps the picker's font, centred.
    virtual bool titleStyleForComponent(PickerView&, int component, QFont& font, Qt::Alignment& alignment) {
        Q_UNUSED(component); Q_UNUSED(font); Q_UNUSED(alignment); return false;
    }
};

// The selected row of each component sits in the middle band; drag, wheel or tap a row to
// choose. Selections made by the user reach the delegate and the handler; selectRow does not.
class PickerView : public QWidget {
    Q_OBJECT
public:
    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    void setDataSource(PickerViewDataSource* ds);
    void setDelegate(PickerViewDelegate* d);
    PickerViewDataSource* dataSource() const { return m_dataSource; }
    PickerViewDelegate* delegate() const { return m_delegate; }
    // Fixed titles instead of a data source.
    void setComponents(const std::vector<QStringList>& components);
    void setDidSelectHandler(std::function<void(int row, int component)> h) { m_didSelect = std::move(h); }

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    void selectRow(int row, int component, bool animated = false);
    int selectedRow(int component) const;   // -1 when the component has no rows
    QString titleForRow(int row, int component);
    void setRowHeight(double h) { m_rowHeight = h; reloadAllComponents(); }
    double rowHeight() const { return m_rowHeight; }
    void setFont(const QFont& f) { m_font = f; update(); }
    QFont font() const { return m_font; }
    void setTextColor(const QColor& c) { m_textColor = c; update(); }
    QColor textColor() const { return m_textColor; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
    QSize sizeHint() const override { return {320, 216}; }
    // The wheel of a component (tests drive it like a user).
    QWidget* wheelForComponent(int component) const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    friend class PickerWheel;
    void userSelected(int row, int component);
    void layoutWheels();

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    std::vector<QStringList> m_fixed;
    bool m_useFixed = false;
    std::vector<PickerWheel*> m_wheels;
    std::function<void(int, int)> m_didSelect;
    double m_rowHeight = 36;
    QFont m_font;
    QColor m_textColor = Color::blackColor();
};

class DatePicker : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Time, Date, DateAndTime, CountDownTimer };
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    void setDatePickerMode(Mode m);
    Mode datePickerMode() const { return m_mode; }
    // The instant shown, read in the picker's time zone (the app's by default).
    void setDate(const QDateTime& d, bool animated = false);
    QDateTime date() const { return m_date; }
    void setMinimumDate(const QDateTime& d);
    void setMaximumDate(const QDateTime& d);
    QDateTime minimumDate() const { return m_min; }
    QDateTime maximumDate() const { return m_max; }
    void setTimeZone(const QTimeZone& tz);
    QTimeZone timeZone() const { return m_tz; }
    void setMinuteInterval(int minutes);
    int minuteInterval() const { return m_minuteInterval; }
    void setCountDownDuration(double seconds);
    double countDownDuration() const { return m_countDown; }
    // ValueChanged after the user turned a wheel.
    void addTarget(ControlEvent e, std::function<void(DatePicker*)> h) { m_targets.add(e, std::move(h)); }
    PickerView* pickerView() const { return m_picker; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
    QSize sizeHint() const override { return {320, 216}; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    struct Source;
    friend struct Source;
    void rebuild();
    void showDate();
    void wheelChanged(int row, int component);
    QDateTime clamp(const QDateTime& d) const;
    int firstYear() const;
    int lastYear() const;

    Mode m_mode = Mode::DateAndTime;
    QDateTime m_date, m_min, m_max;
    QTimeZone m_tz;
    int m_minuteInterval = 1;
    double m_countDown = 0;
    PickerView* m_picker = nullptr;
    std::unique_ptr<Source> m_source;
    ControlTargets<DatePicker> m_targets;
};

} // namespace platform
