/*
 * Declares the screens around bank cards, from listing cards and banks to choosing a bank and
 * withdrawing money. The list screens act as data source and delegate of their own tables: the row
 * count is the size of a list member, the height is a constant, and cellForRow supplies the cells.
 * SelectBankViewController takes a callback for a WBLModel, the same type that
 * WithdrawViewController holds as its chosen bank. The result screen does no lookup through its
 * setters; it is handed three ready strings.
 */
#pragma once
// Bound bank cards, the supported banks, the bank choice, the withdrawal and its result.
#include "pay/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QList>
#include <QVariantMap>
#include <functional>

namespace platform { class Label; class Button; class ImageView; }

class BankCardsTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BankCardsTableViewCell(QWidget* parent = nullptr);
    // Static, so that heightForRow can answer from the constant without having a cell at hand.
    static double cellHeight() { return 75; }
    void setBankCardModel(const BankCardModel& m);
    platform::Label* bankName() const { return m_name; }
    platform::Label* tailLabel() const { return m_tail; }
    platform::ImageView* headerImageView() const { return m_logo; }
private:
    BankCardModel m_model;
    platform::ImageView* m_logo = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_tail = nullptr;
};

// The ViewController base must stay first in the list: Qt's moc expects the QObject-derived class
// before other bases such as the two table interfaces.
class BankCardsViewController : public platform::ViewController, public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit BankCardsViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void reload();
    // Refers to the controller's own list, so a caller that needs the cards beyond the life of
    // this screen, or across a change of the list, must take a copy.
    const QList<BankCardModel>& cards() const { return m_cards; }
    // The cast is there because the list's size type can be wider than int. An empty list simply
    // gives a table with no rows.
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cards.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return BankCardsTableViewCell::cellHeight(); }
private:
    QList<BankCardModel> m_cards;
    platform::TableView* m_table = nullptr;
};

class SupportBankCardTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // The identifier is the key under which a table finds cells to reuse, so a cell created with
    // another value than the one asked for when dequeuing is not found again.
    explicit SupportBankCardTableViewCell(const QString& reuseIdentifier = QStringLiteral("SupportCellIdentifier"), QWidget* parent = nullptr);
    static double cellHeight() { return 75; }
    platform::ImageView* iconImageView() const { return m_icon; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* subTitleLabel() const { return m_subTitle; }
    platform::Label* detailLabel() const { return m_detail; }
private:
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_subTitle = nullptr;
    platform::Label* m_detail = nullptr;
};

class SupportBankListViewController : public platform::ViewController, public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SupportBankListViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void setUpdatas();
    // Rows are untyped maps, so a misspelt key is not caught by the compiler: QVariantMap::value()
    // answers it with an invalid QVariant, which reads as an empty string.
    const QList<QVariantMap>& tableArray() const { return m_rows; }
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return SupportBankCardTableViewCell::cellHeight(); }
private:
    QList<QVariantMap> m_rows;
    platform::TableView* m_table = nullptr;
};

class SelectBankViewController : public platform::ViewController, public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SelectBankViewController(QObject* parent = nullptr);
    // Takes the callback by value and moves it into the member, replacing an earlier one. Whatever
    // the callable captures lives on in this screen, so a captured pointer must still be valid
    // when a bank is chosen.
    void setSelectBlock(std::function<void(const WBLModel&)> b) { m_select = std::move(b); }
    void viewDidLoad() override;
    const QList<WBLModel>& banks() const { return m_banks; }
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_banks.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    // Empty until setSelectBlock is called; invoking an empty std::function throws
    // std::bad_function_call.
    std::function<void(const WBLModel&)> m_select;
    QList<WBLModel> m_banks;
    platform::TableView* m_table = nullptr;
};

// Set the three values before the view loads: the setters only store a string and refresh no
// label. The MEMBER properties reach the same fields by name through setProperty, without passing
// through the setters.
class WithdrawResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString bankCardName MEMBER m_bankCardName)
    Q_PROPERTY(QString bankCardNumber MEMBER m_bankCardNumber)
    Q_PROPERTY(QString withdrawMoney MEMBER m_withdrawMoney)
public:
    explicit WithdrawResultViewController(QObject* parent = nullptr);
    void setBankCardName(const QString& v) { m_bankCardName = v; }
    void setBankCardNumber(const QString& v) { m_bankCardNumber = v; }
    void setWithdrawMoney(const QString& v) { m_withdrawMoney = v; }
    void viewDidLoad() override;
private:
    // The amount is kept as text, so its number of decimals is whatever the caller formatted.
    QString m_bankCardName, m_bankCardNumber, m_withdrawMoney;
};

class WithdrawViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit WithdrawViewController(QObject* parent = nullptr);
    ~WithdrawViewController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    bool hasNoArrival() const { return m_hasNoArrival; }
    // Starts at 0, so a balance that has not been assigned yet reads the same as an empty account.
    double balance() const { return m_balance; }
    const WBLModel& selectBank() const { return m_selectBank; }
    void setSelectBank(const WBLModel& bank);
    // This and the following view getters return pointers that start out null, so they are of use
    // only once the views have been built.
    platform::Button* bankNameDetailButton() const { return m_bankButton; }
    platform::TextField* cardNumberDetailTextField() const { return m_card; }
    platform::TextField* moneyDetailTextField() const { return m_money; }
    platform::Button* rolloutButton() const { return m_rollout; }
    platform::Label* cardUserNameDetailLabel() const { return m_holder; }

    void bankCardButton();
    void rollOutButton();
    // The application's parameters for a password (the stored card id only with that card unchanged).
    QJsonObject applicationParams(const QString& password) const;

    // The edit arrives as a range and its replacement: for the text 6222, location 3 and length 1
    // with an empty replacement describe the result 622.
    bool shouldChangeCharactersInRange(platform::TextField&, int location, int length, const QString& replacement) override;
    bool textFieldShouldClear(platform::TextField&) override;
private:
    void setUpMainViews();
    // Receives both texts as arguments instead of reading the fields, so a caller can pass a text
    // that the field does not show yet.
    void updateButtonState(const QString& card, const QString& money);
    void apply(const QString& password);
    bool m_hasNoArrival = false;
    double m_balance = 0;
    QString m_bankInfoId, m_bankCode, m_bankName, m_payeeAccountNo, m_validCard;
    WBLModel m_selectBank;
    platform::Label* m_holder = nullptr;
    platform::Button* m_bankButton = nullptr;
    platform::TextField* m_card = nullptr;
    platform::TextField* m_money = nullptr;
    platform::Button* m_rollout = nullptr;
};
