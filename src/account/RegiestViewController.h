#pragma once
// Registration, step one and two: the mobile number with its SMS code (60-second countdown), then
// the code check; the password set-up screen sends the registration.
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"

class RegiestViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit RegiestViewController(QObject* parent = nullptr);
    ~RegiestViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getCodeButton();
    void sureButton();
    void cancelBtn();
    // Pushes the user agreement page.
    void openAgreement();
    void thirdLoginAction(int tag);
    void checkIsValidateMobile();
    void resetGetCodeButton();

    platform::TextField* telNumberTextField() const { return m_tel; }
    platform::TextField* codeTextField() const { return m_code; }
    platform::Button* getCodeButtonView() const { return m_getCode; }
    platform::Button* sureButtonView() const { return m_sure; }
    account::CodeCountdown& countdown() { return m_countdown; }
    QString telNumberString() const { return m_telNumberString; }

private:
    void showCountdown();
    void offerLogin();

    account::AccountFieldDelegate m_delegate;
    account::CodeCountdown m_countdown;
    platform::TextField* m_tel = nullptr;
    platform::TextField* m_code = nullptr;
    platform::Button* m_getCode = nullptr;
    platform::Button* m_sure = nullptr;
    QString m_telNumberString;
};
