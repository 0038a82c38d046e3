// The doctor and team records: parsing, the per-user cache of doctor lists, the service lookup
// and the age rules of the plans.
#include "doctor_fixture.h"

#include "doctor/DoctorTeamViews.h"

namespace {

// Checks the doctor and team records without a screen or a server reply. JSON is parsed into
// Doctor and DoctorTeamModel values, and lists of doctors are saved and read back by store type.
// The user id held in the shared NimbUser decides whose rows a cache call sees, so switching it
// switches the cache. Saving runs in the background, so a read that follows a save must first wait
// for that work to finish. The service lookup and the age rules are plain functions and are
// checked through small tables of cases.
class DoctorRecordsTest : public DoctorTest {
protected:
    static Doctor named(const QString& id, const QString& name) { return Doctor::initWithDoctorId(id, name); }
    void asUser(const QString& id) { NimbUser::sharedInstance().setUserId(id); }
};

TEST_F(DoctorRecordsTest, ParseKeepsDrLabelOverDoctorLabelAndMapsEvaluations) {
    // hasList tells a missing or malformed list from an empty one: both give 0 evaluations, but
    // just the empty array sets hasEvaluations.
    struct Case { QJsonObject dict; QString drLabel; bool hasList; int evaluations; };
    const QJsonObject eval{{"nameOrMobile", "张三"}, {"content", "好医生"}, {"evaluationLevel", 1}};
    const std::vector<Case> cases{
        {{{"drLabel", "哮喘 鼻炎"}, {"doctorLabel", "别的"}}, "哮喘 鼻炎", false, 0},
        {{{"doctorLabel", "儿童哮喘"}}, "儿童哮喘", false, 0},
        {{{"evaluations", QJsonArray{}}}, "", true, 0},
        {{{"evaluations", QJsonArray{eval, 3, eval}}}, "", true, 2},   // a non-object element is skipped
        {{{"evaluations", "not a list"}, {"drType", "oops"}}, "", false, 0},
    };
    for (const Case& c : cases) {
        const Doctor d = Doctor::ParseWithDict(c.dict);
        EXPECT_EQ(d.drLabel, c.drLabel);
        EXPECT_EQ(d.hasEvaluations, c.hasList);
        ASSERT_EQ(d.evaluations.size(), c.evaluations);
        // front() is undefined on an empty list, so the contents are read just for the case that
        // expects 2 evaluations.
        if (c.evaluations) {
            EXPECT_EQ(d.evaluations.front().nameOrMobile, "张三");
            EXPECT_EQ(d.evaluations.front().evaluationLevel, 1);
        }
        // Holds for the text "oops" as well as for the cases without a drType: what is not a
        // number ends as 0.
        EXPECT_EQ(d.drType, 0);
    }
}

// The list parser falls back to "name" when "doctorName" is absent; with both present, as for
// doctor 2, "doctorName" wins. The plain string at the end is dropped, so three elements give two
// doctors.
TEST_F(DoctorRecordsTest, ParseArrayTakesNameOnlyWhenDoctorNameIsMissing) {
    const QJsonArray list{QJsonObject{{"doctorId", "1"}, {"name", "李明"}},
                          QJsonObject{{"doctorId", "2"}, {"name", "别名"}, {"doctorName", "王芳"}},
                          "skipped"};
    const QList<Doctor> doctors = Doctor::ParseDoctorsWithArray(list);
    ASSERT_EQ(doctors.size(), 2);
    EXPECT_EQ(doctors[0].doctorName, "李明");
    EXPECT_EQ(doctors[1].doctorName, "王芳");
    EXPECT_TRUE(Doctor::ParseDoctorsWithArray({}).isEmpty());
}

TEST_F(DoctorRecordsTest, CacheIsPerUserAndStoreTypeAndKeepsListsInOrder) {
    asUser("u1");
    Doctor a = named("1", "李明");
    // The second price has no "price" key. Reading class 12 back later shows that the nested
    // objects survive storage in their order.
    a.doctorMainServicePrices = {QJsonObject{{"serviceClass", 0}, {"price", 30}}, QJsonObject{{"serviceClass", 12}}};
    a.evaluations = {DoctorEvalute{QString(), "1", "张三", "2026-01-01", "好", 0, QString()}};
    Doctor::saveDoctorList({a, named("2", "王芳")}, DoctorStoreType::kChoicePage);
    Doctor::saveDoctorList({named("1", "李明")}, DoctorStoreType::kConsulted);
    Doctor::saveDoctorList({}, DoctorStoreType::kRecommended);
    // The reads below would race with the three saves without this wait.
    platform::dispatch::waitForBackground();

    const auto found = Doctor::cachedDoctorWithId("1", DoctorStoreType::kChoicePage);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->doctorStoreType, DoctorStoreType::kChoicePage);
    EXPECT_EQ(found->currentUserId, "u1");
    ASSERT_EQ(found->doctorMainServicePrices.size(), 2);
    EXPECT_EQ(found->doctorMainServicePrices[1].value("serviceClass").toInt(), 12);
    ASSERT_EQ(found->evaluations.size(), 1);
    EXPECT_EQ(found->evaluations[0].nameOrMobile, "张三");
    // Doctor 2 was saved for the choice page alone, so the same id under another store type finds
    // nothing.
    EXPECT_FALSE(Doctor::cachedDoctorWithId("2", DoctorStoreType::kConsulted));
    EXPECT_FALSE(Doctor::cachedDoctorWithId(QString(), DoctorStoreType::kChoicePage));
    EXPECT_TRUE(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kRecommended).isEmpty());
    const auto list = Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kChoicePage);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].doctorId, "1");
    EXPECT_EQ(list[1].doctorId, "2");

    // Another user of the device sees none of it.
    asUser("u2");
    EXPECT_FALSE(Doctor::cachedDoctorWithId("1", DoctorStoreType::kChoicePage));
    Doctor::deleteCachedDataWithDoctorType(DoctorStoreType::kChoicePage);   // only u2's rows
    asUser("u1");
    EXPECT_EQ(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kChoicePage).size(), 2);

    // Deleting one doctor of one type leaves the other doctors and types.
    Doctor::deleteCachedDataWithDoctorId("1", DoctorStoreType::kChoicePage);
    EXPECT_FALSE(Doctor::cachedDoctorWithId("1", DoctorStoreType::kChoicePage));
    EXPECT_TRUE(Doctor::cachedDoctorWithId("2", DoctorStoreType::kChoicePage));
    EXPECT_TRUE(Doctor::cachedDoctorWithId("1", DoctorStoreType::kConsulted));

    // Saving without deleting first stores the doctor twice.
    Doctor::saveDoctorList({named("2", "王芳")}, DoctorStoreType::kChoicePage);
    platform::dispatch::waitForBackground();
    // The delete above left doctor 2 alone; the second save adds another row for it, 1 + 1 = 2.
    EXPECT_EQ(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kChoicePage).size(), 2);
}

