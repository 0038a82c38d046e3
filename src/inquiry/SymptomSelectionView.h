#pragma once
// A check-box tile: a centred title with a check box in its top-right corner. A tap anywhere on
// the tile toggles the check box and tells the delegate. Used by the first-visit symptom choice
// and the follow-up disease choice.
#include <QColor>
#include <QString>
#include <QWidget>

namespace platform {
class Button;
class Label;
}
class SymptomSelectionView;

class SymptomSelectionViewDelegate {
public:
    virtual ~SymptomSelectionViewDelegate() = default;
    virtual void SymptomSelected(const QString& title, SymptomSelectionView* selectView) { Q_UNUSED(title); Q_UNUSED(selectView); }
    virtual void SymptomDisSelected(const QString& title, SymptomSelectionView* selectView) { Q_UNUSED(title); Q_UNUSED(selectView); }
};

class SymptomSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit SymptomSelectionView(const QRectF& frame, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& t);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& c) { m_backColor = c; update(); }
    // Not owned.
    void setDelegate(SymptomSelectionViewDelegate* d) { m_delegate = d; }
    SymptomSelectionViewDelegate* delegate() const { return m_delegate; }
    platform::Button* button() const { return m_button; }
    platform::Label* label() const { return m_label; }
    bool isChecked() const;

    // A tap on the tile: toggles the check box, then tells the delegate.
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString m_title;
    QColor m_textColor = Qt::black;
    QColor m_backColor = Qt::white;
    SymptomSelectionViewDelegate* m_delegate = nullptr;
    platform::Button* m_button = nullptr;
    platform::Label* m_label = nullptr;
    bool m_pressed = false;
};
