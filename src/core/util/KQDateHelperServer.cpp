#include "core/util/KQDateHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <optional>
#include <vector>

void KQDateHelper::queryServiceDateWithCompletionBlock(std::function<void(bool, const QString&)> block) {
    auto request = KQNetWorkApi::create(QJsonValue(), KQWebHost::queryServiceDateUrl(), QStringLiteral("获取服务器时间"));
    request->setRequestMethod(0);
    request->requestWithSuccessBlock(
        [block](const QJsonValue& data) {
            if (block) block(true, data.toObject().value(QStringLiteral("date")).toString());
        },
        [block](const QJsonValue&) {
            if (block) block(false, QString());
        });
}

namespace {
struct ServerClock {
    QMutex mutex;
    QString server;                    // the address the difference was learned from
    std::optional<qint64> offset;      // server minus device, milliseconds
    bool asking = false;
    std::vector<std::function<void()>> waiting;   // main thread only
};
ServerClock& serverClock() {
    static ServerClock c;
    return c;
}

std::optional<qint64> knownOffset() {
    ServerClock& c = serverClock();
    QMutexLocker lock(&c.mutex);
    if (c.server != KQWebHost::getMainUrl()) return std::nullopt;
    return c.offset;
}
} // namespace

qint64 KQDateHelper::serverTimeAtDeviceTime(qint64 deviceMilliseconds) {
    return deviceMilliseconds + knownOffset().value_or(0);
}

qint64 KQDateHelper::serverNowBound() {
    constexpr qint64 kAllowance = 2000;
    return serverTimeAtDeviceTime(platform::Clock::millisecondsSince1970()) + kAllowance;
}

bool KQDateHelper::isServerClockKnown() { return knownOffset().has_value(); }

void KQDateHelper::forgetServerClock() {
    ServerClock& c = serverClock();
    QMutexLocker lock(&c.mutex);
    c.offset.reset();
    c.server.clear();
}

void KQDateHelper::whenServerClockKnown(std::function<void()> then) {
    KQUtils::executeMainQueue([then = std::move(then)]() mutable {
        if (isServerClockKnown()) {
            if (then) then();
            return;
        }
        ServerClock& c = serverClock();
        c.waiting.push_back(std::move(then));
        if (c.asking) return;
        c.asking = true;
        const QString server = KQWebHost::getMainUrl();
        const qint64 sentAt = platform::Clock::millisecondsSince1970();
        auto finish = [server, sentAt](std::optional<qint64> serverTime) {
            ServerClock& c = serverClock();
            if (serverTime) {
                const qint64 receivedAt = platform::Clock::millisecondsSince1970();
                QMutexLocker lock(&c.mutex);
                c.server = server;
                c.offset = *serverTime - (sentAt + (receivedAt - sentAt) / 2);
            }
            c.asking = false;
            std::vector<std::function<void()>> waiting;
            waiting.swap(c.waiting);
            for (auto& w : waiting)
                if (w) w();
        };
        auto request = KQNetWorkApi::create(QJsonValue(), KQWebHost::queryServiceDateUrl(), QStringLiteral("获取服务器时间"));
        request->setRequestMethod(0);
        request->requestWithSuccessBlock(
            [finish](const QJsonValue& data) {
                const QJsonValue t = data.toObject().value(QStringLiteral("time"));
                finish(t.isDouble() && t.toDouble() > 0 ? std::optional<qint64>(qint64(t.toDouble())) : std::nullopt);
            },
            [finish](const QJsonValue&) { finish(std::nullopt); });
    });
}
