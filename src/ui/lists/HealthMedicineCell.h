#pragma once
// The general form row of the medicine and record screens: an icon, a name, a value on the right,
// optionally a small boxed text field, and a full-row button whose block makes the row tappable.
// Callers may put buttons on the row's right side that a left swipe reveals (`rightButtons`); the
// owning table hands them out through its delegate's editActionsForRow.
#include "platform/ui/views/TableView.h"

#include <vector>

class BlockButton;
namespace platform { class ImageView; class Label; class TextField; }

class HealthMedicineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 48;
    static inline const QString kReuseIdentifier = QStringLiteral("HealthMedicineCellId");

    explicit HealthMedicineCell(bool withTextField, const QString& reuseIdentifier = kReuseIdentifier,
                                QWidget* parent = nullptr);

    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* valueLabel() const { return m_value; }
    platform::TextField* textField() const { return m_textField; }   // nullptr when made without
    BlockButton* actionButton() const { return m_action; }

    // The buttons a left swipe reveals, the first at the right edge.
    const std::vector<platform::TableViewRowAction>& rightButtons() const { return m_rightButtons; }
    void setRightButtons(std::vector<platform::TableViewRowAction> buttons) { m_rightButtons = std::move(buttons); }

    void layoutSubviews() override;

private:
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_value = nullptr;
    platform::TextField* m_textField = nullptr;
    BlockButton* m_action = nullptr;
    QWidget* m_bottomLine = nullptr;
    QRect m_textFieldDefault;
    std::vector<platform::TableViewRowAction> m_rightButtons;
};
