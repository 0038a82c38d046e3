#pragma once
// The payment-channel chooser under an order summary, the payment helper that hands a server-built
// order string to the payment client, and the six-digit payment password pop-up.
#include "core/model/PayModels.h"
#include "platform/ui/views/TableView.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform { class Button; class Label; class TextField; class ImageView; }

class KQPayHelper {
public:
    // Hands `alipaySign` to the payment client; nothing happens (and no call back) without it.
    static void alipayWithOrder(const KQPayOrder* order, std::function<void(bool success)> completion);
    // YES when the user has a payment password; otherwise NO after offering to set one.
    static void queryUserExistPaymentPasswordWithCompletionBlock(std::function<void(bool exists)> completion,
                                                                 std::function<void(const QJsonValue&)> failure);
    // Asks the server whether the order group is paid; the client's word never counts.
    static void verifyOrderPaid(const QString& orderGroupId, std::function<void(bool paid)> done);
    // Asks the server for the fund figures; true when the available balance grew by `amount` from `before`.
    static void verifyRecharge(double before, double amount, std::function<void(bool arrived)> done);
};

class PaymentChannelCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit PaymentChannelCell(QWidget* parent = nullptr);
    static double cellHeight() { return 58; }
    int paymentChannel() const { return m_channel; }
    void setPaymentChannel(int channel);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* subtitleLabel() const { return m_subtitle; }
    void layoutSubviews() override;
private:
    void showBalance();
    int m_channel = -1;
    bool m_checked = false;
    platform::ImageView* m_icon = nullptr;
    platform::ImageView* m_check = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_subtitle = nullptr;
};

class PaymentChannelView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PaymentChannelView(const QList<int>& paymentChannelArray, QWidget* parent = nullptr);
    QSizeF viewSize() const { return m_viewSize; }
    int checkedPaymentChannel() const { return m_checked; }
    double paymentAmount() const { return m_amount; }
    void setPaymentAmount(double amount);
    void setPayActionBlock(std::function<void(int)> block) { m_payAction = std::move(block); }
    platform::Button* paymentButton() const { return m_button; }
    platform::TableView* tableView() const { return m_table; }
    QList<int> paymentChannelArray() const { return m_channels; }
    void payAction();
    void selectChannelAt(int row);

    // Books the payment of `order` with the server and pays it with the payment client.
    void aliPayWithOrderModel(std::shared_ptr<ConfirmOrderModel> order, std::function<void(bool success)> completeBlock);

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_channels.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return PaymentChannelCell::cellHeight(); }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    QList<int> m_channels;
    QSizeF m_viewSize;
    int m_checked = -1;
    double m_amount = 0;
    std::function<void(int)> m_payAction;
    platform::TableView* m_table = nullptr;
    platform::Button* m_button = nullptr;
};

struct PayPasswordModel {
    double payPrice = 0;
    int paymentChannel = PaymentChannel::kBalance;
    BankCardModel bankCardModel;
    QString warning;
    // What the button does with the password: "确认支付" unless named (a withdrawal's "确认提现").
    QString actionTitle;
};

class PayPasswordView : public QWidget {
    Q_OBJECT
public:
    explicit PayPasswordView(QWidget* parent = nullptr);
    static double positionY() { return 120; }
    void setPayPasswordModel(const PayPasswordModel& m);
    void setCompleteBlock(std::function<void(const QString&)> b) { m_complete = std::move(b); }
    void setCancelBlock(std::function<void()> b) { m_cancel = std::move(b); }
    platform::TextField* passwordField() const { return m_field; }
    platform::Button* payButton() const { return m_pay; }
    void payAction();
    void cancelAction();
    // Shows the view through the pop-up manager, not closed by a tap outside.
    void showPopup();
    // A balance payment of `price`: once the user has a payment password (otherwise after the offer
    // to set one), the progress indicator goes and the view asks for it; `done` gets what was typed.
    // Nothing shows when `owner` has gone meanwhile.
    static void askForBalancePayment(QPointer<QObject> owner, double price, std::function<void(const QString&)> done,
                                     const QString& actionTitle = QString());
private:
    void closeView();
    std::function<void(const QString&)> m_complete;
    std::function<void()> m_cancel;
    platform::Label* m_price = nullptr;
    platform::Label* m_warning = nullptr;
    platform::TextField* m_field = nullptr;
    platform::Button* m_pay = nullptr;
    platform::Button* m_close = nullptr;
};
