// Health records: the scence codes, the change requests, reply rows to records, the year > day >
// record tree, image addresses, and what the sandbox keeps per account and member.
#include "records_fixture.h"

#include "core/model/Store.h"
#include "sandbox/RecordKinds.h"

#include <gtest/gtest.h>

namespace {

// These tests follow a health record from its numeric codes and request fields, through reply
// parsing and the year, day and record tree, to the image table and the sandbox's own storage. The
// plain tests call the record functions directly. Those on the RecordsTest fixture use the local
// store, or send real requests and read the result back with a query. Records made by hand go
// through applyCreateTime first, because the tree and the image lookup depend on a readable time.
TEST(HealthRecordCodes, ReadSaveAndDeleteCodes) {
    struct Case { qint64 kind; const char* save; const char* remove; };
    for (const Case& c : std::vector<Case>{{healthrecords::BloodPressure, "8", "14"}, {healthrecords::HeartRate, "9", "15"},
                                           {healthrecords::Breathing, "10", "16"}, {healthrecords::Diet, "11", "17"},
                                           {healthrecords::Sleep, "12", "18"}, {healthrecords::Sport, "13", "19"}}) {
        // In all six cases the delete code is the save code plus six: blood pressure saves with 8
        // and deletes with 14, sport with 13 and 19.
        EXPECT_EQ(healthrecords::changeParams({}, c.kind, false, at(2016, 5, 1, 8, 5)).value("scence").toString(), QLatin1String(c.save));
        EXPECT_EQ(healthrecords::changeParams({}, c.kind, true, at(2016, 5, 1, 8, 5)).value("scence").toString(), QLatin1String(c.remove));
    }
    // Image queries use 15 to 19, the same numbers that delete heart rate through sport in a
    // change request. A code therefore has a meaning only together with its operation: 15 in a
    // query reads images, 15 in a change deletes a heart rate.
    for (qint64 imageKind = 0; imageKind <= 4; ++imageKind)
        EXPECT_EQ(healthrecords::scenceText(healthrecords::imageQueryCode(imageKind)), QString::number(15 + imageKind));
    // Medication is read with 14, which in a change request deletes a blood pressure.
    EXPECT_EQ(healthrecords::scenceText(healthrecords::Medication), QStringLiteral("14"));
}

TEST(HealthRecordCodes, ChangeRequestsCarryTheKindsFieldsOnly) {
    UserHealthModel bp;
    bp.sbp = QStringLiteral("120");
    bp.dbp = QStringLiteral("80");
    EXPECT_EQ(healthrecords::changeParams(bp, healthrecords::BloodPressure, false, at(2016, 5, 1, 8, 5)),
              (QJsonObject{{"scence", "8"}, {"sbp", "120"}, {"dbp", "80"}, {"createTime", "2016-05-01 08:05"}}))
        << "a new record has no id";

    UserHealthModel hr;
    hr.modifyId = QStringLiteral("31");
    hr.heartRate = QStringLiteral("72");
    // A value left over from another kind must not leak into the request: only the heart rate is
    // expected below, although sbp is set too.
    hr.sbp = QStringLiteral("stray");
    EXPECT_EQ(healthrecords::changeParams(hr, healthrecords::HeartRate, true, at(2016, 5, 1, 8, 5), QStringLiteral("m-7")),
              (QJsonObject{{"id", "31"}, {"scence", "15"}, {"heartRate", "72"}, {"createTime", "2016-05-01 08:05"}, {"userId", "m-7"}}));

    UserHealthModel sleep;
    sleep.sleep = QStringLiteral("好");
    // This string is empty but not null, while a QString that was never assigned is null. The
    // request must keep the key for the first.
    sleep.sleepRemark = QStringLiteral("");
    const QJsonObject p = healthrecords::changeParams(sleep, healthrecords::Sleep, false, at(2016, 3, 5, 8, 30));
    EXPECT_EQ(p, (QJsonObject{{"scence", "12"}, {"sleep", "好"}, {"sleepRemark", ""}, {"createTime", "2016-03-05 08:30"}}))
        << "an empty remark is sent, fields never set are left out";
}

// Of the seven entries only ids 5 and 10 survive. The others have an empty time, slashes instead
// of dashes, a date without a time, no time at all, or are not objects. One bad row is skipped
// without losing the rows after it.
TEST(HealthRecordReply, RowsBecomeRecordsInReplyOrder) {
    const QJsonArray reply{
        QJsonObject{{"id", 5}, {"createTime", "2016-05-01 08:05"}, {"diet", "差"}, {"remark", "早餐未吃"}},
        QJsonObject{{"id", 6}, {"createTime", ""}, {"diet", "好"}},
        QJsonObject{{"id", 7}, {"createTime", "2016/05/01 08:05"}, {"diet", "好"}},
        QJsonObject{{"id", 8}, {"createTime", "2016-05-01"}, {"diet", "好"}},
        QJsonObject{{"id", 9}, {"diet", "好"}},
        QJsonValue("not a row"),
        QJsonObject{{"id", "10"}, {"createTime", "2015-11-01 21:00"}, {"diet", 3}},
    };
    const auto records = healthrecords::recordsFromReply(reply, healthrecords::Diet);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].modifyId, QStringLiteral("5"));
    EXPECT_EQ(records[0].year, QStringLiteral("2016"));
    EXPECT_EQ(records[0].date, QStringLiteral("5月1日"));
    EXPECT_EQ(records[0].time, QStringLiteral("08:05"));
    // The reply uses the general key "remark", and the kind passed in decides which field receives
    // it: dietRemark here, sportRemark in the sport reply below.
    EXPECT_EQ(records[0].dietRemark, QStringLiteral("早餐未吃"));
    EXPECT_EQ(records[1].diet, QStringLiteral("3")) << "a number is kept as its text";
    EXPECT_TRUE(healthrecords::recordsFromReply(QJsonObject{}, healthrecords::Diet).isEmpty());

    const auto sport = healthrecords::recordsFromReply(QJsonArray{QJsonObject{{"createTime", "2016-05-01 08:05"}, {"remark", "跑步"}}},
                                                       healthrecords::Sport);
    ASSERT_EQ(sport.size(), 1);
    EXPECT_EQ(sport[0].sportRemark, QStringLiteral("跑步"));
    EXPECT_TRUE(sport[0].dietRemark.isEmpty());
}

