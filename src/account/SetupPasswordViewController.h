/*
 * Declares the password screen together with the inputs its caller sets before showing it. The
 * setters only store their values; the work starts in viewDidLoad and doneButton, and the private
 * send methods are reached through the latter.
 */
#pragma once
// Sets a password twice and finishes by type: 0 registration, 1 payment password, 2 binding a mobile
// number (any other value behaves as 0).
#include "account/AccountScreenKit.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ViewController.h"

// As Qt properties the inputs can also be set by name, for example setProperty("passwordType", 2),
// by code that does not include this header.
class SetupPasswordViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 passwordType READ passwordType WRITE setPasswordType)
    Q_PROPERTY(QString mobilNumber READ mobilNumber WRITE setMobilNumber)
    Q_PROPERTY(QString validCode READ validCode WRITE setValidCode)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode)
    Q_PROPERTY(KQVoidBlock modifySuccessBlock READ modifySuccessBlock WRITE setModifySuccessBlock)
public:
    explicit SetupPasswordViewController(QObject* parent = nullptr);

    qint64 passwordType() const { return m_type; }
    // A change after viewDidLoad alters the check and the request but not the texts already on the
    // screen.
    void setPasswordType(qint64 t) { m_type = t; }
    QString mobilNumber() const { return m_mobile; }
    void setMobilNumber(const QString& m) { m_mobile = m; }
    QString validCode() const { return m_validCode; }
    void setValidCode(const QString& c) { m_validCode = c; }
    QString inviteCode() const { return m_invite; }
    void setInviteCode(const QString& c) { m_invite = c; }
    KQVoidBlock modifySuccessBlock() const { return m_successBlock; }
    // Called for type 1 only, after the payment password was accepted; the other types ignore it.
    void setModifySuccessBlock(KQVoidBlock b) { m_successBlock = std::move(b); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void doneButton();

    // The widget accessors return null until viewDidLoad has run.
    platform::TextField* passwordTextField() const { return m_password; }
    platform::TextField* rePasswordTextField() const { return m_rePassword; }
    platform::Button* doneButtonView() const { return m_done; }

private:
    void moveOn();
    void sendRegistration(const QString& password);
    void sendPaymentPassword(const QString& password);
    void sendBinding(const QString& password);

    qint64 m_type = 0;
    // Registration sends all three, binding leaves out the invite code, and the payment type uses
    // none of them.
    QString m_mobile, m_validCode, m_invite;
    KQVoidBlock m_successBlock;
    // Both fields are given this member's address, so it must not be replaced by a temporary.
    account::AccountFieldDelegate m_delegate;
    platform::TextField* m_password = nullptr;
    platform::TextField* m_rePassword = nullptr;
    platform::Label* m_setupLabel = nullptr;
    platform::Button* m_done = nullptr;
    // A request succeeded and the app moves on: the done button stays off and takes no tap.
    bool m_movedOn = false;
};
