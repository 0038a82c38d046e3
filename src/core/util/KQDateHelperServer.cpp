#include "core/util/KQDateHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"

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
