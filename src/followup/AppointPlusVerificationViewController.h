/*
 * Declares a result screen that shows either success or failure according to one flag, which
 * starts as failure.
 */
#pragma once
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>

// "加号验证": whether an add-on booking was verified.
class AppointPlusVerificationViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool isSuccess READ isSuccess WRITE setIsSuccess)
public:
    explicit AppointPlusVerificationViewController(QObject* parent = nullptr);
    bool isSuccess() const { return m_isSuccess; }
    // Call before the view loads; a later change does not redraw the page.
    void setIsSuccess(bool v) { m_isSuccess = v; }
    void setError(const QJsonObject& e) { m_error = e; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    bool m_isSuccess = false;
    QJsonObject m_error;
    // Null until viewDidLoad creates them as children of the view.
    QWidget* m_imageView = nullptr;
    QWidget* m_upLabel = nullptr;
    QWidget* m_downLabel = nullptr;
    QWidget* m_sureButton = nullptr;
};
