#pragma once
// The network of a test whose server answers may be lost: the app talks to the sandbox through a
// fault proxy on loopback, and a write's answer (all its repeats together) is awaited one
// second. endLostAnswerNetwork() gives the request layer its own settings back.
#include "core/request/KQNetWorkApi.h"
#include "support/FaultProxy.h"
#include "support/SessionFixture.h"

#include <memory>

namespace testsupport {

// The proxy in front of the sandbox listening on `serverPort`, or null when it cannot listen.
inline std::unique_ptr<FaultProxy> startLostAnswerNetwork(quint16 serverPort) {
    auto proxy = std::make_unique<FaultProxy>(serverPort);
    if (!proxy->listen())
        return nullptr;
    pointServerSwitchAt(proxy->baseUrl());
    KQNetWorkApi::setTimeoutIntervalForTesting(1.0);
    return proxy;
}

inline void endLostAnswerNetwork() {
    KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
}

} // namespace testsupport
