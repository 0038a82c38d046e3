/*
 * Declares the screen that takes an old password and a new one entered twice, for whichever
 * password the type selects. The fields and, for the payment form, the keypads are created when
 * the view loads, so their accessors return null before that.
 */
#pragma once
// Changing the login or the payment password (old one, new one twice on the numeric keyboard).
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/pickers/NumericKeyboard.h"

class ModifyPasswordViewController : public platform::ViewController, public NumericKeyboardDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 modifyPasswordType READ modifyPasswordType WRITE setModifyPasswordType)
public:
    explicit ModifyPasswordViewController(QObject* parent = nullptr);
    ~ModifyPasswordViewController() override;
    qint64 modifyPasswordType() const { return m_type; }
    void setModifyPasswordType(qint64 t) { m_type = t; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void sureButton();
    void numberKeyboardInput(int number, NumericKeyboard* keyborad) override;
    void numberKeyboardBackspace(NumericKeyboard* keyboard) override;

    platform::TextField* oldPasswordTextField() const { return m_old; }
    platform::TextField* freshPassword() const { return m_fresh; }
    platform::TextField* rePassword() const { return m_re; }
    NumericKeyboard* keyboardFor(platform::TextField* field) const;

private:
    platform::TextField* fieldFor(NumericKeyboard* keyboard) const;
    // 0 is the login password; any other value is treated as payment. viewDidLoad builds the form
    // from it and sureButton reads it again, so changing it in between would mix the two.
    qint64 m_type = 0;
    account::AccountFieldDelegate m_delegate;
    platform::TextField *m_old = nullptr, *m_fresh = nullptr, *m_re = nullptr;
    NumericKeyboard *m_oldKeyboard = nullptr, *m_freshKeyboard = nullptr, *m_reKeyboard = nullptr;
};
