#pragma once
// One screen for every flow in which the user proves a mobile number by SMS code; its mode
// (verificationCodeType, also the code's purpose) decides what follows the code check:
// 1 completion, 2 change of mobile, 3 password change, 4 forgotten password, 5 binding.
#include "account/AccountScreenKit.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ViewController.h"

class SendValidCodeViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 verificationCodeType READ verificationCodeType WRITE setVerificationCodeType)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    explicit SendValidCodeViewController(QObject* parent = nullptr);
    ~SendValidCodeViewController() override;
    qint64 verificationCodeType() const { return m_type; }
    void setVerificationCodeType(qint64 t) { m_type = t; }
    KQVoidBlock completionBlock() const { return m_completion; }
    void setCompletionBlock(KQVoidBlock b) { m_completion = std::move(b); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void getCodeButton();
    void sureButton();
    void checkIsValidateMobile();
    void resetGetCodeButton() { m_countdown.reset(); }

    platform::TextField* telNumberTextField() const { return m_tel; }
    platform::TextField* codeTextField() const { return m_code; }
    platform::Button* getCodeButtonView() const { return m_getCode; }
    account::CodeCountdown& countdown() { return m_countdown; }

private:
    void showCountdown();
    void continueAfterCheck(const QString& ticket);

    qint64 m_type = 0;
    KQVoidBlock m_completion;
    account::AccountFieldDelegate m_delegate;
    account::CodeCountdown m_countdown;
    platform::TextField* m_tel = nullptr;
    platform::TextField* m_code = nullptr;
    platform::Button* m_getCode = nullptr;
    QString m_telNumberString;
};
