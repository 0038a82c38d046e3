/*
 * Sends the shell's server requests and hands the replies to callbacks. The version and
 * advertisement look-ups parse the JSON data into a record first, while the patch query uses the
 * request object directly because its caller needs the headers and the raw bytes.
 */
#include "shell/ShellService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"

#include <QUrl>

namespace shell::service {

// The map's own look-up is case-sensitive, so the entries are scanned one by one. An absent header
// gives a null string; if two names differ only in case, the first in key order wins.
QString RawReply::header(const QString& name) const {
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

void queryUserDetail() {
    NimbUser::sharedInstance().queryNimbUserDetailWithCompletionBlock(nullptr);
}

void queryLatestVersion(std::function<void(const std::optional<KQVersionCheck::Update>& latest)> success) {
    QJsonObject params{{QStringLiteral("platform"), KQUtils::platformType()}};
    kqrequest::start(params, KQWebHost::queryLatestVersionNoUrl(), QString(), 0,
                     [success](const QJsonValue& data) {
                         // The callback is optional; calling an empty std::function would throw.
                         if (success) success(KQVersionCheck::latestFromReplyData(data));
                     },
                     nullptr);
}

void queryLaunchAdList(const QString& md5Key, std::function<void(const std::optional<LaunchAdList>& list)> success) {
    QJsonObject params;
    kqrequest::putIfSet(params, "md5Key", md5Key);
    kqrequest::start(params, KQWebHost::queryLaunchAdListUrl(), QStringLiteral("获取启动页广告"), 0,
                     [success](const QJsonValue& data) {
                         if (success) success(LaunchAdList::fromReplyData(data));
                     },
                     nullptr);
}

void queryPatch(const QJsonObject& query, std::function<void(const RawReply&)> success) {
    const QString url = KQWebHost::queryPatchInfoUrl();
    auto api = KQNetWorkApi::create(query, url, QStringLiteral("获取补丁信息"));
    api->setRequestMethod(0);
    const bool tls = QUrl(url).scheme() == QLatin1String("https");
    api->baseRequestWithSuccessBlock(
        [success, tls](KQNetWorkApi& request) {
            // Status 0 is treated as no reply, and the caller is not told. RawReply has no field
            // for the status, so the caller can judge only by headers and body.
            if (!success || request.responseStatusCode() == 0)
                return;
            RawReply reply;
            reply.headers = request.responseHeaders();
            reply.body = request.responseData();
            reply.overTls = tls;
            success(reply);
        },
        nullptr);
}

} // namespace shell::service
