#pragma once
// The encyclopedia entry of one disease: asks the server for the entry of `sickId` and shows its
// name, summary and text, and below them the doctors the entry recommends (at most five, side by
// side). The opener may set the title; without one the entry's name is shown.
#include "core/model/KnowledgeModels.h"
#include "discover/DiseaseRecommendDoctorView.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>

#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"


class DiseasesDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString sickId READ sickId WRITE setSickId)
public:
    explicit DiseasesDetailViewController(QObject* parent = nullptr);
    QString sickId() const { return m_sickId; }
    void setSickId(const QString& sickId) { m_sickId = sickId; }
    // The entry last loaded (empty until a reply arrived).
    const DiseaseDetailModel& entry() const { return m_entry; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* textLabel() const { return m_text; }
    // The recommended-doctor row (null while the entry names none).
    DiseaseRecommendDoctorCell* doctorRow() const { return m_doctorRow; }
    // The recommended doctors of an entry reply ("recommendDoctors"; entries without an id skipped).
    static QList<RecommendDoctorModel> recommendedDoctors(const QJsonValue& data);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void queryEntry();
    void showEntry();
    QString m_sickId;
    DiseaseDetailModel m_entry;
    QPointer<platform::ScrollView> m_scroll;
    QPointer<platform::Label> m_name;
    QPointer<platform::Label> m_text;
    QPointer<platform::Label> m_doctorTitle;
    QPointer<DiseaseRecommendDoctorCell> m_doctorRow;
};