TEST(HealthRecordReply, MedicationDays) {
    struct Case { QJsonValue sent; const char* kept; };
    // 1488643200000 milliseconds is 16:00 UTC on 4 March 2017, which is midnight on 5 March in
    // Shanghai. The expected 2017.3.5 therefore depends on converting in the app's time zone; in
    // UTC the day would be the 4th. Text and number forms must give the same day, while "0" and an
    // empty text stay as they came.
    for (const Case& c : std::vector<Case>{{"1488643200000", "2017.3.5"}, {1488643200000.0, "2017.3.5"}, {"0", "0"}, {"", ""}}) {
        const auto r = healthrecords::recordsFromReply(
            QJsonArray{QJsonObject{{"createTime", "2017-03-05 09:00"}, {"medStartTime", c.sent}}}, healthrecords::Medication);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].medStartTime, QLatin1String(c.kept));
    }
}

// The text a node's row shows: the year name, the day, or the record's time.
QString nodeTitle(const ViewNode* node) {
    if (!node) return {};
    if (node->type == 0) return node->nodeData.value<LEVEL0_Model>().name;
    if (node->type == 1) return healthrecords::dayOfNode(node).name;
    return healthrecords::recordOfNode(node).time;
}

QStringList shown(const std::vector<std::shared_ptr<ViewNode>>& display) {
    QStringList out;
    // Only record rows get "#" and their id, so that two records at the same time, such as 1 and 4
    // below, can be told apart.
    for (const auto& n : display) out << nodeTitle(n.get()) + (n->type == 2 ? "#" + healthrecords::recordOfNode(n.get()).modifyId : QString());
    return out;
}

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
// returns a record.
UserHealthModel rec(const char* id, const char* createTime) {
    UserHealthModel r;
    r.modifyId = QLatin1String(id);
    r.createTime = QLatin1String(createTime);
    EXPECT_TRUE(healthrecords::applyCreateTime(r));
    return r;
}

TEST(HealthRecordTree, GroupsInOrderOfFirstAppearance) {
    EXPECT_TRUE(healthrecords::buildTree({}).empty());
    // Record 4 shares its day with record 1 but comes after two other days, so it must join the
    // existing day node and not open a second one. The day 11月1日 also occurs in both years and
    // must become two nodes, one under each.
    const QList<UserHealthModel> records{rec("1", "2016-11-01 08:00"), rec("2", "2016-01-01 09:00"), rec("3", "2015-11-01 10:00"),
                                         rec("4", "2016-11-01 08:00"), rec("5", "2015-01-01 07:00")};
    const auto tree = healthrecords::buildTree(records);
    const auto display = ViewNode::flatten(tree);
    EXPECT_EQ(shown(display), (QStringList{"2016年", "11月1日", "08:00#1", "08:00#4", "1月1日", "09:00#2",
                                           "2015年", "11月1日", "10:00#3", "1月1日", "07:00#5"}));
    for (const auto& n : display) {
        EXPECT_TRUE(n->isExpanded);
        EXPECT_EQ(n->nodeLevel, n->type);
    }
    // Flipping a day hides its records; a record row flips nothing.
    EXPECT_EQ(ViewNode::toggleAt(tree, 1).size(), display.size() - 2);
    EXPECT_EQ(ViewNode::toggleAt(tree, 1).size(), display.size());
    EXPECT_EQ(ViewNode::toggleAt(tree, 2).size(), display.size());
}

