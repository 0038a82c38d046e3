#pragma once
// The three service buttons under the doctor page's top area: rehabilitation plan (tag 0),
// online inquiry (1) and quality outpatient care (2). The band reports taps; the page acts.
#include "core/model/Doctor.h"
#include "platform/ui/views/Button.h"

#include <QWidget>
#include <functional>

namespace platform { class ImageView; class Label; }

class DoctorInquiryServiceItemView : public platform::Button {
    Q_OBJECT
public:
    explicit DoctorInquiryServiceItemView(QWidget* parent = nullptr);
    platform::ImageView* topImageView() const { return m_icon; }
    platform::Label* serviceNameLabel() const { return m_name; }
    platform::Label* priceLabel() const { return m_state; }
    // Icon, name and state line, their colours and whether the button can be tapped.
    void show(const QString& icon, const QString& name, const QColor& nameColor, const QString& state,
              const QColor& stateColor, bool enabled);
    QString iconName() const { return m_iconName; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_state = nullptr;
    QString m_iconName;
};

class DoctorInquiryServiceView : public QWidget {
    Q_OBJECT
public:
    using SelectBlock = std::function<void(platform::Button* sender, int tag)>;
    explicit DoctorInquiryServiceView(const QRectF& frame, QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    void setSelectBlock(SelectBlock block) { m_select = std::move(block); }
    void setViewPercent(double percent);
    static std::optional<QJsonObject> getServiceWithServiceClass(int serviceClass, const QList<QJsonObject>& services) {
        return doctorservice::serviceWithClass(serviceClass, services);
    }

    DoctorInquiryServiceItemView* healthPlanView() const { return m_plan; }
    DoctorInquiryServiceItemView* inquiryView() const { return m_inquiry; }
    DoctorInquiryServiceItemView* offlineView() const { return m_offline; }

private:
    Doctor m_doctor;
    SelectBlock m_select;
    DoctorInquiryServiceItemView* m_plan = nullptr;
    DoctorInquiryServiceItemView* m_inquiry = nullptr;
    DoctorInquiryServiceItemView* m_offline = nullptr;
};
