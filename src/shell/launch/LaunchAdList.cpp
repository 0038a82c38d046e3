/*
 * Turns reply JSON into a LaunchAdList. An empty array still sets ads, so applyLaunchAdList can
 * tell an empty list from one the server left out.
 */
#include "shell/launch/LaunchAdList.h"

#include <QJsonObject>

std::optional<LaunchAdList> LaunchAdList::fromReplyData(const QJsonValue& data) {
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject o = data.toObject();
    LaunchAdList list;
    QString md5;
    if (model::stringFromJson(o.value(QStringLiteral("md5")), md5) && !md5.isEmpty())
        list.md5 = md5;
    const QJsonValue ads = o.value(QStringLiteral("splashScreenVOList"));
    if (ads.isArray())
        list.ads = model::fromJsonArray<LaunchAdModel>(ads);
    return list;
}
