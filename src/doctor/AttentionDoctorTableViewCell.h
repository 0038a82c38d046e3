#pragma once
// A followed doctor as a 78-point row: avatar, name with the first key word as an orange tag,
// title, hospital and an inquiry button. A doctor without online inquiry greys the button, and a
// tap on it only says so.
#include "core/model/AttentionDoctorModel.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/ui/views/TableView.h"

namespace platform { class Button; class ImageView; class Label; }

class AttentionDoctorTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit AttentionDoctorTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    void setDoctor(const AttentionDoctorModel& doctor);
    const AttentionDoctorModel& doctor() const { return m_doctor; }
    void inquiryButton();
    static double cellHeight() { return 78; }

    platform::Label* keywordLabel() const { return m_keyword; }
    platform::ImageView* headerImageView() const { return m_head; }
    platform::Label* doctorName() const { return m_name; }
    platform::Label* doctorProfessionLabel() const { return m_profession; }
    platform::Label* hospitalNameLabel() const { return m_hospital; }
    platform::Button* inquiryButtonView() const { return m_inquiry; }

private:
    AttentionDoctorModel m_doctor;
    platform::Label* m_keyword = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_profession = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::Button* m_inquiry = nullptr;
};

namespace attentiondoctor {
// Green for a doctor who takes online inquiries, light grey otherwise, with a border of the same colour.
void styleInquiryButton(platform::Button* button, bool openInquiry);
// The inquiry button's tap: a doctor without online inquiry only says so; otherwise an inquiry starts.
void inquire(const AttentionDoctorModel& doctor, platform::Button* button);
}
