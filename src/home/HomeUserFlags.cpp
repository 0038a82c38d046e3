/*
 * Reads two optional flags from a home reply and leaves each unset when its field is absent.
 */
#include "home/HomeUserFlags.h"

#include "core/model/Model.h"

HomeUserFlags HomeUserFlags::fromReply(const QJsonObject& data) {
    HomeUserFlags flags;
    if (data.contains(QStringLiteral("currentDaySign"))) {
        bool signedIn = false;
        model::boolFromJson(data.value(QStringLiteral("currentDaySign")), signedIn);
        flags.currentDaySign = signedIn;
    }
    const QJsonValue v = data.value(QStringLiteral("login"));
    bool login = true;
    // Null, arrays and objects are ruled out before the conversion is tried.
    if ((v.isBool() || v.isDouble() || v.isString()) && model::boolFromJson(v, login)) flags.login = login;
    return flags;
}
