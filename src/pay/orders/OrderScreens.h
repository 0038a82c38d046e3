#pragma once
// Order confirmation and payment, the card payment, the purchase result, the order list and the
// order detail.
#include "pay/PayModels.h"
#include "ui/app/DoctorChoiceReceiver.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class PaymentChannelView;
namespace platform { class Label; class TextField; class Button; class NavigationController; }

class ConfirmOrderViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QVariantMap orderData READ orderData WRITE setOrderData)
public:
    explicit ConfirmOrderViewController(QObject* parent = nullptr);
    QString serviceName() const { return m_serviceName; }
    void setServiceName(const QString& v) { m_serviceName = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    // A create-order reply (or the order fields themselves) as the purchase flows hand it over.
    QVariantMap orderData() const { return m_orderData; }
    void setOrderData(const QVariantMap& data);
    const ConfirmOrderModel& confirmOrderModel() const { return *m_order; }
    void setConfirmOrderModel(const ConfirmOrderModel& m);

    PaymentChannelView* channelView() const { return m_channels; }
    void payWithChannel(int channel);
    // What "完成" on the purchase result does after this order was paid (the stack that shows the
    // result is passed); without one the stack returns to its root.
    using FinishBlock = std::function<void(platform::NavigationController*)>;
    void setFinishBlock(FinishBlock b) { m_finish = std::move(b); }
    const FinishBlock& finishBlock() const { return m_finish; }

    void viewDidLoad() override;
private:
    void payWithAlipay();
    void payWithBalance(const QString& password);
    void askBalancePassword();   // the payment password for a balance that covers the order
    void confirmPaid();
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    QVariantMap m_orderData;
    std::shared_ptr<ConfirmOrderModel> m_order = std::make_shared<ConfirmOrderModel>();
    PaymentChannelView* m_channels = nullptr;
    platform::Label* m_amount = nullptr;
    bool m_paying = false;
    FinishBlock m_finish;
};

// The bank-card payment: books the payment, then pays it with the card given.
class PaymentOrderViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PaymentOrderViewController(QObject* parent = nullptr);
    void setConfirmOrderModel(const ConfirmOrderModel& m) { m_order = m; }
    const ConfirmOrderModel& confirmOrderModel() const { return m_order; }
    void setServiceName(const QString& v) { m_serviceName = v; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    void setFromType(qint64 v) { m_fromType = v; }
    void setFinishBlock(std::function<void(platform::NavigationController*)> b) { m_finish = std::move(b); }
    platform::TextField* cardNumberField() const { return m_card; }
    void payAction();
    void viewDidLoad() override;
private:
    void payBooked(const QString& tradeNo);
    void finish();
    ConfirmOrderModel m_order;
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    double m_balanceBefore = 0;
    BankCardModel m_boundCard;
    std::function<void(platform::NavigationController*)> m_finish;
    platform::TextField* m_card = nullptr;
    platform::Button* m_pay = nullptr;
};

class PurchaseResultViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
public:
    explicit PurchaseResultViewController(QObject* parent = nullptr);
    static PurchaseResultViewController* resultFor(const QString& serviceName, const QString& doctorName, qint64 fromType);
    QString serviceName() const { return m_serviceName; }
    void setServiceName(const QString& v) { m_serviceName = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    // "完成" (and back) run it with the stack when set, else return the stack to its root.
    void setFinishBlock(std::function<void(platform::NavigationController*)> b) { m_finish = std::move(b); }
    void finishAction();
    void viewDidLoad() override;
private:
    QString m_serviceName, m_doctorName;
    qint64 m_fromType = 0;
    std::function<void(platform::NavigationController*)> m_finish;
};

// The user's orders, twenty groups a page; each group's lines without the refund button.
class OrderViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit OrderViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    const QList<OrderListModel>& orders() const { return m_orders; }

    int numberOfSections(platform::TableView&) override { return int(m_orders.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 40; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    using Pages = PagedList<OrderListModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    Pages m_pages;
    QList<OrderListModel>& m_orders = m_pages.rows();
};

class OrderDetailViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString orderGroupId READ orderGroupId WRITE setOrderGroupId)
public:
    explicit OrderDetailViewController(QObject* parent = nullptr);
    QString orderGroupId() const { return m_group.orderGroupId; }
    void setOrderGroupId(const QString& id) { m_group.orderGroupId = id; }
    void setOrderModel(const OrderListModel& m) { m_group = m; }
    const OrderListModel& orderModel() const { return m_group; }
    void reload();
    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
private:
    OrderListModel m_group;
    platform::TableView* m_table = nullptr;
    class OrderDetailTableViewCell* m_cell = nullptr;
};

// The order of the asthma management plan: who serves, the service, and the order's creation.
class CreateOrderViewController : public platform::ViewController, public DoctorChoiceReceiver {
    Q_OBJECT
    Q_PROPERTY(QString doctorId MEMBER m_doctorId)
    Q_PROPERTY(QString doctorTeamId MEMBER m_doctorTeamId)
    Q_PROPERTY(QVariantMap healthAsthmaPrepaidCardModel MEMBER m_prepaidCard)
public:
    explicit CreateOrderViewController(QObject* parent = nullptr);
    void setDoctorId(const QString& v) { m_doctorId = v; }
    void setDoctorTeamId(const QString& v) { m_doctorTeamId = v; }
    // Who serves: a doctor clears the team and the other way round. The doctor search this screen
    // opens hands its choice back through these.
    void setSelectedDoctor(const QString& doctorId, const QString& name) override;
    void setSelectedDoctorTeam(const QString& teamId, const QString& name) override;

    QString doctorId() const { return m_doctorId; }
    QString doctorTeamId() const { return m_doctorTeamId; }
    // Opens the doctor and team search; the chosen doctor or team comes back here.
    void chooseDoctorAction();
    void submitAction();
    void viewDidLoad() override;
private:
    void showServer();
    QString m_doctorId, m_doctorTeamId, m_serverName;
    QVariantMap m_prepaidCard;
    platform::Button* m_submit = nullptr;
    platform::Button* m_chooseDoctor = nullptr;
};