TEST_F(DoctorRecordsTest, ServiceLookupReadsTheClassFromNumbersAndText) {
    const QList<QJsonObject> services{QJsonObject{{"price", 1}},   // no class: never matches class 0
                                      QJsonObject{{"serviceClass", "11"}, {"price", 2}},
                                      QJsonObject{{"serviceClass", 0}, {"price", 3}}};
    // The class is the text "11" in the list and the number 11 in the call, and they still match.
    EXPECT_EQ(doctorservice::serviceWithClass(11, services)->value("price").toInt(), 2);
    // Price 3 and not 1 shows that the entry without a class was passed over, though a missing
    // value would also convert to 0.
    EXPECT_EQ(doctorservice::serviceWithClass(0, services)->value("price").toInt(), 3);
    EXPECT_FALSE(doctorservice::serviceWithClass(12, services));
    EXPECT_FALSE(doctorservice::serviceWithClass(0, {}));
}

TEST_F(DoctorRecordsTest, AgeRulesOfDoctorAndTeamPlans) {
    // Type 1 sells up to age 14 and type 0 from 15 on, so the cases sit on both sides of that
    // limit.
    struct Case { qint64 age; qint64 type; bool doctorPlan; bool teamPlan; };
    const std::vector<Case> cases{
        {0, 1, true, true},    // logged out: age 0 counts as a child
        {14, 1, true, true},
        {14, 0, false, false},
        {15, 0, true, true},
        {15, 1, false, false},
        {30, 2, false, true},  // a doctor of another type fails for everybody; a team of another type sells to all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doctorservice::ageAllowsDoctorPlan(c.age, c.type), c.doctorPlan) << c.age << " " << c.type;
        // The two functions take their arguments in opposite order: age then type above, type then
        // age here. Both are integers, so a swap would still compile.
        EXPECT_EQ(DoctorTeamInquiryServiceView::canPurchase(c.type, c.age), c.teamPlan) << c.age << " " << c.type;
    }
}

TEST_F(DoctorRecordsTest, TeamParseJoinsServicesAndBuildsMembers) {
    const DoctorTeamModel t = DoctorTeamModel::ParseWithDict(QJsonObject{
        {"id", "t9"}, {"name", "哮喘团队"}, {"provideServices", QJsonArray{"在线咨询", "康复计划"}},
        {"members", QJsonArray{QJsonObject{{"doctorId", "1"}, {"name", "李明"}}}}, {"fansCount", 12}});
    EXPECT_EQ(t.teamId, "t9");
    // The service names are joined with no separator between them.
    EXPECT_EQ(t.provideServiceString, "在线咨询康复计划");
    ASSERT_EQ(t.members.size(), 1);
    EXPECT_EQ(t.members[0].doctorName, "李明");
    EXPECT_EQ(t.fansCount.toInt(), 12);
    const DoctorTeamModel empty = DoctorTeamModel::ParseWithDict(QJsonObject{{"mainServicePrices", "not a list"}});
    // Without provideServices the text is a fixed word instead of an empty string.
    EXPECT_EQ(empty.provideServiceString, "无");
    EXPECT_TRUE(empty.members.isEmpty());
    EXPECT_TRUE(empty.mainServicePrices.isEmpty());
}

} // namespace
