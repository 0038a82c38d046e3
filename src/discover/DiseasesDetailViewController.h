#pragma once
// The encyclopedia entry of one disease: asks the server for the entry of `sickId` and shows its
// name, summary and text. The opener may set the title; without one the entry's name is shown.
#include "discover/KnowledgeModels.h"
#include "platform/ui/screens/ViewController.h"

#include <QPointer>

#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"

class DiseasesDetailViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit DiseasesDetailViewController(QObject* parent = nullptr);
    QString sickId() const { return m_sickId; }
    void setSickId(const QString& sickId) { m_sickId = sickId; }
    // The entry last loaded (empty until a reply arrived).
    const DiseaseDetailModel& entry() const { return m_entry; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* textLabel() const { return m_text; }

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
};
