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
    screens.add<AsthmaServiceDetailViewController>();
    screens.add<BankCardsViewController>();
    screens.add<CoinsDetailViewController>();
    screens.add<CoinsExplainViewController>();
    screens.add<ConfirmOrderViewController>();
    screens.add<CreateOrderViewController>();
    screens.add<MyPropertyViewController>();
    screens.add<OrderDetailViewController>();
    screens.add<OrderViewController>();
    screens.add<PaymentOrderViewController>();
    screens.add<PresentedPayViewController>();
    screens.add<PresentedRechargeViewController>();
    screens.add<PresentedViewController>();
    screens.add<PurchaseRehabilitationViewController>();
    screens.add<PurchaseResultViewController>();
    screens.add<RechargeViewController>();
    screens.add<RehabilitationDetailViewController>();
    screens.add<SelectBankViewController>();
    screens.add<SupportBankListViewController>();
    screens.add<TransactionRecordViewController>();
    screens.add<WithdrawResultViewController>();
    screens.add<WithdrawViewController>();
    registerPayRoutes();
}
