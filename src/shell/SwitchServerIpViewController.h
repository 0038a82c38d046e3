#pragma once
#include <QString>

// The in-house server switch. Its class methods give the chosen base addresses (scheme, host and
// port, no trailing slash).
class SwitchServerIpViewController {
public:
    // The user-defaults string under "kIpSelectHttp", else the first built-in test server.
    static QString getServerIp();
    // The user-defaults string under "kIpSelectHttps", else that server's secure address.
    static QString getServerPayIp();
};
