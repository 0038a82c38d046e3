#pragma once
// Finding doctors by disease: adults' and children's tabs, each a grid of respiratory diseases
// in its consultation mode (a tap opens the doctor search for the disease and the age group).
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <QStringList>

class SegmentView;

class DiseaseConsultViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit DiseaseConsultViewController(QObject* parent = nullptr);

    static QStringList adultDiseases();
    static QStringList childDiseases();

    SegmentView* segmentControl() const { return m_segmentControl; }
    // The two disease grids (the knowledge feature's), embedded as pages.
    platform::ViewController* adultSelectDiseaseViewController() const { return m_adult; }
    platform::ViewController* childSelectDiseaseViewController() const { return m_child; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setUpsegmentControl();

private:
    platform::ViewController* makePage(const QStringList& diseases, qint64 doctorType, double x);

    QWidget* m_statusStrip = nullptr;
    SegmentView* m_segmentControl = nullptr;
    QPointer<platform::ViewController> m_adult;
    QPointer<platform::ViewController> m_child;
};
