#pragma once
#include "core/request/KQEntry.h"
// The asthma management service page: the server's description page over a purchase bar with
// "申请免费体验" (a trial order, paid with coins when the service asks for them; without a chosen
// doctor the user first picks a followed doctor or the platform's) and "购买收费版".
#include "ui/web/CommonWebViewController.h"

#include "core/model/AsthmaGuarderIntroModel.h"
#include "core/model/AttentionDoctorModel.h"
#include "core/model/PayModels.h"

#include <QVariantMap>
#include <optional>

namespace platform { class Button; }
class CustomPageWidthScrollView;

class HealthPlanDetailViewController : public CommonWebViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 planType READ planType WRITE setPlanType)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString doctorTeamId READ doctorTeamId WRITE setDoctorTeamId)
    Q_PROPERTY(QVariantMap healthAsthmaPrepaidCardModel READ healthAsthmaPrepaidCardModel WRITE setHealthAsthmaPrepaidCardModel)
public:
    explicit HealthPlanDetailViewController(QObject* parent = nullptr);

    qint64 planType() const { return m_planType; }
    void setPlanType(qint64 v) { m_planType = v; }
    // The doctor (or team) chosen before the page opened.
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    QString doctorTeamId() const { return m_doctorTeamId; }
    void setDoctorTeamId(const QString& v) { m_doctorTeamId = v; }
    QVariantMap healthAsthmaPrepaidCardModel() const { return m_prepaidCard; }
    void setHealthAsthmaPrepaidCardModel(const QVariantMap& v) { m_prepaidCard = v; }

    const std::optional<AsthmaGuarderIntroModel>& asthmaGuarderIntroModel() const { return m_intro; }
    platform::Button* freeButton() const { return m_freeButton; }
    platform::Button* chargeButton() const { return m_chargeButton; }
    QString freeButtonTitle() const;
    CustomPageWidthScrollView* doctorPager() const { return m_pager; }

    void loadCachedData();
    void refreshHeader();
    void reloadCustomButton();
    void freeButtonAction();
    void chargeButtonAction();
    void setUpDoctorScrollView();
    // The bar's share button: the page is offered to the share sheet.
    void share();
    // "平台推荐" (or empty) lets the platform assign the doctor.
    void createTrailAsthmaOrderWithDoctorId(const QString& doctorId, const QString& doctorTeamId);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setButtonsEnabled(bool on);
    void applyPageUrl();
    bool hasTeam() const { return !m_doctorTeamId.isEmpty(); }

    qint64 m_planType = 0;
    QString m_doctorId, m_doctorName, m_doctorTeamId;
    QVariantMap m_prepaidCard;
    std::optional<AsthmaGuarderIntroModel> m_intro;
    QWidget* m_purchaseView = nullptr;
    platform::Button* m_freeButton = nullptr;
    platform::Button* m_chargeButton = nullptr;
    CustomPageWidthScrollView* m_pager = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
