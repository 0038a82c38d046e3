#include "chat/KQMessageCenterHooks.h"

#include "core/util/KQHookEntries.h"

KQMessageCenterHooks& KQMessageCenterHooks::shared() {
    static KQMessageCenterHooks hooks;
    return hooks;
}

QStringList KQMessageCenterHooks::unsetEntries() const {
    return unsetHookEntries(kEntryNames, {bool(showTaskUpdateNavigateToHome)});
}