TEST(HealthRecordImages, AddressesAreToldApartByScheme) {
    struct Case { const char* address; bool remote; };
    // Two of the local names begin with the letters "http" but have no "://", so comparing only
    // the first four letters would take them for remote. The scheme is matched in any letter case,
    // and ftp does not count as remote.
    for (const Case& c : std::vector<Case>{{"http://img.example/a.jpg", true}, {"https://img.example/a.jpg", true},
                                           {"HTTPS://img.example/a.jpg", true}, {"httpABC.jpg", false},
                                           {"http-1234.jpg", false}, {"ABC.jpg", false}, {"ftp://x/a.jpg", false}, {"", false}})
        EXPECT_EQ(healthrecords::isRemoteAddress(QLatin1String(c.address)), c.remote) << c.address;
}

TEST_F(RecordsTest, ImageTableKeepsOneRowPerIdAndLooksUpByTime) {
    const QString me = QStringLiteral("u-1");
    UserHealthModel a = rec("1", "2016-05-04 10:20");
    a.originalAddress = QStringLiteral("http://x/1.jpg");
    UserHealthModel b = a;
    b.originalAddress = QStringLiteral("http://x/1b.jpg");
    UserHealthModel c = rec("2", "2016-05-04 18:00");
    // Three records go in but a and b share id 1, so two rows remain and the later b wins; its
    // address is checked below.
    UserHealthModel::replaceCachedImageRows(me, {a, b, c});
    EXPECT_EQ(model::Store::rowCount<UserHealthModel>(), 2);
    const auto at1020 = UserHealthModel::getUserHealthImageListWithCreateTime(QStringLiteral("2016-05-04 10:20"), me);
    ASSERT_EQ(at1020.size(), 1);
    EXPECT_EQ(at1020[0].originalAddress, QStringLiteral("http://x/1b.jpg"));
    // The quotes are matched as plain text. If they became part of the query's condition, the rows
    // of this user would come back instead of none.
    EXPECT_TRUE(UserHealthModel::getUserHealthImageListWithCreateTime(QStringLiteral("x' OR '1'='1"), me).isEmpty());
}

// Image rows carry the user whose screen cached them: another user of the device, or nobody,
// finds none of them, and one user's new rows leave the other's in place.
TEST_F(RecordsTest, ImageRowsAreCachedPerUser) {
    const QString time = QStringLiteral("2016-05-04 10:20");
    UserHealthModel mine = rec("1", "2016-05-04 10:20");
    mine.originalAddress = QStringLiteral("http://x/mine.jpg");
    UserHealthModel theirs = rec("2", "2016-05-04 10:20");
    theirs.originalAddress = QStringLiteral("http://x/theirs.jpg");
    UserHealthModel::replaceCachedImageRows(QStringLiteral("u-1"), {mine});
    UserHealthModel::replaceCachedImageRows(QStringLiteral("u-2"), {theirs});
    UserHealthModel::replaceCachedImageRows(QString(), {theirs});   // nobody logged in: nothing cached
    struct Case { const char* user; const char* address; };
    for (const Case& c : {Case{"u-1", "http://x/mine.jpg"}, Case{"u-2", "http://x/theirs.jpg"}}) {
        const auto rows = UserHealthModel::getUserHealthImageListWithCreateTime(time, QString::fromLatin1(c.user));
        ASSERT_EQ(rows.size(), 1) << c.user;
        EXPECT_EQ(rows[0].originalAddress, QString::fromLatin1(c.address));
        EXPECT_EQ(rows[0].currentUserId, QString::fromLatin1(c.user));
    }
    // An empty user finds nothing, which also shows that the call made with an empty user left no
    // row behind under an empty id.
    EXPECT_TRUE(UserHealthModel::getUserHealthImageListWithCreateTime(time, QString()).isEmpty());
    EXPECT_TRUE(UserHealthModel::getUserHealthImageListWithCreateTime(time, QStringLiteral("u-3")).isEmpty());
    // An empty list still replaces: it removes this user's rows and leaves those of u-2.
    UserHealthModel::replaceCachedImageRows(QStringLiteral("u-1"), {});
    EXPECT_TRUE(UserHealthModel::getUserHealthImageListWithCreateTime(time, QStringLiteral("u-1")).isEmpty());
    EXPECT_EQ(UserHealthModel::getUserHealthImageListWithCreateTime(time, QStringLiteral("u-2")).size(), 1);
}

// ---- the sandbox -------------------------------------------------------------------------------

