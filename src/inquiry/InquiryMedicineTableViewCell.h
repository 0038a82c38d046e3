#pragma once
// One medicine of an inquiry: its photograph, name, frequency and dose.
#include "core/model/SubsequentVisitMedicineModel.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>

namespace platform { class ImageView; class Label; }

class InquiryMedicineTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit InquiryMedicineTableViewCell(QWidget* parent = nullptr);
    void awakeFromNib();
    void setMedicineModel(const SubsequentVisitMedicineModel& m);
    const SubsequentVisitMedicineModel& medicineModel() const { return m_model; }
    static double cellHeight() { return 82; }

    QPointer<platform::ImageView> headerImageView;
    QPointer<platform::Label> medicineNameLabel;
    QPointer<platform::Label> frequncyLabel;
    QPointer<platform::Label> doseLabel;

    void layoutSubviews() override;

private:
    SubsequentVisitMedicineModel m_model;
};
