/*
 * Holds a copy of the last doctor set and pointers to the child widgets that show it, which are
 * created once with the cell and exposed through getters.
 */
#pragma once
// A doctor as a fixed-height result row (122): avatar, name with the first keyword as a badge,
// hospital, specialities, praise rate and up to two level badges.
#include "core/model/Doctor.h"
#include "platform/ui/views/TableView.h"

#include <optional>

namespace platform { class ImageView; class Label; }

class SearchDoctorTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchDoctorTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // Static, so a table can ask for the row height without a cell; the constructor sizes the cell
    // with it, and the lowest labels end at 95 + 16 = 111.
    static double cellHeight() { return 122; }
    void setDoctor(const Doctor& doctor);
    // Empty until the first setDoctor call, so test it before use.
    const std::optional<Doctor>& doctor() const { return m_doctor; }

    // The child widgets belong to the cell's widget tree; callers must not delete them.
    platform::ImageView* headerImageView() const { return m_head; }
    platform::Label* doctorName() const { return m_name; }
    platform::Label* summaryLabel() const { return m_summary; }
    platform::Label* expertLabel() const { return m_expert; }
    platform::Label* priseRateLabel() const { return m_praise; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* clinicLevelLabel() const { return m_clinic; }
    platform::Label* otherLevelLabel() const { return m_other; }

private:
    std::optional<Doctor> m_doctor;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_summary = nullptr;
    platform::Label* m_expert = nullptr;
    platform::Label* m_praise = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_clinic = nullptr;
    platform::Label* m_other = nullptr;
};
