#pragma once
// Recommended doctors: a 90 x 115 card (round photo, name, a badge for chief and associate chief
// physicians) that opens the doctor, and a row that lays such cards side by side in a horizontal
// strip, filled from the cached recommendations and refreshed from the server.
#include "core/model/Doctor.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform { class ImageView; class Label; class ScrollView; }
class BlockButton;

class RecommendDoctorView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 90;
    static constexpr double kHeight = 115;

    explicit RecommendDoctorView(QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    const Doctor& doctor() const { return m_doctor; }
    void button();

    platform::ImageView* doctorHeaderView() const { return m_head; }
    platform::Label* doctorName() const { return m_name; }
    platform::ImageView* clinicImage() const { return m_clinic; }
    // The badge picture shown ("directorTitle", "viceDirector"; empty when none).
    const QString& clinicImageName() const { return m_clinicImageName; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    Doctor m_doctor;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::ImageView* m_clinic = nullptr;
    BlockButton* m_button = nullptr;
    QString m_clinicImageName;
};

class RecommendTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 125;

    explicit RecommendTableViewCell(QWidget* parent = nullptr);
    void loadCachedData();
    void refreshRecommendDoctor();

    platform::ScrollView* scrollView() const { return m_scroll; }
    QList<RecommendDoctorView*> doctorViews() const;

private:
    void showDoctors(const QList<Doctor>& doctors);
    void replyArrived(const QList<Doctor>& doctors);

    QPointer<platform::ScrollView> m_scroll;
    QList<QPointer<RecommendDoctorView>> m_views;
};
