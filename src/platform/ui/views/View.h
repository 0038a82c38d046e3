#pragma once
// Small helpers that give plain QWidgets the phone's view vocabulary: frames in points,
// background colours, alpha, rounded corners, edge insets, colours and system fonts.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform {

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    static EdgeInsets make(double t, double l, double b, double r) { return {t, l, b, r}; }
    bool operator==(const EdgeInsets&) const = default;
    QRectF inset(const QRectF& r) const { return r.adjusted(left, top, -right, -bottom); }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

struct Color {
    static QColor rgb(int r, int g, int b, double a = 1.0);
    static QColor hex(unsigned rgb, double a = 1.0);   // 0xRRGGBB
    static QColor white(double w, double a = 1.0);      // grey level 0..1
    static QColor clear() { return QColor(0, 0, 0, 0); }
    static QColor whiteColor() { return QColor(255, 255, 255); }
    static QColor blackColor() { return QColor(0, 0, 0); }
    static QColor grayColor() { return QColor(128, 128, 128); }
    static QColor lightGrayColor() { return QColor(170, 170, 170); }
    static QColor redColor() { return QColor(255, 0, 0); }
    static QColor systemBlue() { return QColor(0, 122, 255); }
    static QColor separator() { return QColor(218, 218, 218); }
};

// Fonts sized in points (= device-independent pixels).
struct Font {
    static QFont system(double size);
    static QFont boldSystem(double size);
    static QFont withWeight(double size, QFont::Weight weight);
};

// Events of controls (buttons, switches, pickers) that callers attach handlers to.
enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged,
                          EditingDidBegin, EditingChanged, EditingDidEnd };

// The handlers a control keeps per event.
template <class T>
class ControlTargets {
public:
    using Handler = std::function<void(T*)>;
    void add(ControlEvent e, Handler h) { m_handlers.push_back({e, std::move(h)}); }
    void removeAll(ControlEvent e) {
        std::erase_if(m_handlers, [e](const auto& p) { return p.first == e; });
    }
    void removeAll() { m_handlers.clear(); }
    void send(ControlEvent e, T* sender) const {
        // Copy: a handler may add or remove handlers, or delete the control's owner.
        auto copy = m_handlers;
        for (auto& [event, handler] : copy)
            if (event == e && handler) handler(sender);
    }
    bool has(ControlEvent e) const {
        for (auto& p : m_handlers) if (p.first == e) return true;
        return false;
    }
private:
    std::vector<std::pair<ControlEvent, Handler>> m_handlers;
};

namespace View {
    // Frames are in points; rounded to whole pixels so that neighbours share edges.
    void setFrame(QWidget* w, const QRectF& frame);
    QRectF frame(const QWidget* w);
    QRectF bounds(const QWidget* w);
    void setBackgroundColor(QWidget* w, const QColor& c);   // clear colour = no background
    QColor backgroundColor(const QWidget* w);
    void setAlpha(QWidget* w, double alpha);                // 1 removes the effect
    double alpha(const QWidget* w);
    void setHidden(QWidget* w, bool hidden);
    void addSubview(QWidget* parent, QWidget* child);       // reparent and show
    void removeFromSuperview(QWidget* w);                   // deleteLater
    void bringSubviewToFront(QWidget* child);
    void sendSubviewToBack(QWidget* child);
}

// A plain view that draws its own background with rounded corners and a border.
class RoundedView : public QWidget {
    Q_OBJECT
public:
    explicit RoundedView(QWidget* parent = nullptr);
    void setBackgroundColor(const QColor& c) { m_background = c; update(); }
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(double r) { m_radius = r; update(); }
    double cornerRadius() const { return m_radius; }
    void setBorderWidth(double w) { m_borderWidth = w; update(); }
    double borderWidth() const { return m_borderWidth; }
    void setBorderColor(const QColor& c) { m_borderColor = c; update(); }
    QColor borderColor() const { return m_borderColor; }
    // Clip children to the rounded shape (masksToBounds).
    void setMasksToBounds(bool on);
    bool masksToBounds() const { return m_masks; }
protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
private:
    void updateMask();
    QColor m_background = Color::clear();
    QColor m_borderColor = Color::blackColor();
    double m_radius = 0, m_borderWidth = 0;
    bool m_masks = false;
};

// Paints a rounded rectangle with a border, shared by the views that draw their own background.
void paintRoundedBackground(QPainter& p, const QRectF& rect, const QColor& fill, double radius,
                            double borderWidth, const QColor& borderColor);

} // namespace platform
