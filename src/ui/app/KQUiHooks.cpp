/*
 * Holds the process's one hook table and lists the entries that have no handler.
 */
#include "ui/app/KQUiHooks.h"

#include "core/util/KQHookEntries.h"

KQUiHooks& KQUiHooks::shared() {
    static KQUiHooks hooks;
    return hooks;
}

QStringList KQUiHooks::unsetEntries() const {
    return unsetHookEntries(kEntryNames, {bool(reportShare), bool(submitSelfTestResult), bool(querySelfTests)});
}
