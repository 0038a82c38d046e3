#pragma once
// Finding doctors by disease: adults' and children's tabs, each a grid of respiratory diseases
// in its consultation mode (a tap opens the doctor search for the disease and the age group).
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <QStringList>

class SegmentView;
#include "discover/SelectDiseaseViewController.h"

class DiseaseConsultViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit DiseaseConsultViewController(QObject* parent = nullptr);

    static QStringList adultDiseases();
    static QStringList childDiseases();

    SegmentView* segmentControl() const { return m_segmentControl; }
    SelectDiseaseViewController* adultSelectDiseaseViewController() const { return m_adult; }
    SelectDiseaseViewController* childSelectDiseaseViewController() const { return m_child; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setUpsegmentControl();

private:
    SelectDiseaseViewController* makePage(const QStringList& diseases, qint64 doctorType, double x);

    QWidget* m_statusStrip = nullptr;
    SegmentView* m_segmentControl = nullptr;
    QPointer<SelectDiseaseViewController> m_adult;
    QPointer<SelectDiseaseViewController> m_child;
};
