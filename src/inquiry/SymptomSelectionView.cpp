/*
 * Draws a rounded tile with a shadow and turns a full left click on it into a toggle of its check
 * box. The label and button only display: they let mouse events through to the tile, whose press
 * and release handlers call tap. The button's selected flag is the only record of the checked
 * state.
 */
#include "inquiry/SymptomSelectionView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

SymptomSelectionView::SymptomSelectionView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    platform::View::setFrame(this, frame);
    m_label = new platform::Label(this);
    m_label->setObjectName(QStringLiteral("symptomTitle"));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(0);
    m_label->setFont(ThemeFont::ThemeFont15());
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->show();
    m_button = new platform::Button(this);
    m_button->setObjectName(QStringLiteral("checkBox"));
    m_button->setImage(kqtheme::imageNamed(QStringLiteral("checkBox")));
    m_button->setImage(kqtheme::imageNamed(QStringLiteral("sym_select_orange")), platform::ControlState::Selected);
    m_button->setAttribute(Qt::WA_TransparentForMouseEvents);   // the whole tile is the touch area
    m_button->show();
}

void SymptomSelectionView::setTitle(const QString& t) {
    m_title = t;
    m_label->setText(t);
}

void SymptomSelectionView::setTextColor(const QColor& c) {
    m_textColor = c;
    m_label->setTextColor(c);
}

bool SymptomSelectionView::isChecked() const { return m_button->isSelected(); }

// The box is toggled before the delegate is called, so isChecked already gives the new state
// inside the callback. Without a delegate the box still toggles.
void SymptomSelectionView::tap() {
    m_button->setSelected(!m_button->isSelected());
    if (!m_delegate) return;
    if (m_button->isSelected()) m_delegate->SymptomSelected(m_title, this);
    else m_delegate->SymptomDisSelected(m_title, this);
}

void SymptomSelectionView::resizeEvent(QResizeEvent*) {
    // A tile narrower or lower than 30 gets an empty label frame instead of a negative size.
    m_label->setFrame(QRectF(15, 15, std::max(0, width() - 30), std::max(0, height() - 30)));
    // Ends 9 short of the right edge: in a tile 100 wide the box spans 74 to 91.
    m_button->setFrame(QRectF(width() - 9 - 17, 8, 17, 17));
}

void SymptomSelectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The bottom 2 points are left for the shadow. At height 50 the tile covers 0 to 48 and the
    // shadow, drawn first, 2 to 50.
    const QRectF tile(0, 0, width(), height() - 2);
    QColor shadow = kqtheme::rgb(227, 226, 226);
    shadow.setAlphaF(0.75f);
    p.setBrush(shadow);
    p.drawRoundedRect(tile.translated(0, 2), 4, 4);
    p.setBrush(m_backColor);
    p.drawRoundedRect(tile, 4, 4);
}

void SymptomSelectionView::mousePressEvent(QMouseEvent* e) {
    // Pressing another button clears the flag, so a click counts only when its latest press was
    // the left one.
    m_pressed = e->button() == Qt::LeftButton;
}

void SymptomSelectionView::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = rect().contains(e->position().toPoint());
    // Dragging off the tile before letting go cancels the tap.
    if (m_pressed && inside && e->button() == Qt::LeftButton) tap();
    m_pressed = false;
}
