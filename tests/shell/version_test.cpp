/*
 * Pins down when a version check offers an update. A table of version pairs covers the comparison,
 * and the other tests feed in reply data whose update sits under versionManagementDTO, in good and
 * in malformed shapes.
 */
#include "shell/tabbar/KQVersionCheck.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* installed;
    const char* server;
    bool offered;
};

TEST(VersionCheck, ComparesTheSharedPartsNumericallyFromTheLeft) {
    const VersionCase cases[] = {
        {"2.3.0", "2.3.1", true},
        {"2.3.1", "2.3", false},
        {"2.3", "2.3.1", false},   // only the parts both have are compared
        {"2.3", "2.4.1", true},
        {"2.3.1.9", "2.3.2", true},
        {"2.10", "2.9", false},    // numbers, not text
        {"2.9", "2.10", true},
        {"2.9.9", "3.0", true},
        {"3.6.0", "3.6.0", false},
        {"3.6", "3.6.0", false},
        {"3.6.0", "3.6", false},
        {"1.0", "0.9.9", false},
        {"3.6.0", "", false},
        {"3.6.0", "abc", false},
    };
    // The server's version is the first argument and the installed one the second, the reverse of
    // the table's columns.
    for (const VersionCase& c : cases)
        EXPECT_EQ(KQVersionCheck::isNewerVersion(QString::fromLatin1(c.server), QString::fromLatin1(c.installed)), c.offered)
            << c.installed << " -> " << c.server;
}

TEST(VersionCheck, ReadsTheUpdateFromTheReplyData) {
    const QJsonObject dto{{"versionCode", "3.7.0"}, {"versionDescription", "修复问题"}, {"forceUpdate", 1}};
    const auto update = KQVersionCheck::updateFromReplyData(QJsonObject{{"versionManagementDTO", dto}}, "3.6.0");
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->versionCode, "3.7.0");
    EXPECT_EQ(update->versionDescription, "修复问题");
    EXPECT_EQ(update->forceUpdate, 1);

    // Missing force flag: the two-button alert.
    const auto soft = KQVersionCheck::updateFromReplyData(
        QJsonObject{{"versionManagementDTO", QJsonObject{{"versionCode", "3.7"}}}}, "3.6.0");
    ASSERT_TRUE(soft.has_value());
    EXPECT_EQ(soft->forceUpdate, 0);
}

TEST(VersionCheck, MalformedRepliesOfferNothing) {
    // The rows go wrong one level deeper at a time, down to a null versionCode. The "3.7.0"
    // strings are newer than 3.6.0, so accepting one from the wrong place would fail here.
    const QJsonValue replies[] = {
        QJsonValue(),
        QJsonValue("3.7.0"),
        QJsonObject{},
        QJsonObject{{"versionManagementDTO", "3.7.0"}},
        QJsonObject{{"versionManagementDTO", QJsonObject{{"versionDescription", "x"}}}},
        QJsonObject{{"versionManagementDTO", QJsonObject{{"versionCode", QJsonValue::Null}}}},
    };
    for (const QJsonValue& r : replies)
        EXPECT_FALSE(KQVersionCheck::updateFromReplyData(r, "3.6.0").has_value());
}

} // namespace
