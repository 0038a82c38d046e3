#pragma once
// Two views of a doctor team's page: the introduction row and the bar that joins the team's
// rehabilitation plan.
#include "core/model/DoctorTeamModel.h"
#include "platform/ui/views/TableView.h"

#include <QJsonValue>
#include <functional>

class BlockButton;
namespace platform { class Button; class Label; }

// The team's introduction, at most four lines; the row is the label's height + 10.
class DoctorTeamIntroduceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorTeamIntroduceCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setIntroduce(const QString& text);
    platform::Label* introduceLabel() const { return m_label; }

private:
    platform::Label* m_label = nullptr;
};

// "加入康复计划" for a team: enabled when the team offers a plan (class 14 or 15, the last such
// entry) and the user's age fits the team; "正在进行" while the user's plan with the team runs.
class DoctorTeamInquiryServiceView : public QWidget {
    Q_OBJECT
public:
    using SelectBlock = std::function<void(platform::Button* sender, int serviceClass)>;
    explicit DoctorTeamInquiryServiceView(QWidget* parent = nullptr);
    void setDoctorTeam(const DoctorTeamModel& team);
    const DoctorTeamModel& doctorTeam() const { return m_team; }
    void setSelectBlock(SelectBlock block) { m_select = std::move(block); }
    void setUpButtons();
    bool canPurchase() const;
    static bool canPurchase(qint64 teamDoctorType, qint64 age);

    BlockButton* asthmaButton() const { return m_button; }
    platform::Label* asthmaPriceLabel() const { return m_label; }

private:
    DoctorTeamModel m_team;
    SelectBlock m_select;
    BlockButton* m_button = nullptr;
    platform::Label* m_label = nullptr;
};
