#include "pay/PayFeature.h"

#include "pay/PayRoutes.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/ServiceDetailScreens.h"
#include "pay/gift/GiftScreens.h"
#include "pay/orders/OrderScreens.h"
#include "pay/wallet/BankScreens.h"
#include "pay/wallet/WalletScreens.h"
#include "platform/foundation/ScreenRegistry.h"

void registerPayFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AsthmaServiceDetailViewController>(QStringLiteral("AsthmaServiceDetailViewController"));
    screens.add<BankCardsViewController>(QStringLiteral("BankCardsViewController"));
    screens.add<CoinsDetailViewController>(QStringLiteral("CoinsDetailViewController"));
    screens.add<CoinsExplainViewController>(QStringLiteral("CoinsExplainViewController"));
    screens.add<ConfirmOrderViewController>(QStringLiteral("ConfirmOrderViewController"));
    screens.add<CreateOrderViewController>(QStringLiteral("CreateOrderViewController"));
    screens.add<MyPropertyViewController>(QStringLiteral("MyPropertyViewController"));
    screens.add<OrderDetailViewController>(QStringLiteral("OrderDetailViewController"));
    screens.add<OrderViewController>(QStringLiteral("OrderViewController"));
    screens.add<PaymentOrderViewController>(QStringLiteral("PaymentOrderViewController"));
    screens.add<PresentedPayViewController>(QStringLiteral("PresentedPayViewController"));
    screens.add<PresentedRechargeViewController>(QStringLiteral("PresentedRechargeViewController"));
    screens.add<PresentedViewController>(QStringLiteral("PresentedViewController"));
    screens.add<PurchaseRehabilitationViewController>(QStringLiteral("PurchaseRehabilitationViewController"));
    screens.add<PurchaseResultViewController>(QStringLiteral("PurchaseResultViewController"));
    screens.add<RechargeViewController>(QStringLiteral("RechargeViewController"));
    screens.add<RehabilitationDetailViewController>(QStringLiteral("RehabilitationDetailViewController"));
    screens.add<SelectBankViewController>(QStringLiteral("SelectBankViewController"));
    screens.add<SupportBankListViewController>(QStringLiteral("SupportBankListViewController"));
    screens.add<TransactionRecordViewController>(QStringLiteral("TransactionRecordViewController"));
    screens.add<WithdrawResultViewController>(QStringLiteral("WithdrawResultViewController"));
    screens.add<WithdrawViewController>(QStringLiteral("WithdrawViewController"));
    registerPayRoutes();
}
