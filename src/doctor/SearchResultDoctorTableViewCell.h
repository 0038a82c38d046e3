#pragma once
// One doctor or one doctor team as a row of a result list: avatar, name and title (names may carry
// markup), the children's badge, the first keyword, hospital and specialities; for a team its
// introduction and services. The row is 116 high with a keyword (and for a team), else 100.
#include "core/model/AttentionDoctorModel.h"
#include "doctor/DoctorProfileViewController.h"
#include "core/model/DoctorTeamModel.h"
#include "platform/ui/views/TableView.h"
#include "ui/util/KQViewHelpers.h"

#include <optional>

namespace platform { class ImageView; class Label; }
class KQHairlineView;

class SearchResultDoctorTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchResultDoctorTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    void setDoctor(const Doctor& doctor);
    void setDoctorTeam(const DoctorTeamModel& team);
    void setDoctorProfile(const DoctorProfileModel& profile);
    void setAttentionDoctor(const AttentionDoctorModel& attention);

    static double cellHeightForDoctor(const Doctor& doctor) { return doctor.keyWord.isEmpty() ? 100 : 116; }
    static double cellHeightForAttentionDoctor(const AttentionDoctorModel& a) { return a.keyWord.isEmpty() ? 100 : 116; }
    static double cellHeightForDoctorTeam(const DoctorTeamModel&) { return 116; }
    // The first of keywords joined by "&&".
    static QString firstKeyword(const QString& keyWord);
    // The text without markup tags.
    static QString plainText(const QString& markup);
    // A server text as the cell draws it: escaped, with the search's match marks kept.
    static QString highlightMarkup(const QString& serverText);

    const std::optional<Doctor>& doctor() const { return m_doctor; }
    const std::optional<DoctorTeamModel>& doctorTeam() const { return m_team; }
    double cellHeight() const { return m_height; }

    platform::Label* doctorName() const { return m_name; }
    platform::Label* clinicLevelLabel() const { return m_clinic; }
    platform::Label* keyWordLabel() const { return m_keyword; }
    platform::Label* hospitalNameLabel() const { return m_hospital; }
    platform::Label* drLabelLabel() const { return m_drLabel; }
    platform::Label* introduceLabel() const { return m_introduce; }
    platform::Label* doctorTypeLabel() const { return m_badge; }
    QWidget* lineView() const { return m_line; }

private:
    void showDoctor(const Doctor& doctor);
    void setHeight(double h);

    std::optional<Doctor> m_doctor;
    std::optional<DoctorTeamModel> m_team;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_clinic = nullptr;
    platform::Label* m_keyword = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::Label* m_drLabel = nullptr;
    platform::Label* m_introduce = nullptr;
    platform::Label* m_badge = nullptr;
    QWidget* m_line = nullptr;
    double m_height = 92;
};
