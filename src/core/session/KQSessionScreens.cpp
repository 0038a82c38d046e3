/*
 * Keeps the one shared set of screen entries and names those still empty, pairing each flag with
 * its name by position.
 */
#include "core/session/KQSessionScreens.h"

#include "core/util/KQHookEntries.h"

KQSessionScreens& KQSessionScreens::shared() {
    static KQSessionScreens screens;
    return screens;
}

QStringList KQSessionScreens::unsetEntries() const {
    return unsetHookEntries(kEntryNames, {bool(login), bool(registration), bool(completeInfo), bool(basicInfo),
                                          bool(pefSetUp), bool(followedDoctors)});
}
