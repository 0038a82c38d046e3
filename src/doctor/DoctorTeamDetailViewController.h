#pragma once
// A doctor team's page: avatar, name, follower and served-patient counts, the introduction, the
// members (each opens the doctor's page) and, as the section header, the button that joins the
// team's rehabilitation plan.
#include "doctor/DoctorTeamModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

namespace platform { class ImageView; class Label; }

class DoctorTeamDetailViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorTeamId READ doctorTeamId WRITE setDoctorTeamId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(qint64 rehabilitationServiceClass READ rehabilitationServiceClass WRITE setRehabilitationServiceClass)
public:
    explicit DoctorTeamDetailViewController(QObject* parent = nullptr);
    ~DoctorTeamDetailViewController() override;

    QString doctorTeamId() const { return m_teamId; }
    void setDoctorTeamId(const QString& id) { m_teamId = id; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    qint64 rehabilitationServiceClass() const { return m_serviceClass; }
    void setRehabilitationServiceClass(qint64 v) { m_serviceClass = v; }

    const std::optional<DoctorTeamModel>& doctorTeam() const { return m_team; }
    const QJsonObject& rehabilitationParams() const { return m_rehabilitationParams; }
    bool isLoading() const { return m_loading; }
    platform::TableView* tableView() const { return m_table; }
    platform::Label* fansLabel() const { return m_fans; }
    platform::Label* servedLabel() const { return m_served; }

    void queryData();
    void refreshDoctorData();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    void replyArrived(const QJsonValue& data, bool isCache);

    QString m_teamId;
    qint64 m_fromType = 0;
    qint64 m_serviceClass = 0;
    bool m_loading = false;
    std::optional<DoctorTeamModel> m_team;
    QJsonObject m_rehabilitationParams;
    platform::TableView* m_table = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_fans = nullptr;
    platform::Label* m_served = nullptr;
    QPointer<DoctorTeamInquiryServiceView> m_serviceView;
};
