/*
 * Declares the withdrawal form, which is also the delegate of its own two text fields. The status
 * reply fills the limit, the pending flag and the stored card's data; the user's bank choice is
 * kept apart from them, so applicationParams can compare the two and decide how to name the card.
 */
#pragma once
// The withdrawal.

#include "core/model/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

namespace platform { class Label; class Button; }

class WithdrawViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit WithdrawViewController(QObject* parent = nullptr);
    ~WithdrawViewController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    bool hasNoArrival() const { return m_hasNoArrival; }
    double balance() const { return m_balance; }
    const WBLModel& selectBank() const { return m_selectBank; }
    // Also updates the bank button and the confirm button, so the form's views must have been
    // built before it is called.
    void setSelectBank(const WBLModel& bank);
    platform::Button* bankNameDetailButton() const { return m_bankButton; }
    platform::TextField* cardNumberDetailTextField() const { return m_card; }
    platform::TextField* moneyDetailTextField() const { return m_money; }
    platform::Button* rolloutButton() const { return m_rollout; }
    platform::Label* cardUserNameDetailLabel() const { return m_holder; }

    void bankCardButton();
    void rollOutButton();
    // The application's parameters for a password (the stored card id only with that card unchanged).
    QJsonObject applicationParams(const QString& password) const;

    bool shouldChangeCharactersInRange(platform::TextField&, int location, int length, const QString& replacement) override;
    bool textFieldShouldClear(platform::TextField&) override;
private:
    void setUpMainViews();
    void updateButtonState(const QString& card, const QString& money);
    void apply(const QString& password);
    bool m_hasNoArrival = false;
    // The upper limit for an amount. It stays 0 until the status query succeeds, which blocks
    // every withdrawal until then.
    double m_balance = 0;
    // What the service reported about the stored card. m_validCard is a text flag, and only "Y"
    // lets the card be filled in or sent by its id.
    QString m_bankInfoId, m_bankCode, m_bankName, m_payeeAccountNo, m_validCard;
    WBLModel m_selectBank;
    platform::Label* m_holder = nullptr;
    platform::Button* m_bankButton = nullptr;
    platform::TextField* m_card = nullptr;
    platform::TextField* m_money = nullptr;
    platform::Button* m_rollout = nullptr;
};
