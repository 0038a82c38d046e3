/*
 * Turns the data of a latest-version reply into an update to offer, or into nothing. The reply is
 * parsed into an Update first, then its version is held against the installed one, and only a
 * newer version gets through. The functions keep no state, so a caller can parse in one place and
 * compare in another.
 */
#include "shell/tabbar/KQVersionCheck.h"

#include "core/model/Model.h"

#include <QJsonObject>
#include <QStringList>

bool KQVersionCheck::isNewerVersion(const QString& serverVersion, const QString& installedVersion) {
    const QStringList server = serverVersion.trimmed().split(QLatin1Char('.'));
    const QStringList installed = installedVersion.trimmed().split(QLatin1Char('.'));
    // Only the positions both versions have are compared; the first that differs decides.
    for (qsizetype i = 0; i < server.size(); ++i) {
        if (i >= installed.size())
            continue;
        // The parts are compared as numbers, not as text: 2.10.0 is newer than 2.9.0, since 10
        // beats 9 at the second position.
        const qint64 s = model::leadingInteger(server.at(i));
        const qint64 c = model::leadingInteger(installed.at(i));
        if (s < c)
            return false;
        if (s > c)
            return true;
    }
    // No shared position differs, so equal versions such as 2.3.0 and 2.3.0 give no update.
    return false;
}

std::optional<KQVersionCheck::Update> KQVersionCheck::latestFromReplyData(const QJsonValue& data) {
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue dto = data.toObject().value(QStringLiteral("versionManagementDTO"));
    if (!dto.isObject())
        return std::nullopt;
    const QJsonObject o = dto.toObject();
    Update update;
    // Without a version there is nothing to compare, so a missing or empty code drops the whole
    // reply.
    if (!model::stringFromJson(o.value(QStringLiteral("versionCode")), update.versionCode) || update.versionCode.isEmpty())
        return std::nullopt;
    // The result is ignored: a reply without a description still yields an update.
    model::stringFromJson(o.value(QStringLiteral("versionDescription")), update.versionDescription);
    qint64 force = 0;
    // A value that cannot be read leaves 0, an alert the user can dismiss.
    if (model::int64FromJson(o.value(QStringLiteral("forceUpdate")), force))
        update.forceUpdate = int(force);
    return update;
}

std::optional<KQVersionCheck::Update> KQVersionCheck::updateToOffer(const std::optional<Update>& latest,
                                                                     const QString& installedVersion) {
    if (!latest || !isNewerVersion(latest->versionCode, installedVersion))
        return std::nullopt;
    return latest;
}

std::optional<KQVersionCheck::Update> KQVersionCheck::updateFromReplyData(const QJsonValue& data,
                                                                           const QString& installedVersion) {
    return updateToOffer(latestFromReplyData(data), installedVersion);
}
