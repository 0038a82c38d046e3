#pragma once
// A doctor team: the record of every team list, card, page and share, its cache, and two views of
// the team page (the introduction row and the bar that joins the team's rehabilitation plan).
#include "core/model/Doctor.h"
#include "platform/ui/views/TableView.h"

#include <QJsonValue>
#include <functional>

class BlockButton;
namespace platform { class Button; class Label; }

struct DoctorTeamModel {
    QString teamId;                         // JSON key "id"
    QString name;
    QString headUrl;
    QJsonValue fansCount;                   // a number as received
    QJsonValue servicePatientCount;
    QString introduce;
    QList<Doctor> members;
    bool editable = false;
    QList<QJsonObject> mainServicePrices;   // each with at least "serviceClass"
    bool attention = false;
    QStringList provideServices;
    QString provideServiceString;           // the services joined without separator, "无" when none
    QString currentUserId;
    qint64 doctorType = 0;                  // 0 adults (15 and older), 1 children (under 15)
    qint64 doctorStoreType = 0;
    qint64 doingRehabilitationServiceType = 0;   // 2: the user's plan with this team runs

    static const model::ModelTable<DoctorTeamModel>& table();
    static DoctorTeamModel ParseWithDict(const QJsonObject& dict);

    static std::optional<DoctorTeamModel> cachedDoctorTeamWithId(const QString& teamId, qint64 doctorType);
    static QList<DoctorTeamModel> cachedDoctorTeamListWithDoctorType(qint64 doctorType);
    static void saveDoctorTeamList(const QList<DoctorTeamModel>& teams, qint64 doctorType);
    static void deleteCachedDataWithDoctorTeamType(qint64 doctorType);
    static void deleteCachedDataWithDoctorTeamId(const QString& teamId, qint64 doctorType);
};
Q_DECLARE_METATYPE(DoctorTeamModel)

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
