#include "shell/ShellFeature.h"

#include "core/endpoints/KQWebHost.h"
#include "platform/foundation/ScreenRegistry.h"
#include "shell/SwitchServerIpViewController.h"
#include "shell/CustomServiceIpViewController.h"

void registerShellFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<CustomServiceIpViewController>();
    screens.add<SwitchServerIpViewController>();
    // The endpoint catalogue asks the switch for the addresses of every URL it builds.
    KQWebHost::setServerSwitch({&SwitchServerIpViewController::getServerIp, &SwitchServerIpViewController::getServerPayIp});
}
