#pragma once
#include "core/request/KQEntry.h"

#include "core/model/PayModels.h"
#include "core/model/PayRecords.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform { class Button; }

// The order of the asthma management plan: who serves, the service, and the order's creation.
class CreateOrderViewController : public platform::ViewController, public DoctorChoiceReceiver {
    Q_OBJECT
    Q_PROPERTY(QString doctorId MEMBER m_doctorId)
    Q_PROPERTY(QString doctorTeamId MEMBER m_doctorTeamId)
    Q_PROPERTY(QVariantMap healthAsthmaPrepaidCardModel READ healthAsthmaPrepaidCardModel WRITE setHealthAsthmaPrepaidCardModel)
public:
    explicit CreateOrderViewController(QObject* parent = nullptr);
    void setDoctorId(const QString& v) { m_doctorId = v; }
    void setDoctorTeamId(const QString& v) { m_doctorTeamId = v; }
    // The scanned prepaid card the order uses (its name shown, its id sent); none by default.
    void setPrepaidCard(const PrepaidCardRecord& card) { m_prepaidCard = card; }
    const PrepaidCardRecord& prepaidCard() const { return m_prepaidCard; }
    QVariantMap healthAsthmaPrepaidCardModel() const { return m_prepaidCard.source.toVariantMap(); }
    void setHealthAsthmaPrepaidCardModel(const QVariantMap& card) {
        m_prepaidCard = PrepaidCardRecord::fromJson(QJsonObject::fromVariantMap(card));
    }
    // Who serves: a doctor clears the team and the other way round. The doctor search this screen
    // opens hands its choice back through these.
    void setSelectedDoctor(const QString& doctorId, const QString& name) override;
    void setSelectedDoctorTeam(const QString& teamId, const QString& name) override;

    QString doctorId() const { return m_doctorId; }
    QString doctorTeamId() const { return m_doctorTeamId; }
    // Opens the doctor and team search; the chosen doctor or team comes back here.
    void chooseDoctorAction();
    void submitAction();
    void viewDidLoad() override;
private:
    void showServer();
    QString m_doctorId, m_doctorTeamId, m_serverName;
    PrepaidCardRecord m_prepaidCard;
    platform::Button* m_submit = nullptr;
    platform::Button* m_chooseDoctor = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
