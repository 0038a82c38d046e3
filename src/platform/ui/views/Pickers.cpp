/*
 * Draws columns of rows that turn behind a fixed middle band, and builds a date and time chooser
 * from them. A PickerView has one PickerWheel per component and takes counts and titles from fixed
 * string lists or from its data source and delegate. A wheel turns mouse input into a row and
 * reports a change through userSelected, while selections made by code report nothing. DatePicker
 * feeds its PickerView from a Source that reads the date picker's own fields, so those must be
 * current before the wheels reload. A user's choice comes back through wheelChanged, which works
 * out the new value from the wheels.
 */
#include "platform/ui/views/Pickers.h"

#include "platform/foundation/Clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace platform {

// One spinning column of a picker.
class PickerWheel : public QWidget {
public:
    PickerWheel(PickerView* picker, int component) : QWidget(picker), m_picker(picker), m_component(component) {}

    // Keeps the selected row if it still exists, otherwise takes the nearest: row 30 becomes 27
    // when only 28 rows remain. An empty column selects -1, and rows arriving after that start at
    // row 0.
    void reload() {
        m_count = std::max(0, m_picker->numberOfRowsInComponent(m_component));
        m_selected = m_count == 0 ? -1 : qBound(0, m_selected < 0 ? 0 : m_selected, m_count - 1);
        m_pos = std::max(0, m_selected);
        update();
    }
    void select(int row) {
        if (m_count == 0) { m_selected = -1; return; }
        m_selected = qBound(0, row, m_count - 1);
        m_pos = m_selected;
        update();
    }
    int selected() const { return m_selected; }
    int count() const { return m_count; }

protected:
    // The delegate's height counts only when positive; its default answer of -1 falls back to the
    // picker's row height. Painting, dragging and tapping share this value, so they agree on where
    // a row lies.
    double rowHeight() const {
        double h = m_picker->m_delegate ? m_picker->m_delegate->rowHeightForComponent(*m_picker, m_component) : -1;
        return h > 0 ? h : m_picker->m_rowHeight;
    }

