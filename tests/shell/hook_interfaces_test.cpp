// Every hook interface (what a lower layer or feature asks of a feature above it) is fully installed
// once the features are: an entry left empty does nothing when it is called, so a missing one would
// fail silently. Each interface names its entries, and the test names the ones left empty.
#include "chat/KQMessageCenterHooks.h"
#include "core/session/KQSessionHooks.h"
#include "core/session/KQSessionScreens.h"
#include "ui/route/KQLinkActions.h"

#include <gtest/gtest.h>

namespace {

struct Interface {
    const char* name;
    QStringList unset;   // the entries nobody installed
};

// One line per interface.
QList<Interface> installedInterfaces() {
    return {
        {"KQSessionHooks", KQSessionHooks::shared().unsetEntries()},
        {"KQSessionScreens", KQSessionScreens::shared().unsetEntries()},
        {"KQLinkActions", KQLinkActions::shared().unsetEntries()},
        {"KQMessageCenterHooks", KQMessageCenterHooks::shared().unsetEntries()},
    };
}

TEST(HookInterfaces, EveryEntryIsInstalled) {
    for (const Interface& i : installedInterfaces())
        EXPECT_TRUE(i.unset.isEmpty()) << i.name << " has no implementation of: " << i.unset.join(", ").toStdString();
    EXPECT_EQ(KQSessionHooks::logoutCleanupNames(), (QStringList{"followUpRecords", "inquiryDetails"}));
}

// An interface nobody installed names each of its entries.
TEST(HookInterfaces, AnEmptyInterfaceNamesEveryEntry) {
    EXPECT_EQ(KQSessionHooks{}.unsetEntries(), (QStringList{"pullUnreceivedEvents", "queryFollowedDoctors", "showRecommendDoctorCard"}));
}

} // namespace
