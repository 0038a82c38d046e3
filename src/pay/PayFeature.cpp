/*
 * Makes the pay feature known to the rest of the app at start-up. It adds each pay, order, gift
 * and wallet controller class to the shared ScreenRegistry and then registers the routes through
 * registerPayRoutes. The two sets differ: a wallet page such as RechargeViewController is in the
 * registry but gets no route there.
 */
#include "pay/PayFeature.h"

#include "core/route/PayRoutes.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/AsthmaServiceDetailViewController.h"
#include "pay/RehabilitationDetailViewController.h"
#include "pay/gift/PresentedPayViewController.h"
#include "pay/gift/PresentedRechargeViewController.h"
#include "pay/gift/PresentedViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "pay/orders/OrderDetailViewController.h"
#include "pay/orders/OrderViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/wallet/BankCardsViewController.h"
#include "pay/wallet/SelectBankViewController.h"
#include "pay/wallet/SupportBankListViewController.h"
#include "pay/wallet/WithdrawResultViewController.h"
#include "pay/wallet/WithdrawViewController.h"
#include "pay/wallet/CoinsDetailViewController.h"
#include "pay/wallet/CoinsExplainViewController.h"
#include "pay/wallet/MyPropertyViewController.h"
#include "pay/wallet/RechargeViewController.h"
#include "pay/wallet/TransactionRecordViewController.h"
#include "platform/foundation/ScreenRegistry.h"

// The class is the template argument of add, so each screen needs its full header included above,
// not a forward declaration. A new pay screen needs its own line here.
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
    // Routes are registered from here, so a caller of registerPayFeature gets both steps with one
    // call. A screen to be opened by route also needs an entry in registerPayRoutes.
    registerPayRoutes();
}