TEST_F(RecordsTest, SandboxSavesChangesAndDeletesPerKind) {
    logIn();
    ASSERT_TRUE(modify({{"scence", "8"}, {"sbp", "120"}, {"dbp", "80"}, {"createTime", "2016-05-01 08:05"}}));
    ASSERT_TRUE(modify({{"scence", "9"}, {"heartRate", "72"}, {"createTime", "2016-05-02 08:05"}}));
    EXPECT_FALSE(modify({{"scence", "8"}, {"sbp", "120"}, {"createTime", "2016-05-01 08:05"}})) << "a missing value is refused";
    EXPECT_FALSE(modify({{"scence", "8"}, {"sbp", "1"}, {"dbp", "1"}, {"createTime", "2016/05/01"}})) << "a bad time is refused";
    // query gives no value when the request is refused, so the optional is tested before its size
    // is read.
    auto bp = query(8);
    ASSERT_TRUE(bp && bp->size() == 1);
    EXPECT_EQ((*bp)[0].sbp, QStringLiteral("120"));
    const QString id = (*bp)[0].modifyId;
    EXPECT_EQ(query(14)->size(), 0) << "code 14 reads medication, never blood pressure";

    // The same code 8 with an id changes the stored record, so the count below stays at one;
    // without an id it would add a second.
    EXPECT_TRUE(modify({{"id", id}, {"scence", "8"}, {"sbp", "130"}, {"dbp", "85"}, {"createTime", "2016-05-01 09:00"}}));
    bp = query(8);
    ASSERT_EQ(bp->size(), 1);
    EXPECT_EQ((*bp)[0].sbp, QStringLiteral("130"));
    EXPECT_FALSE(modify({{"id", id}, {"scence", "15"}, {"heartRate", "72"}})) << "a heart-rate delete cannot remove a blood pressure";
    // This is the matching delete code, 8 plus 6, for the same id. The heart rate saved earlier
    // must survive it.
    EXPECT_TRUE(modify({{"id", id}, {"scence", "14"}, {"sbp", "130"}, {"dbp", "85"}, {"createTime", "2016-05-01 09:00"}}));
    EXPECT_TRUE(query(8)->isEmpty());
    EXPECT_EQ(query(9)->size(), 1);

    ASSERT_TRUE(modify({{"scence", "12"}, {"sleep", "好"}, {"sleepRemark", "早睡"}, {"createTime", "2016-03-05 08:30"}}));
    const auto sleep = query(12);
    ASSERT_EQ(sleep->size(), 1);
    EXPECT_EQ((*sleep)[0].sleepRemark, QStringLiteral("早睡"));
}

TEST_F(RecordsTest, SandboxKeepsMembersApartAndChecksAccess) {
    const DemoUser other = otherUser();
    logIn();
    ASSERT_TRUE(modify({{"scence", "9"}, {"heartRate", "70"}, {"createTime", "2016-05-01 08:00"}}));
    // The userId files the record under the member, although the logged-in account sends it. The
    // account's own list therefore still has one entry.
    ASSERT_TRUE(modify({{"scence", "9"}, {"heartRate", "90"}, {"createTime", "2016-05-01 09:00"}, {"userId", "m-7"}}));
    EXPECT_EQ(query(9)->size(), 1);
    const auto member = query(9, QStringLiteral("m-7"));
    ASSERT_EQ(member->size(), 1);
    EXPECT_EQ((*member)[0].heartRate, QStringLiteral("90"));
    // A record of one member cannot be changed or deleted as another's.
    const QString memberRecord = (*member)[0].modifyId;
    // With no userId the request speaks for the account itself, so an id that belongs to member
    // m-7 is refused even though the same account created it.
    EXPECT_FALSE(modify({{"id", memberRecord}, {"scence", "15"}, {"heartRate", "90"}}));
    EXPECT_EQ(query(9, QStringLiteral("m-7"))->size(), 1);

    // Another account's records need a link.
    EXPECT_FALSE(query(9, other.userId)) << "not linked";
    EXPECT_FALSE(modify({{"scence", "9"}, {"heartRate", "60"}, {"createTime", "2016-05-01 08:00"}, {"userId", other.userId}}));
    // The link is written straight into the sandbox database for the demo user, which opens access
    // to the other account's records.
    server().db().saveRecord(demoUser().userId, sandbox::kind::familyMember, QJsonObject{{"userId", other.userId}});
    // Only the presence of a value is checked: a refused query gives none, while a permitted one
    // gives a list even when it is empty.
    EXPECT_TRUE(query(9, other.userId));

    // The member's own account never sees what the family account keeps for it.
    useUser(other);
    EXPECT_TRUE(query(9)->isEmpty());
    // Knowing the record's id is not enough, not even for a different logged-in account.
    EXPECT_FALSE(modify({{"id", memberRecord}, {"scence", "15"}, {"heartRate", "90"}}));
}

} // namespace
