/*
 * Holds the program's single set of link entries and lists those still unset.
 */
#include "ui/route/KQLinkActions.h"

#include "core/util/KQHookEntries.h"

KQLinkActions& KQLinkActions::shared() {
    static KQLinkActions actions;
    return actions;
}

QStringList KQLinkActions::unsetEntries() const {
    // The flags stand in the order of kEntryNames; a new entry needs its name and flag at the same
    // position.
    return unsetHookEntries(kEntryNames, {bool(asthmaInquiry), bool(createFreeClinic), bool(openSecretaryWithContent),
                                          bool(purchaseRehabilitationVcFromHome), bool(purchaseRehabilitationVcWithDoctorId),
                                          bool(purchaseRehabilitationVcWithDoctorTeamId)});
}
