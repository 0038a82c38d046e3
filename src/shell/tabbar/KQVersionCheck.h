#pragma once
#include <QJsonValue>
#include <QString>
#include <optional>

// The latest-version reply and the comparison with the installed version.
class KQVersionCheck {
public:
    struct Update {
        int forceUpdate = 0;        // 1: the alert cannot be dismissed
        QString versionCode;        // the latest version, dotted
        QString versionDescription; // what changed
    };
    // Whether the server's version is newer: the parts both versions have are compared as numbers
    // from the left and the first that differs decides; a part only one side has is never looked
    // at, so 2.3.0 -> 2.3.1 is newer, while neither 2.3 -> 2.3.1 nor 2.3.1 -> 2.3 is.
    static bool isNewerVersion(const QString& serverVersion, const QString& installedVersion);
    // The latest version a reply's data names: nothing when the data has no "versionManagementDTO"
    // with a "versionCode".
    static std::optional<Update> latestFromReplyData(const QJsonValue& data);
    // The update to offer: the latest version when it is newer than the installed one.
    static std::optional<Update> updateToOffer(const std::optional<Update>& latest, const QString& installedVersion);
    // Both in one: the update to offer for a reply's data.
    static std::optional<Update> updateFromReplyData(const QJsonValue& data, const QString& installedVersion);
};
