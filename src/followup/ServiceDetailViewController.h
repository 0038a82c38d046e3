#pragma once
// The outpatient-service screen: the offline (outpatient) service of a doctor, or, opened without a
// doctor, the place from which the user looks for one.
#include "platform/ui/screens/ViewController.h"

namespace platform { class Label; }

class ServiceDetailViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(qint64 type READ type WRITE setType)
public:
    explicit ServiceDetailViewController(QObject* parent = nullptr);

    // Makes, but does not push, the screen for the doctor and the origin (0 from a doctor's page,
    // 1 opened without a doctor).
    static ServiceDetailViewController* offlineServiceDetailViewControllerWithDoctorId(const QString& doctorId, qint64 type);

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    qint64 type() const { return m_type; }
    void setType(qint64 v) { m_type = v; }
    platform::Label* messageLabel() const { return m_message; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_doctorId;
    qint64 m_type = 0;
    platform::Label* m_message = nullptr;
};
