/*
 * Declares a button whose look is stored per control state and whose touches go to handlers
 * registered by event. A value that is missing for a state is resolved by lookup(), so an owner
 * sets the Normal values and adds others only where the look differs. Most setters just store the
 * value and ask for a repaint, and the next paintEvent() reads everything afresh.
 */
#pragma once
// A button that draws itself: title, title colour, image, background image and background colour
// per state, insets, a tag, selection, corner radius and border, and touch handlers.
#include "platform/ui/views/View.h"
#include <QAbstractButton>
#include <QPixmap>
#include <map>

namespace platform {

// The values are bits. Button::state() can return Highlighted | Selected, 5, which has no name
// here, so a switch over the four names would miss it.
enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

class Button : public QAbstractButton {
    Q_OBJECT
public:
    // The type decides the first Normal title colour, the strength of dimming (opacity 0.3 for
    // System, 0.6 for Custom) and whether a disabled button is dimmed.
    enum class ButtonType { Custom, System };
    explicit Button(QWidget* parent = nullptr);
    explicit Button(ButtonType type, QWidget* parent = nullptr);

    void setTitle(const QString& title, ControlState state = ControlState::Normal);
    QString title(ControlState state = ControlState::Normal) const;
    QString currentTitle() const;
    void setTitleColor(const QColor& c, ControlState state = ControlState::Normal);
    QColor titleColor(ControlState state = ControlState::Normal) const;
    QColor currentTitleColor() const;
    void setImage(const QPixmap& image, ControlState state = ControlState::Normal);
    QPixmap image(ControlState state = ControlState::Normal) const;
    QPixmap currentImage() const;
    void setBackgroundImage(const QPixmap& image, ControlState state = ControlState::Normal);
    QPixmap backgroundImage(ControlState state = ControlState::Normal) const;
    void setBackgroundColor(const QColor& c, ControlState state = ControlState::Normal);
    QColor backgroundColor(ControlState state = ControlState::Normal) const;

    void setTitleFont(const QFont& f) { m_font = f; update(); }
    QFont titleFont() const { return m_font; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    // Selection is separate from the checked state of QAbstractButton, and a click does not change
    // it; the owner sets it.
    void setSelected(bool s) { m_selected = s; update(); }
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return isDown(); }
    ControlState state() const;

    // Content insets shrink the area that image and title are placed in and add to the wanted
    // size, while the image and title insets below only shift what is drawn.
    void setContentEdgeInsets(const EdgeInsets& e) { m_contentInsets = e; update(); }
    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setImageEdgeInsets(const EdgeInsets& e) { m_imageInsets = e; update(); }
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setTitleEdgeInsets(const EdgeInsets& e) { m_titleInsets = e; update(); }
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    // Left, HCenter or Right.
    void setContentHorizontalAlignment(Qt::Alignment a) { m_hAlign = a & Qt::AlignHorizontal_Mask; update(); }
    Qt::Alignment contentHorizontalAlignment() const { return m_hAlign; }
    // When no highlighted title colour or image is given, a highlighted button is drawn dimmed.
    void setAdjustsImageWhenHighlighted(bool on) { m_dimHighlighted = on; }

    void setCornerRadius(double r) { m_radius = r; update(); }
    double cornerRadius() const { return m_radius; }
    void setBorderWidth(double w) { m_borderWidth = w; update(); }
    void setBorderColor(const QColor& c) { m_borderColor = c; update(); }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }

    // TouchDown, TouchUpInside, TouchUpOutside, TouchCancel.
    void addTarget(ControlEvent event, std::function<void(Button*)> handler);
    void removeTargets(ControlEvent event) { m_targets.removeAll(event); }
    // Runs the handlers of the event without any touch; the down and selected flags stay as they
    // are.
    void sendActions(ControlEvent event) { m_targets.send(event, this); }

    // The size argument has no effect on the result, which follows from the content for the
    // present state.
    QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    // Returns the fallback when neither the state nor Normal has a value: an empty string, a null
    // pixmap or an invalid colour by default.
    template <class T> static T lookup(const std::map<int, T>& m, ControlState s, T fallback = T());
    QSizeF imageSize() const;
    QSizeF titleSize() const;

    ButtonType m_type = ButtonType::Custom;
    // The keys of these maps are int(ControlState), which leaves room for combined states.
    std::map<int, QString> m_titles;
    std::map<int, QColor> m_titleColors;
    std::map<int, QPixmap> m_images, m_backgroundImages;
    std::map<int, QColor> m_backgroundColors;
    QFont m_font;
    int m_tag = 0;
    bool m_selected = false;
    // Lets a pressed button be dimmed; it has no bearing on the dimming of disabled System
    // buttons.
    bool m_dimHighlighted = true;
    EdgeInsets m_contentInsets, m_imageInsets, m_titleInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
    double m_radius = 0, m_borderWidth = 0;
    QColor m_borderColor = Color::blackColor();
    ControlTargets<Button> m_targets;
};

} // namespace platform