    void paintEvent(QPaintEvent*) override {
        if (m_count == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double rh = rowHeight(), cy = height() / 2.0;
        QFont styledFont = m_picker->m_font;
        Qt::Alignment alignment = Qt::AlignCenter;
        const bool styled = m_picker->m_delegate
            && m_picker->m_delegate->titleStyleForComponent(*m_picker, m_component, styledFont, alignment);
        // Only rows near the visible part are drawn, with a spare one at each end for partly shown
        // rows. At position 5, a height of 216 and rows of 36 give 3 rows to each side, so rows 1
        // to 9 are drawn.
        const int first = std::max(0, int(std::floor(m_pos - cy / rh)) - 1);
        const int last = std::min(m_count - 1, int(std::ceil(m_pos + cy / rh)) + 1);
        for (int r = first; r <= last; ++r) {
            const double y = cy + (r - m_pos) * rh;
            const double dist = std::abs(y - cy) / std::max(1.0, cy);
            QColor c = m_picker->m_delegate ? m_picker->m_delegate->textColorForRow(*m_picker, r, m_component) : QColor();
            if (!c.isValid()) c = m_picker->m_textColor;
            // Rows fade with distance from the middle, down to 0.15. With a height of 216 and rows
            // of 36, a row two places away is 72 of 108 off, so its opacity is about 0.43.
            c.setAlphaF(std::max(0.15, 1.0 - dist * 0.85));
            QFont f = styled ? styledFont : m_picker->m_font;
            if (r != qRound(m_pos)) f.setPixelSize(std::max(8, int(f.pixelSize() * 0.9)));
            p.setFont(f);
            p.setPen(c);
            const QRectF box = styled ? QRectF(5, y - rh / 2, width() - 10, rh) : QRectF(2, y - rh / 2, width() - 4, rh);
            p.drawText(box, styled ? (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter : Qt::AlignCenter,
                       m_picker->titleForRow(r, m_component));
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        m_pressY = m_lastY = e->position().y();
        m_pressPos = m_pos;
        m_dragging = false;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || m_count == 0) return;
        const double dy = e->position().y() - m_pressY;
        // Movement under 6 still counts as a tap. Once past that, the drag goes on even if the
        // pointer returns to its start.
        if (!m_dragging && std::abs(dy) < 6) return;
        m_dragging = true;
        // Worked out from the press, not from the last move, so errors don't add up. Dragging down
        // shows earlier rows: 72 down with rows of 36 turns position 5 into 3.
        m_pos = qBound(0.0, m_pressPos - dy / rowHeight(), double(m_count - 1));
        m_lastY = e->position().y();
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_count == 0) return;
        // A drag ends on the nearest row. A tap adds its distance from the middle: at y 150 in a
        // height of 216 with rows of 36, 42 / 36 is about 1.17, so the row below the middle one is
        // taken.
        int row;
        if (m_dragging) row = qRound(m_pos);
        else row = qRound(m_pos + (e->position().y() - height() / 2.0) / rowHeight());   // a tap on a row picks it
        settle(row);
    }
    void wheelEvent(QWheelEvent* e) override {
        if (m_count == 0) return;
        // Only the sign of the vertical turn counts, so one event moves one row however large its
        // angle is.
        const int step = e->angleDelta().y() > 0 ? -1 : e->angleDelta().y() < 0 ? 1 : 0;
        if (step) settle(m_selected + step);
        e->accept();
    }

private:
    // Snaps to a whole row and reports it only if it differs from the selected one. A turn past
    // the last row is clamped back to it and so reports nothing.
    void settle(int row) {
        row = qBound(0, row, m_count - 1);
        const bool changed = row != m_selected;
        m_selected = row;
        m_pos = row;
        m_dragging = false;
        update();
        // Keep this as the last step: a listener may delete the picker, and this wheel with it, so
        // no member may be touched afterwards.
        if (changed) m_picker->userSelected(row, m_component);
    }

    PickerView* m_picker;
    int m_component;
    int m_count = 0, m_selected = -1;
    // m_pos is the row at the middle and has a fraction during a drag: 2.5 lies halfway between
    // rows 2 and 3.
    double m_pos = 0, m_pressPos = 0, m_pressY = 0, m_lastY = 0;
    bool m_dragging = false;
};

// ---- PickerView -----------------------------------------------------------------------------

PickerView::PickerView(QWidget* parent) : QWidget(parent) {
    m_font = Font::system(21);
    View::setBackgroundColor(this, Color::whiteColor());
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource* ds) {
    m_dataSource = ds;
    m_useFixed = false;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* d) {
    m_delegate = d;
    reloadAllComponents();
}

// Fixed titles win until setDataSource is called. The delegate's titles and widths are ignored
// meanwhile, but its row heights, colours, styles and selection callback still apply.
void PickerView::setComponents(const std::vector<QStringList>& components) {
    m_fixed = components;
    m_useFixed = true;
    reloadAllComponents();
}

int PickerView::numberOfComponents() const {
    if (m_useFixed) return int(m_fixed.size());
    return m_dataSource ? std::max(0, m_dataSource->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRowsInComponent(int c) const {
    if (c < 0) return 0;
    if (m_useFixed) return c < int(m_fixed.size()) ? int(m_fixed[size_t(c)].size()) : 0;
    return m_dataSource ? std::max(0, m_dataSource->numberOfRowsInComponent(const_cast<PickerView&>(*this), c)) : 0;
}

QString PickerView::titleForRow(int row, int c) {
    if (m_useFixed) {
        if (c < 0 || c >= int(m_fixed.size()) || row < 0 || row >= m_fixed[size_t(c)].size()) return {};
        return m_fixed[size_t(c)][row];
    }
    return m_delegate ? m_delegate->titleForRow(*this, row, c) : QString();
}

// Wheels are added and removed only at the back, so a wheel's place in m_wheels stays equal to the
// component number it was built with.
void PickerView::reloadAllComponents() {
    const int n = numberOfComponents();
    while (int(m_wheels.size()) > n) {
        delete m_wheels.back();
        m_wheels.pop_back();
    }
    while (int(m_wheels.size()) < n) {
        auto* w = new PickerWheel(this, int(m_wheels.size()));
        // A child created after its parent became visible stays hidden until it is shown.
        w->show();
        m_wheels.push_back(w);
    }
    for (auto* w : m_wheels) w->reload();
    layoutWheels();
    update();
}

void PickerView::reloadComponent(int c) {
    if (c >= 0 && c < int(m_wheels.size())) m_wheels[size_t(c)]->reload();
}

void PickerView::selectRow(int row, int c, bool) {
    if (c >= 0 && c < int(m_wheels.size())) m_wheels[size_t(c)]->select(row);
}

int PickerView::selectedRow(int c) const {
    if (c < 0 || c >= int(m_wheels.size())) return -1;
    return m_wheels[size_t(c)]->selected();
}

QWidget* PickerView::wheelForComponent(int c) const {
    return c >= 0 && c < int(m_wheels.size()) ? m_wheels[size_t(c)] : nullptr;
}

// The delegate hears first and may delete the picker. The guard is then null, so m_didSelect is
// not read from a destroyed object.
void PickerView::userSelected(int row, int component) {
    QPointer<PickerView> guard(this);
    if (m_delegate) m_delegate->didSelectRow(*this, row, component);
    if (guard && m_didSelect) m_didSelect(row, component);
}

// Positive widths from the delegate are kept, and the other wheels share what is left between
// margins of 8. At a width of 320, three wheels without a width get 304 / 3, about 101 each. If
// all widths are fixed, the group is centred: two of 100 start at x 60.
void PickerView::layoutWheels() {
    if (m_wheels.empty()) return;
    std::vector<double> widths(m_wheels.size(), -1);
    double fixed = 0;
    int flexible = 0;
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        if (m_delegate && !m_useFixed) widths[i] = m_delegate->widthForComponent(*this, int(i));
        if (widths[i] > 0) fixed += widths[i];
        else ++flexible;
    }
    const double margin = 8;
    const double avail = std::max(0.0, width() - 2 * margin - fixed);
    double total = fixed + (flexible ? avail : 0);
    double x = margin + std::max(0.0, (width() - 2 * margin - total) / 2);
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        const double w = widths[i] > 0 ? widths[i] : avail / std::max(1, flexible);
        View::setFrame(m_wheels[i], QRectF(x, 0, w, height()));
        x += w;
    }
}

void PickerView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutWheels();
}

