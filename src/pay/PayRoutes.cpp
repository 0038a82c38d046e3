/*
 * Ties the route types of the core layer to the pay screens, so other features can open them by
 * filling a route value. Most entries build a new controller, copy the route's fields into it and
 * return it for the caller to show. RehabilitationOrderRoute is the exception: it is registered as
 * an opener and works on the navigation stack itself.
 */
#include "core/route/PayRoutes.h"
#include "pay/PayFeature.h"

#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/AsthmaServiceDetailViewController.h"
#include "pay/gift/PresentedViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "pay/orders/OrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/wallet/MyPropertyViewController.h"

void registerPayRoutes() {
    route::add<AsthmaServiceDetailRoute>([](const AsthmaServiceDetailRoute&) { return new AsthmaServiceDetailViewController; });
    route::add<PurchaseRehabilitationRoute>([](const PurchaseRehabilitationRoute& r) -> platform::ViewController* {
        // The team is used only when there is no doctor id. If both are set the doctor wins, and
        // if both are empty the doctor builder receives an empty id.
        if (r.doctorId.isEmpty() && !r.doctorTeamId.isEmpty())
            return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(r.doctorTeamId, r.name,
                                                                                                  r.serviceType);
        return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(r.doctorId, r.name, r.serviceType);
    });
    // An opener returns no controller. The purchase service gets the stack and goes on from there,
    // so the caller has nothing to push.
    route::addOpener<RehabilitationOrderRoute>([](const RehabilitationOrderRoute& r, platform::NavigationController* stack) {
        PurchaseRehabilitationViewController::purchaseRehabilitationServiceWithDoctorId(r.doctorId, r.doctorTeamId,
                                                                                        int(r.serviceClass), nullptr, stack);
    });
    route::add<ConfirmOrderRoute>([](const ConfirmOrderRoute& r) {
        auto* confirm = new ConfirmOrderViewController;
        confirm->setServiceName(r.serviceName);
        confirm->setDoctorName(r.doctorName);
        confirm->setFromType(r.fromType);
        confirm->setConfirmOrderModel(r.order);
        // The block is optional in the route; when it is empty the setter is skipped and the
        // screen keeps its own default.
        if (r.finish) confirm->setFinishBlock(r.finish);
        return confirm;
    });
    route::add<PurchaseResultRoute>([](const PurchaseResultRoute& r) {
        auto* result = new PurchaseResultViewController;
        result->setServiceName(r.serviceName);
        result->setDoctorName(r.doctorName);
        return result;
    });
    route::add<CreateOrderRoute>([](const CreateOrderRoute& r) {
        auto* order = new CreateOrderViewController;
        order->setDoctorId(r.doctorId);
        order->setDoctorTeamId(r.doctorTeamId);
        // Set only when the route carries a card, so an ordinary order leaves the screen's initial
        // value alone.
        if (!r.prepaidCard.isEmpty()) order->setPrepaidCard(r.prepaidCard);
        return order;
    });
    route::add<DoctorGiftRoute>([](const DoctorGiftRoute& r) {
        auto* gift = new PresentedViewController;
        gift->setDoctorId(r.doctorId);
        gift->setDoctorName(r.doctorName);
        return gift;
    });
    route::add<MyPropertyRoute>([](const MyPropertyRoute&) { return new MyPropertyViewController; });
    route::add<OrderListRoute>([](const OrderListRoute&) { return new OrderViewController; });
}
