#pragma once
// The small card of a doctor a disease page recommends (round photo, name, title); a tap anywhere
// opens the doctor's page. The row lays up to five cards side by side in a horizontal scroll.
#include "core/model/RecommendDoctorModel.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace platform { class ImageView; class Label; class ScrollView; }

class DiseaseRecommendDoctorView : public QWidget {
    Q_OBJECT
public:
    explicit DiseaseRecommendDoctorView(const RecommendDoctorModel& doctor, QWidget* parent = nullptr);
    const RecommendDoctorModel& doctor() const { return m_doctor; }
    void openDoctor();
    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* doctorNameLabel() const { return m_name; }
    platform::Label* clinicLabel() const { return m_clinic; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    RecommendDoctorModel m_doctor;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_clinic = nullptr;
    QWidget* m_button = nullptr;
};

class DiseaseRecommendDoctorCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 5;
    explicit DiseaseRecommendDoctorCell(const QList<RecommendDoctorModel>& doctors, QWidget* parent = nullptr);
    QList<DiseaseRecommendDoctorView*> cards() const { return m_cards; }
    platform::ScrollView* scrollView() const { return m_scroll; }

private:
    platform::ScrollView* m_scroll = nullptr;
    QList<DiseaseRecommendDoctorView*> m_cards;
};