void PickerView::paintEvent(QPaintEvent*) {
    // The selection band.
    QPainter p(this);
    const double cy = height() / 2.0, rh = m_rowHeight;
    p.fillRect(QRectF(0, cy - rh / 2, width(), 0.5), Color::rgb(200, 200, 200));
    p.fillRect(QRectF(0, cy + rh / 2, width(), 0.5), Color::rgb(200, 200, 200));
}

// ---- DatePicker -----------------------------------------------------------------------------

namespace {
enum Part { Year, Month, Day, Hour, Minute };
}

struct DatePicker::Source : PickerViewDataSource, PickerViewDelegate {
    DatePicker* d;
    std::vector<Part> parts;
    explicit Source(DatePicker* p) : d(p) {}

    QDate shownDate() const { return d->m_date.toTimeZone(d->m_tz).date(); }
    int numberOfComponents(PickerView&) override { return int(parts.size()); }
    int numberOfRowsInComponent(PickerView&, int c) override {
        if (c < 0 || c >= int(parts.size())) return 0;
        switch (parts[size_t(c)]) {
        case Year: return d->lastYear() - d->firstYear() + 1;
        case Month: return 12;
        // The count follows the month of the date in the picker's time zone, so this column must
        // be reloaded when that month changes.
        case Day: {
            QDate s = shownDate();
            return s.isValid() ? s.daysInMonth() : 31;
        }
        case Hour: return 24;
        // setMinuteInterval admits only divisors of 60, so the division is exact: an interval of
        // 15 gives 4 rows, for 0, 15, 30 and 45.
        case Minute: return 60 / d->m_minuteInterval;
        }
        return 0;
    }
    QString titleForRow(PickerView&, int row, int c) override {
        if (c < 0 || c >= int(parts.size())) return {};
        const bool countDown = d->m_mode == Mode::CountDownTimer;
        switch (parts[size_t(c)]) {
        case Year: return QStringLiteral("%1年").arg(d->firstYear() + row);
        case Month: return QStringLiteral("%1月").arg(row + 1);
        case Day: return QStringLiteral("%1日").arg(row + 1);
        case Hour: return countDown ? QStringLiteral("%1 小时").arg(row) : QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        case Minute: {
            const int m = row * d->m_minuteInterval;
            return countDown ? QStringLiteral("%1 分钟").arg(m) : QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        }
        }
        return {};
    }
    double widthForComponent(PickerView& p, int c) override {
        if (c < 0 || c >= int(parts.size())) return -1;
        const double w = p.width() - 16;
        // The year's 0.28 and four times 0.18 fill the width between the picker's margins. With
        // fewer columns, -1 gives them equal shares.
        if (parts.size() == 5) return parts[size_t(c)] == Year ? w * 0.28 : w * 0.18;
        return -1;
    }
    void didSelectRow(PickerView&, int row, int c) override { d->wheelChanged(row, c); }
};

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), m_tz(Clock::timeZone()) {
    m_source = std::make_unique<Source>(this);
    m_picker = new PickerView(this);
    m_date = Clock::now();
    rebuild();
}

// Without the explicit delete, m_source would be freed with the other members, before QWidget's
// destructor deletes the child picker that points to it.
DatePicker::~DatePicker() {
    // The picker asks the source while it goes; take it down first.
    delete m_picker;
    m_picker = nullptr;
}

int DatePicker::firstYear() const {
    return m_min.isValid() ? m_min.toTimeZone(m_tz).date().year() : 1900;
}

// Not below the first year, so the year column has at least one row: a minimum in 2150 without a
// maximum gives just 2150.
int DatePicker::lastYear() const {
    return std::max(firstYear(), m_max.isValid() ? m_max.toTimeZone(m_tz).date().year() : 2100);
}

void DatePicker::setDatePickerMode(Mode m) {
    m_mode = m;
    rebuild();
}

