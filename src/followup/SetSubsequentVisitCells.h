#pragma once
// Rows of the follow-up form: the choice row (single choice, multiple choice or a date) and the
// add-medicine row. A choice row reports every new answer to its row model.
#include "platform/ui/views/TableView.h"
#include "ui/forms/FormRowIdentifier.h"
#include "ui/pickers/SingleSelectionActionView.h"

#include <QStringList>
#include <functional>

namespace platform {
class ImageView;
class Label;
}
class BlockButton;


class SetSubsequentVisitSingleSelectCell : public platform::TableViewCell, public SingleSelectionActionViewDelegate {
    Q_OBJECT
public:
    explicit SetSubsequentVisitSingleSelectCell(QWidget* parent = nullptr);

    int cellType() const { return m_cellType; }
    void setCellType(int t) { m_cellType = t; }
    QString cellTitle() const { return m_cellTitle; }
    void setCellTitle(const QString& title);
    QStringList cellOptions() const { return m_cellOptions; }
    void setCellOptions(const QStringList& options) { m_cellOptions = options; }
    QString selectOption() const { return m_selectOption; }
    int selectScore() const { return m_selectScore; }
    QStringList selectedArray() const { return m_selectedArray; }
    platform::Label* cellTitleLabel() const { return m_titleLabel; }
    platform::Label* selectOptionLabel() const { return m_optionLabel; }

    // Told of every new answer (the text and the single choice's score).
    std::function<void(const QString& option, int score)> answerChanged;

    // Fits the question again; the row is the question's height plus 30 points.
    void refreshHeight();
    // Selecting the row opens the chooser of its kind.
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

    // The choosers' answers, as the sheets hand them over.
    void selectSingleSelectionData(const QString& data, int selectIndexPath, SingleSelectionActionView* view,
                                   QWidget* superView) override;
    void dismissSingleSelectionActionView() override {}
    void selectMultipleOptions(const QStringList& chosen);
    void selectDate(const QDate& date);

private:
    void setAnswer(const QString& option);

    int m_cellType = 0;
    QString m_cellTitle, m_selectOption;
    int m_selectScore = 0;
    QStringList m_cellOptions, m_selectedArray;
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_optionLabel = nullptr;
    platform::ImageView* m_arrow = nullptr;
};

class SetSubsequentVisitAddMedicineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SetSubsequentVisitAddMedicineCell(QWidget* parent = nullptr);
    void setAddMedicineBlock(std::function<void()> block) { m_addMedicineBlock = std::move(block); }
    BlockButton* selectButton() const { return m_button; }
    void layoutSubviews() override;

private:
    std::function<void()> m_addMedicineBlock;
    BlockButton* m_button = nullptr;
};
