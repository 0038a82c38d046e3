#include "shell/SwitchServerIpViewController.h"

#include "platform/foundation/UserDefaults.h"

#include <kestova/BuildConfig.h>

QString SwitchServerIpViewController::getServerIp() {
    const QString stored = platform::UserDefaults::standard().stringForKey(QStringLiteral("kIpSelectHttp"));
    return stored.isEmpty() ? QString::fromUtf8(buildconfig::kTestServer) : stored;
}

QString SwitchServerIpViewController::getServerPayIp() {
    const QString stored = platform::UserDefaults::standard().stringForKey(QStringLiteral("kIpSelectHttps"));
    return stored.isEmpty() ? QString::fromUtf8(buildconfig::kTestSecureServer) : stored;
}
