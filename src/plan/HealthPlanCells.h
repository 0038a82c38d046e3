#pragma once
// Rows of the asthma management service: one titled paragraph of the plan's detail, and one doctor
// with the service's price (in yuan or in coins).
#include "core/model/Doctor.h"
#include "plan/HealthPlanDetailViewController.h"
#include "platform/ui/views/TableView.h"

namespace platform { class ImageView; class Label; class RoundedView; }

class HealthPlanDetailTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    HealthPlanDetailTableViewCell(const QString& imageName, const QString& title, QWidget* parent = nullptr);
    // The paragraph; the row becomes as high as the text plus 55 points.
    void setContent(const QString& content);
    QString content() const { return m_text; }
    double rowHeight() const { return m_height; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* contentLabel() const { return m_content; }

private:
    QString m_text;
    double m_height = 55;
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_content = nullptr;
};

class HealthPlanDoctorTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthPlanDoctorTableViewCell(const QString& reuseIdentifier = QStringLiteral("HealthPlanDoctorTableViewCell"),
                                           QWidget* parent = nullptr);

    void setDoctor(const Doctor& doctor);
    const Doctor& doctor() const { return m_doctor; }
    void setAsthmaGuarderIntroModel(const AsthmaGuarderIntroModel& intro);
    void setPayKSB(bool coins);
    bool payKSB() const { return m_payKSB; }
    // 116 with a keyword line, 100 without.
    static double cellHeightForDoctor(const Doctor& doctor);
    // "价格:%.f 科思币" or "价格:￥ %.f" as the price line reads.
    static QString priceText(double price, bool coins);

    platform::ImageView* headerImageView() const { return m_head; }
    platform::Label* doctorNameLabel() const { return m_name; }
    platform::Label* clinicLevelLabel() const { return m_level; }
    platform::Label* doctorTypeLabel() const { return m_type; }
    QWidget* doctorTypeTag() const;
    platform::Label* keyWordLabel() const { return m_keyWord; }
    platform::Label* hospitalNameLabel() const { return m_hospital; }
    platform::Label* drLabelLabel() const { return m_price; }
    QString priceLineText() const { return m_priceText; }

private:
    void layoutRow();
    void refreshPrice();

    Doctor m_doctor;
    float m_priceValue = 0;
    QString m_priceText;
    bool m_payKSB = false;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_level = nullptr;
    platform::RoundedView* m_typeBack = nullptr;   // the "儿科" tag, shown for children's doctors
    platform::Label* m_type = nullptr;
    platform::Label* m_keyWord = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::Label* m_price = nullptr;
    QWidget* m_line = nullptr;
};
