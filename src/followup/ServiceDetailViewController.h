#pragma once
// The quality outpatient-care screen ("优质就医"): the offline medical service of a doctor, or,
// opened without a doctor, the place from which the user books one.
#include "platform/ui/screens/ViewController.h"

namespace platform { class Button; class Label; }

class ServiceDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString webUrl READ webUrl WRITE setWebUrl)
    Q_PROPERTY(double inquiryPrice READ inquiryPrice WRITE setInquiryPrice)
public:
    explicit ServiceDetailViewController(QObject* parent = nullptr);

    // Makes, but does not push, the screen for the doctor (may be empty) and the origin (0 from a
    // doctor's page, 1 opened without a doctor).
    static ServiceDetailViewController* offlineServiceDetailViewControllerWithDoctorId(const QString& doctorId, qint64 type);
    // Makes the screen of a doctor's paid online inquiry (fromType 2): the service's page at the
    // address and the inquiry at the price (yuan) on its button.
    static ServiceDetailViewController* inquiryServiceDetailViewControllerWithDoctorId(const QString& doctorId,
                                                                                       const QString& webUrl, double inquiryPrice);

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString& v) { m_webUrl = v; }
    double inquiryPrice() const { return m_inquiryPrice; }
    void setInquiryPrice(double v) { m_inquiryPrice = v; }
    // The inquiry's button: an online inquiry with the doctor.
    void inquiryAction();
    platform::Label* messageLabel() const { return m_message; }
    platform::Button* bookButton() const { return m_book; }
    // "立即预约": the doctor search of the doctor pages (nothing while those are not built in).
    void bookAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_doctorId;
    qint64 m_fromType = 0;
    QString m_webUrl;
    double m_inquiryPrice = 0;
    platform::Label* m_message = nullptr;
    platform::Button* m_book = nullptr;
};
