/*
 * Declares a screen whose controls are created in viewDidLoad and stay null until then, so the
 * view accessors are useful only after loading. Button taps lead to the public action methods,
 * which can also be called directly.
 */
#pragma once
// The login screen: mobile number and login password, or a social-platform account. Opening it ends
// the current session.
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/buttons/KQBarButtons.h"

class LoginViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit LoginViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loginButton();
    void createAccount();
    void cancelBtn();
    void thirdLoginAction(int tag);
    void thirdLoginWithType(int type);
    void loginThirdWithAppId(const QString& appId, const QString& headUrl, const QString& openId,
                             const QString& userName, const QString& unionId = QString());

    platform::TextField* telNumberTextField() const { return m_tel; }
    platform::TextField* passwordTextField() const { return m_password; }
    platform::Button* loginButtonView() const { return m_login; }
    QString telNumberString() const { return m_telNumberString; }

private:
    void offerRegistration();

    // Held by value because both text fields are given its address; it must not be moved or
    // replaced while they are in use.
    account::AccountFieldDelegate m_delegate;
    platform::Label* m_prompt = nullptr;
    platform::TextField* m_tel = nullptr;
    platform::TextField* m_password = nullptr;
    platform::Button* m_login = nullptr;
    platform::Button* m_forget = nullptr;
    platform::Button* m_create = nullptr;
    // The trimmed number of the latest login attempt, set before validation, so it may hold an
    // invalid one.
    QString m_telNumberString;
    QString m_passwordString;
};
