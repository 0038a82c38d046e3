/*
 * Fills three function slots of the shared KQLinkActions, so link handling can open the purchase
 * screen without including pay headers.
 */
#include "pay/PayHooks.h"

#include "pay/PurchaseRehabilitationViewController.h"
#include "ui/route/KQLinkActions.h"

void installPayHooks() {
    // The "recovery" and "rehabilitatedetail" links open the plan purchase.
    KQLinkActions& links = KQLinkActions::shared();
    // Makes a new screen on each call with no doctor or team set; the other two slots pass an id,
    // name and type to the static builders.
    links.purchaseRehabilitationVcFromHome = []() -> platform::ViewController* { return new PurchaseRehabilitationViewController(); };
    links.purchaseRehabilitationVcWithDoctorId = [](const QString& id, const QString& name, int type) -> platform::ViewController* {
        return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(id, name, type);
    };
    links.purchaseRehabilitationVcWithDoctorTeamId = [](const QString& id, const QString& name, int type) -> platform::ViewController* {
        return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(id, name, type);
    };
}
