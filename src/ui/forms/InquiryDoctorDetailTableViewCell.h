#pragma once
// The doctor card of an inquiry form: photograph, name, clinical title and hospital; a tap opens the
// doctor's profile.
#include "core/model/KQInquiryDetailModel.h"
#include "platform/ui/views/TableView.h"

namespace platform { class Button; class ImageView; class Label; }

class InquiryDoctorDetailTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit InquiryDoctorDetailTableViewCell(QWidget* parent = nullptr);
    void setDoctor(const KQInquiryDoctorDTOModel& doctor);
    const KQInquiryDoctorDTOModel& doctor() const { return m_doctor; }
    // Opens the profile; the card takes no second tap for one second.
    void btnAction();

    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* clinicLevelLabel() const { return m_clinicLevel; }
    platform::Label* hospitalLabel() const { return m_hospital; }
    platform::Button* button() const { return m_button; }

private:
    KQInquiryDoctorDTOModel m_doctor;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_clinicLevel = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::Button* m_button = nullptr;
};
