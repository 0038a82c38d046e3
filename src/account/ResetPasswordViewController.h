/*
 * Declares the two-field form for setting a new password; its mode and mobile number come from the
 * opener, and submit reads both.
 */
#pragma once
// Resetting a forgotten login password after the SMS check.
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"

class ResetPasswordViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 verificationCodeType READ verificationCodeType WRITE setVerificationCodeType)
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile)
public:
    explicit ResetPasswordViewController(QObject* parent = nullptr);
    qint64 verificationCodeType() const { return m_type; }
    // Stored without any check; submit compares it with 3 and 4.
    void setVerificationCodeType(qint64 t) { m_type = t; }
    QString mobile() const { return m_mobile; }
    // Sent with the request only in mode 4, so it must be set before submitting there.
    void setMobile(const QString& m) { m_mobile = m; }

    void viewDidLoad() override;
    void submit();
    platform::TextField* passwordTextField() const { return m_password; }
    platform::TextField* verifyPasswordTextField() const { return m_verify; }

private:
    qint64 m_type = 0;
    QString m_mobile;
    account::AccountFieldDelegate m_delegate;
    platform::TextField *m_password = nullptr, *m_verify = nullptr;
};
