#pragma once
// The one-line row of the symptom screens: a small head image, a title, a value on the right, an
// optional red level badge and an invisible button over the whole row. Sub-rows are indented.
#include "platform/ui/views/TableView.h"

class BlockButton;
namespace platform { class ImageView; class Label; }

class SymptomTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 40;
    static inline const QString kPreparedIdentifier = QStringLiteral("SymptomPreparedCell");

    // A plain row without image, title or accessory.
    explicit SymptomTableViewCell(QWidget* parent = nullptr);
    // A row with its accessory, head image and title (its badge has corners of radius 2).
    SymptomTableViewCell(const QString& title, const QString& imageName, platform::TableViewCellAccessoryType accessory,
                         QWidget* parent = nullptr);

    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* valueLabel() const { return m_value; }
    platform::Label* levelLabel() const { return m_level; }
    BlockButton* actionButton() const { return m_action; }
    QString nameString() const { return m_nameString; }
    void setNameString(const QString& s);
    QString valueString() const { return m_valueString; }
    void setValueString(const QString& s);
    bool subCell() const { return m_subCell; }
    void setSubCell(bool on);
    // Shows the badge with the text.
    void showLevel(const QString& level);
    // The white row under a record's cause: the cause text without one trailing "/", wrapped at
    // the screen width less 67 from x 42, at least 20 high, with 10 points above and below; a
    // hairline at its top or its bottom.
    static platform::TableViewCell* reasonCell(const QString& reason, bool lineAtTop);

    void layoutSubviews() override;

private:
    void build(double badgeRadius);
    double titleWidth() const;

    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_value = nullptr;
    platform::Label* m_level = nullptr;
    BlockButton* m_action = nullptr;
    QString m_nameString, m_valueString;
    bool m_subCell = false;
    bool m_titleSet = false;
};
