#pragma once
// A row of the day report editor: the item's icon, name and current answer, and an arrow on the
// rows that can be changed.
#include "healthdata/report/DayReportModels.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <functional>

namespace platform { class Button; class ImageView; class Label; }
class HealthDataEditTableViewCell;

class HealthDataEditTableViewCellDelegate {
public:
    virtual ~HealthDataEditTableViewCellDelegate() = default;
    virtual void addPEF(HealthDataEditTableViewCell* cell) = 0;
    virtual void deletePEF(HealthDataEditTableViewCell* cell) = 0;
};

// Rows of cell type 2 also edit the day's readings in place: a time button, a value field with
// "L/min" and a delete button per reading, and an add button.
class HealthDataEditTableViewCell : public platform::TableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit HealthDataEditTableViewCell(QWidget* parent = nullptr);

    void setEditModel(const RecoryDataDisplayModel& model);
    const RecoryDataDisplayModel& editModel() const { return model_; }
    void setDelegate(HealthDataEditTableViewCellDelegate* d) { delegate_ = d; }
    // Told of every change the cell makes to its row (the readings edited in place).
    void setModelChangedBlock(std::function<void(const RecoryDataDisplayModel&)> b) { changed_ = std::move(b); }
    QWidget* PEFView() const { return pefView_; }
    platform::Button* addButton() const { return addButton_; }

    void AddPEF();
    void deletePEF(int index);
    void selectTimeAction(int index);

    bool shouldChangeCharactersInRange(platform::TextField&, int location, int length, const QString& replacement) override;
    void textFieldDidBeginEditing(platform::TextField&) override;
    void textFieldDidEndEditing(platform::TextField&) override;
    bool textFieldShouldReturn(platform::TextField&) override { return true; }
    platform::Label* questionLabel() const { return questionLabel_; }
    platform::Label* answerLabel() const { return answerLabel_; }
    platform::ImageView* rightImageView() const { return rightImageView_; }

private:
    void PEF();
    void notify();

    RecoryDataDisplayModel model_;
    HealthDataEditTableViewCellDelegate* delegate_ = nullptr;
    std::function<void(const RecoryDataDisplayModel&)> changed_;
    QWidget* pefView_ = nullptr;
    platform::Button* addButton_ = nullptr;
    int selectIndex_ = -1;
    QWidget* backView_;
    platform::ImageView* iconImageView_;
    platform::ImageView* rightImageView_;
    platform::Label* questionLabel_;
    platform::Label* answerLabel_;
};