void DatePicker::setTimeZone(const QTimeZone& tz) {
    if (tz.isValid()) m_tz = tz;
    rebuild();
}

// An interval that does not divide the hour evenly, such as 7, becomes 1. The range test comes
// first and keeps 60 % 0 from being evaluated.
void DatePicker::setMinuteInterval(int minutes) {
    m_minuteInterval = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
    rebuild();
}

void DatePicker::setMinimumDate(const QDateTime& d) {
    m_min = d;
    m_date = clamp(m_date);
    rebuild();
}

void DatePicker::setMaximumDate(const QDateTime& d) {
    m_max = d;
    m_date = clamp(m_date);
    rebuild();
}

// An invalid limit means no limit on that side. The maximum is applied last, so it wins if the two
// cross.
QDateTime DatePicker::clamp(const QDateTime& d) const {
    QDateTime out = d;
    if (m_min.isValid() && out < m_min) out = m_min;
    if (m_max.isValid() && out > m_max) out = m_max;
    return out;
}

void DatePicker::setDate(const QDateTime& d, bool) {
    if (!d.isValid()) return;
    m_date = clamp(d);
    showDate();
}

void DatePicker::setCountDownDuration(double seconds) {
    m_countDown = std::isfinite(seconds) ? qBound(0.0, seconds, 86399.0) : 0.0;
    showDate();
}

// The parts must be set before setDataSource, which reloads from them at once. Reloading only
// clamps the old rows, so showDate then selects the right ones.
void DatePicker::rebuild() {
    switch (m_mode) {
    case Mode::Date: m_source->parts = {Year, Month, Day}; break;
    case Mode::Time: m_source->parts = {Hour, Minute}; break;
    case Mode::DateAndTime: m_source->parts = {Year, Month, Day, Hour, Minute}; break;
    case Mode::CountDownTimer: m_source->parts = {Hour, Minute}; break;
    }
    m_picker->setDataSource(m_source.get());
    m_picker->setDelegate(m_source.get());
    showDate();
}

// Sends no ValueChanged, since selectRow does not report. A count-down of 3725 seconds is 62 whole
// minutes, shown as rows 1 and 2 at an interval of 1.
void DatePicker::showDate() {
    const QDateTime local = m_date.toTimeZone(m_tz);
    const QDate date = local.date();
    const QTime time = local.time();
    const int total = int(m_countDown) / 60;
    for (size_t c = 0; c < m_source->parts.size(); ++c) {
        int row = 0;
        switch (m_source->parts[c]) {
        case Year: row = date.year() - firstYear(); break;
        case Month: row = date.month() - 1; break;
        // The row count must be renewed before the row is selected: coming from a February of 28
        // rows, day 31 would otherwise be clamped to 28.
        case Day: m_picker->reloadComponent(int(c)); row = date.day() - 1; break;
        case Hour: row = m_mode == Mode::CountDownTimer ? total / 60 : time.hour(); break;
        case Minute: row = (m_mode == Mode::CountDownTimer ? total % 60 : time.minute()) / m_minuteInterval; break;
        }
        m_picker->selectRow(row, int(c));
    }
}

// Reads all the wheels instead of the row and component passed in. Parts without a column keep
// their value, so in Date mode the time of day survives. A minute between two rows is replaced by
// the one shown: at an interval of 15, 47 becomes 45 even if another wheel was turned.
void DatePicker::wheelChanged(int, int) {
    if (m_mode == Mode::CountDownTimer) {
        m_countDown = m_picker->selectedRow(0) * 3600.0 + m_picker->selectedRow(1) * m_minuteInterval * 60.0;
        m_targets.send(ControlEvent::ValueChanged, this);
        return;
    }
    const QDateTime local = m_date.toTimeZone(m_tz);
    int year = local.date().year(), month = local.date().month(), day = local.date().day();
    int hour = local.time().hour(), minute = local.time().minute();
    for (size_t c = 0; c < m_source->parts.size(); ++c) {
        const int row = m_picker->selectedRow(int(c));
        switch (m_source->parts[c]) {
        case Year: year = firstYear() + row; break;
        case Month: month = row + 1; break;
        case Day: day = row + 1; break;
        case Hour: hour = row; break;
        case Minute: minute = row * m_minuteInterval; break;
        }
    }
    // A day past the end of the new month becomes its last day.
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    QDateTime next(QDate(year, month, day), QTime(hour, minute, local.time().second()), m_tz);
    if (!next.isValid()) next = QDateTime(QDate(year, month, day), QTime(hour, minute), m_tz);
    m_date = clamp(next);
    showDate();   // the wheels show what was taken (the day count, or the limits)
    m_targets.send(ControlEvent::ValueChanged, this);
}

// The geometry comes first because the source works out column widths from the picker's width.
void DatePicker::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_picker->setGeometry(rect());
    m_picker->reloadAllComponents();
    showDate();
}

} // namespace platform
