#pragma once
// A row of the day report editor: the item's icon, name and current answer, and an arrow on the
// rows that can be changed.
#include "healthdata/report/DayReportModels.h"
#include "platform/ui/views/TableView.h"

namespace platform { class ImageView; class Label; }

class HealthDataEditTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDataEditTableViewCell(QWidget* parent = nullptr);

    void setEditModel(const RecoryDataDisplayModel& model);
    const RecoryDataDisplayModel& editModel() const { return model_; }
    platform::Label* questionLabel() const { return questionLabel_; }
    platform::Label* answerLabel() const { return answerLabel_; }
    platform::ImageView* rightImageView() const { return rightImageView_; }

private:
    RecoryDataDisplayModel model_;
    QWidget* backView_;
    platform::ImageView* iconImageView_;
    platform::ImageView* rightImageView_;
    platform::Label* questionLabel_;
    platform::Label* answerLabel_;
};
