#pragma once
// The disease grid: a button per disease, three to a row. In consultation mode a tap opens the
// doctor search for the disease (titled "相关医生", the keyword field shown, preset "drType" and
// "doctorLabel"); in its default mode a tap opens the disease's encyclopedia page.
#include "core/model/DoctorRecords.h"
#include "core/model/KnowledgeModels.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"

class SelectDiseaseViewController : public platform::ViewController {
    Q_OBJECT
    // A list of maps with "sick" and "sickId".
    Q_PROPERTY(QVariantList diseaseArray READ diseaseArrayMaps WRITE setDiseaseArrayMaps)
    Q_PROPERTY(bool isDiseaseConsult READ isDiseaseConsult WRITE setIsDiseaseConsult)
    Q_PROPERTY(qint64 diseaseType READ diseaseType WRITE setDiseaseType)
public:
    static constexpr int kColumns = 3;
    explicit SelectDiseaseViewController(QObject* parent = nullptr);

    void setDiseaseArray(const QList<SelectDiseaseModel>& diseases);
    const QList<SelectDiseaseModel>& diseaseArray() const { return m_diseases; }
    QVariantList diseaseArrayMaps() const;
    void setDiseaseArrayMaps(const QVariantList& maps);
    bool isDiseaseConsult() const { return m_consult; }
    void setIsDiseaseConsult(bool on) { m_consult = on; }
    qint64 diseaseType() const { return m_type; }
    void setDiseaseType(qint64 type) { m_type = type; }

    // The doctor search's preset for a disease: "drType" (the type as a decimal string) and
    // "doctorLabel" (the name), both empty when the type is negative.
    DoctorSearchParams searchParamsForDisease(const SelectDiseaseModel& disease) const;
    QList<platform::Button*> buttons() const { return m_buttons; }
    void selectDiseaseAt(int index);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void rebuildButtons();
    QList<SelectDiseaseModel> m_diseases;
    bool m_consult = false;
    qint64 m_type = -1;
    QPointer<platform::ScrollView> m_scroll;
    QList<platform::Button*> m_buttons;
};
