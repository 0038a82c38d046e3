// Log files, their upload on Wi-Fi, the hospital list and the departments.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"

#include "core/files/KQFileHelper.h"
#include "core/files/KQHospitalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <sys/stat.h>

namespace {

// Covers the log files and the cached hospital list, both of which do their work in the background
// against a sandbox server. A log entry is masked, appended to a file chosen by its name and, on
// Wi-Fi, uploaded; what was sent then leaves the file. The hospital manager parses a cache file
// that is filled from a server reply or from the bundled copy. Because files, the user and the
// managers are shared, tests wait for the queues to drain before they read a file or change state.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class LogFiles : public AppTest {
protected:
    // The base SetUp comes first because the sandbox server's address is needed for the switch.
    // Starting on mobile data keeps entries in their files until a test turns Wi-Fi on.
    void SetUp() override {
        AppTest::SetUp();
        platform::UserDefaults::standard().setValue("kIpSelectHttp", server().baseUrl());
        setReach(platform::Reachability::ReachableViaWWAN);
        // Storage credentials are a signed-in user's: logs go up within a session.
        testsupport::logInOnSession(demoUser());
    }
    // Pending log work is waited out first: an upload still running would otherwise see the
    // connection and the user change under it.
    void TearDown() override {
        ASSERT_TRUE(waitUntil([] { return KQFileHelper::pendingLogWork() == 0; }, 20000));
        setReach(platform::Reachability::Unknown);
        NimbUser::sharedInstance().clearNimbUser();
        AppTest::TearDown();
    }
    static void setReach(platform::Reachability::Status s) { platform::Reachability::shared().setStatusForTesting(s); }
    // Keeps only PUT requests below /oss/, in order of arrival, so other traffic to the sandbox is
    // not mistaken for a log upload.
    std::vector<sandbox::Request> puts() {
        std::vector<sandbox::Request> out;
        for (const auto& r : server().received()) if (r.method == "PUT" && r.path.startsWith("/oss/")) out.push_back(r);
        return out;
    }
};

TEST_F(LogFiles, NamesChooseFileAndType) {
    struct Case { const char* name; const char* file; int type; };
    // Names match exactly and with case: "RequestLog" has its own file and type 5, while
    // "requestlog", an unknown name and an empty one fall back to the general file with type 3.
    const Case cases[] = {
        {"ViewLoadLog", "viewLoadLog.txt", 4}, {"RequestLog", "requestLog.txt", 5}, {"ActionLoadLog", "actionLog.txt", 6},
        {"requestlog", "logFilePath.txt", 3}, {"推送解析错误", "logFilePath.txt", 3}, {"", "logFilePath.txt", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KQFileHelper::logFileNameForName(c.name), c.file) << c.name;
        EXPECT_EQ(KQFileHelper::logTypeForName(c.name), c.type) << c.name;
    }
}

TEST_F(LogFiles, EntriesGrowOffWiFiAndGoUpTogetherOnWiFi) {
    const QString path = KQFileHelper::logFilePath("requestLog.txt");
    KQFileHelper::saveLogWithName("RequestLog", "one");
    KQFileHelper::saveLogWithName("RequestLog", "two");
    // Entries are written on a queue, so the file may be read only after it has drained.
    KQFileHelper::waitForLogQueue();
    const QString text = readText(path);
    EXPECT_TRUE(text.startsWith("name: RequestLog  date:"));
    // An entry is a header line with name and UTC date, then "detail:", the text and a blank line.
    EXPECT_TRUE(text.contains(" +0000\ndetail:\none\n\n"));
    EXPECT_TRUE(puts().empty());

    setReach(platform::Reachability::ReachableViaWiFi);
    KQFileHelper::saveLogWithName("RequestLog", "three");
    // The file disappearing marks the end of a successful upload, so the requests are inspected
    // only after that.
    KS_TRY_VERIFY_TIMEOUT(!QFile::exists(path), 20000);
    const auto sent = puts();
    // One request carries the whole file: the two entries gathered on mobile data travel with the
    // third.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].path.contains("/kslog/ios_request_duration_log/"));
    const QString body = QString::fromUtf8(sent[0].body);
    EXPECT_TRUE(body.contains("one") && body.contains("two") && body.contains("three"));
}

// Signed out, the logs still go up, on the device's credentials: the general log to the
// not-logged-in folder, a summary to its own folder.
TEST_F(LogFiles, SignedOutTheyGoToTheSignedOutFolders) {
    // Undoes the sign-in made by SetUp.
    NimbUser::sharedInstance().clearNimbUser();
    const QString summary = KQFileHelper::logFilePath("requestLog.txt"), general = KQFileHelper::logFilePath("logFilePath.txt");
    setReach(platform::Reachability::ReachableViaWiFi);
    KQFileHelper::saveLogWithName("RequestLog", "timings");
    // The second entry waits for the first upload, which fixes the order: sent[0] is the summary
    // and sent[1] the general log.
    KS_TRY_VERIFY_TIMEOUT(puts().size() == 1, 20000);
    KQFileHelper::saveLogWithName("接口：x 返回值解析失败", "signed out");
    KS_TRY_VERIFY_TIMEOUT(puts().size() == 2, 20000);
    // The server sees a PUT before the client has handled its reply, so the files are checked for
    // removal only once no work is pending.
    ASSERT_TRUE(waitUntil([] { return KQFileHelper::pendingLogWork() == 0; }, 20000));
    EXPECT_FALSE(QFile::exists(summary));
    EXPECT_FALSE(QFile::exists(general));
    const auto sent = puts();
    EXPECT_TRUE(sent[0].path.contains("/kslog/ios_request_duration_log/")) << sent[0].path.toStdString();
    EXPECT_TRUE(sent[1].path.contains("/kslog/iosnotlogin/")) << sent[1].path.toStdString();
    EXPECT_TRUE(QString::fromUtf8(sent[1].body).contains("signed out"));
}

TEST_F(LogFiles, LinesAppendedDuringTheUploadStay) {
    const QString path = KQFileHelper::logFilePath("logFilePath.txt");
    // The handler writes before it answers 200, so the line is certain to land after the file was
    // read for sending and before the success is handled.
    server().script("PUT /oss/*", [path](const sandbox::Request&, sandbox::Context&) {
        QFile f(path);   // another entry lands while the upload is on its way
        if (f.open(QIODevice::Append)) f.write("late entry\n");
        return sandbox::Reply::raw({}, 200);
    });
    setReach(platform::Reachability::ReachableViaWiFi);
    KQFileHelper::saveLogWithName("接口：x 返回值解析失败", "first");
    KS_TRY_VERIFY_TIMEOUT(!puts().empty(), 20000);
    // Only the part that was sent is taken off the front. Deleting the whole file on success would
    // lose the late line.
    KS_TRY_VERIFY_TIMEOUT(readText(path) == "late entry\n", 20000);
}

TEST_F(LogFiles, FailedUploadKeepsTheFileAndSecretsAreMasked) {
    const QString path = KQFileHelper::logFilePath("logFilePath.txt");
    server().script("PUT /oss/*", sandbox::Reply::raw("denied", 403));
    setReach(platform::Reachability::ReachableViaWiFi);
    KQFileHelper::saveLogWithName("接口：login 返回值解析失败",
        R"(返回值：{"accessToken":"abc123","refreshToken":"r-9","password":"p@ss","userId":"7"} url?sign=deadbeef&x=1)");
    KS_TRY_VERIFY_TIMEOUT(!puts().empty(), 20000);
    // The refused reply has to be handled before the file is read, or its survival would prove
    // nothing.
    ASSERT_TRUE(waitUntil([] { return KQFileHelper::pendingLogWork() == 0; }, 20000));
    const QString text = readText(path);
    // Masking is by key: an ordinary field such as userId stays readable, while tokens, the
    // password and the sign parameter of a URL are replaced.
    EXPECT_TRUE(text.contains("\"userId\":\"7\""));
    for (const char* secret : {"abc123", "r-9", "p@ss", "deadbeef"}) EXPECT_FALSE(text.contains(secret)) << secret;
    EXPECT_TRUE(text.contains("\"accessToken\":\"***\""));
}

TEST_F(LogFiles, EntriesAppendAndTheFileKeepsItsNewestPart) {
    const QString path = KQFileHelper::logFilePath("requestLog.txt");
    KQFileHelper::saveLogWithName("RequestLog", "first");
    KQFileHelper::waitForLogQueue();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    KQFileHelper::saveLogWithName("RequestLog", "second");
    KQFileHelper::waitForLogQueue();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The inode identifies the file itself; writing a new file and renaming it over the old one
    // would change the number.
    EXPECT_EQ(before.st_ino, after.st_ino) << "an entry is appended, the file is not rewritten";
    EXPECT_TRUE(readText(path).endsWith("detail:\nsecond\n\n"));

    const QString filler(4000, QLatin1Char('f'));
    // 400 entries of over 4,000 characters make at least 1.6 million bytes, meant to pass the size
    // limit so that the oldest entries have to go.
    for (int i = 0; i < 400; ++i) KQFileHelper::saveLogWithName("RequestLog", QStringLiteral("entry %1 ").arg(i) + filler);
    KQFileHelper::saveLogWithName("RequestLog", "newest");
    KQFileHelper::waitForLogQueue();
    EXPECT_LE(QFileInfo(path).size(), KQFileHelper::kMaxLogFileBytes);
    const QString text = readText(path);
    // Trimming must not leave half an entry at the top, so the kept part begins with a header
    // line.
    EXPECT_TRUE(text.startsWith("name: RequestLog  date:")) << "the newest part starts at an entry";
    EXPECT_TRUE(text.endsWith("detail:\nnewest\n\n"));
    EXPECT_TRUE(text.contains("entry 399 "));
    // The first entry being gone proves that trimming took place; the size check alone would also
    // pass on a file that never reached the limit.
    EXPECT_FALSE(text.contains("detail:\nfirst\n"));
}

TEST(LogMasking, PersonalFieldsAndSecretsAreMaskedWhereverTheyStand) {
    struct Case { const char* in; const char* out; };
    // Keys are masked in JSON at any depth, in query strings and in "key: value" text. A bare
    // number becomes a quoted "***", so the JSON stays valid. Keys are not matched by a mere
    // "name" inside them: hospitalName and actionName stay. A value cut off before its closing
    // quote is masked as well, and the quote is added.
    const Case cases[] = {
        {R"({"mobile":"13800138000","name":"张三","userId":"7"})", R"({"mobile":"***","name":"***","userId":"7"})"},
        {R"({"realName":"李四","birthday":"1990-01-02","sex":1,"hospitalName":"协和","actionName":"Login"})",
         R"({"realName":"***","birthday":"***","sex":"***","hospitalName":"协和","actionName":"Login"})"},
        {R"({"patient":{"birthDate":"1990-01-02","idCard":"110101199001021234","homeAddress":"北京"}})",
         R"({"patient":{"birthDate":"***","idCard":"***","homeAddress":"***"}})"},
        {"phone=13800138000&idCard=110101199001021234&page=2", "phone=***&idCard=***&page=2"},
        {"birthDate: 1990-01-02, address: 北京", "birthDate: ***, address: ***"},
        {R"({"accessToken":"abc","userMobile":"138001)", R"({"accessToken":"***","userMobile":"***")"},   // cut off by an excerpt
    };
    for (const Case& c : cases) EXPECT_EQ(KQFileHelper::redact(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(LogMasking, ExcerptsAreBoundedAndSayHowLongTheTextWas) {
    EXPECT_EQ(KQFileHelper::logExcerpt("short"), "short");
    // A text of exactly the limit comes back unchanged; only a longer one is cut and gets the
    // ellipsis and its full length.
    const QString exact(KQFileHelper::kLogExcerptChars, QLatin1Char('a'));
    EXPECT_EQ(KQFileHelper::logExcerpt(exact), exact);
    const QString cut = KQFileHelper::logExcerpt(QString(5000, QLatin1Char('a')));
    EXPECT_TRUE(cut.startsWith(QString(KQFileHelper::kLogExcerptChars, QLatin1Char('a')) + QStringLiteral("…")));
    EXPECT_TRUE(cut.contains("5000"));
    // Never half of a character outside the basic plane.
    const QString emoji = QString(KQFileHelper::kLogExcerptChars - 1, QLatin1Char('a')) + QString::fromUtf8("😀😀");
    // An emoji takes two UTF-16 units. The limit falls between the halves of the first one, so the
    // excerpt ends one unit early, after the letters.
    EXPECT_TRUE(KQFileHelper::logExcerpt(emoji).startsWith(QString(KQFileHelper::kLogExcerptChars - 1, QLatin1Char('a')) + QStringLiteral("…")));
}

TEST_F(LogFiles, UploadLogFileWithoutAFileSendsNothing) {
    setReach(platform::Reachability::ReachableViaWiFi);
    KQFileHelper::uploadLogFile();
    ASSERT_TRUE(waitUntil([] { return KQFileHelper::pendingLogWork() == 0; }));
    // Turns the event loop a little longer, so that a request sent late would still be seen.
    runEventLoop(20);
    EXPECT_TRUE(puts().empty());
}

class HospitalList : public AppTest {};

TEST_F(HospitalList, ProvincesCitiesAndHospitals) {
    // The manager is one shared object, so a list loaded by an earlier test may still be in
    // memory.
    auto& m = KQHospitalManager::sharedInstance();
    // The manager's own first load may have copied the list already: start without the file.
    platform::dispatch::waitForBackground();
    QFile::remove(KQFileHelper::hospitalCachePath());
    // A load without a cache file starts the copy of the bundled list; let it land first.
    m.handleMemoryWarning();
    // The read does not wait for the bundled copy: it answers nothing now, and version 3 appears
    // once the copy has landed.
    EXPECT_FALSE(m.provinceHospitalList().has_value());
    KS_TRY_VERIFY(m.hospitalVersion() == 3);

    // Province A stands here twice and B once, and the last hospital list holds a stray 5; the
    // checks below rely on these oddities.
    KQFileHelper::cacheProvinceHospitalList(QString::fromUtf8(R"({"result":"1","data":{"version":7,"hospitalListDTO":[
        {"province":"A","city":"x","hospitalDTOList":[{"id":1,"level":"3","name":"H1"}]},
        {"province":"B","city":"y","hospitalDTOList":[]},
        {"province":"A","city":"z","hospitalDTOList":[{"id":"2","name":"H2"},5]}]}})"));
    KS_TRY_VERIFY(m.hospitalVersion() == 7);
    // A copy of the bundled list that lands after the server's list leaves the newer list alone.
    KQFileHelper::loadLocalHospital();
    platform::dispatch::waitForBackground();
    EXPECT_EQ(m.hospitalVersion(), 7);
    // Drops the list held in memory, so the queries below have to be answered from the cache file.
    m.handleMemoryWarning();

    Spy<std::optional<QStringList>> provinces, cities;
    Spy<std::optional<QList<HospitalModel>>> hospitals, none;
    m.getProvinceListWithCompeletionBlock(provinces.callback());
    m.cityList("A", cities.callback());
    m.hospitalList("z", hospitals.callback());
    m.hospitalList("nowhere", none.callback());
    ASSERT_TRUE(provinces.wait() && cities.wait() && hospitals.wait() && none.wait());
    // A province comes once, in the order of its first appearance, though A has two entries.
    EXPECT_EQ(std::get<0>(provinces.last()).value(), (QStringList{"A", "B"}));
    // The cities of A are gathered from both of its entries, the first and the third.
    EXPECT_EQ(std::get<0>(cities.last()).value(), (QStringList{"x", "z"}));
    const auto h = std::get<0>(hospitals.last()).value();
    // The 5 in the list of city z is not an object and is skipped, which leaves H2 alone.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].hospitalId, "2");
    // An unknown city gives no value at all, which a caller can tell from a city with an empty
    // list.
    EXPECT_FALSE(std::get<0>(none.last()).has_value());
}

TEST_F(HospitalList, BadCacheFileAnswersNothingAndResourcesLoad) {
    auto& m = KQHospitalManager::sharedInstance();
    // The file is written directly here, so its folder must exist first.
    QDir().mkpath(platform::paths::documents());
    QFile f(KQFileHelper::hospitalCachePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"result":"0","message":"列表已过期"})");
    f.close();
    m.handleMemoryWarning();
    EXPECT_FALSE(m.provinceHospitalList().has_value());
    // A reply whose result is "0" holds no list, and -1 stands for having none.
    EXPECT_EQ(m.hospitalVersion(), -1);

    // The bundled list copies into the cache and parses.
    QFile::remove(KQFileHelper::hospitalCachePath());
    KQFileHelper::loadLocalHospital();
    KS_TRY_VERIFY(m.hospitalVersion() > 0);
    const auto list = m.provinceHospitalList();
    ASSERT_TRUE(list.has_value());
    EXPECT_FALSE(list->isEmpty());
    EXPECT_FALSE(list->front().hospitalDTOList.isEmpty());

    // The list is derived data written without a sync: one a power cut left cut short or empty
    // reads as missing and is copied again.
    for (const QByteArray& damaged : {QByteArray(R"({"result":"1","data":{"versi)"), QByteArray()}) {
        QFile cut(KQFileHelper::hospitalCachePath());
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(damaged);
        // Closing flushes the bytes, so the manager reads the damaged file as intended.
        cut.close();
        m.handleMemoryWarning();
        EXPECT_FALSE(m.provinceHospitalList().has_value());
        KS_TRY_VERIFY(m.hospitalVersion() > 0);
        // Forgetting the list once more forces a read from disk, which shows that the cache file
        // itself was repaired and not just the copy in memory.
        m.handleMemoryWarning();
        EXPECT_TRUE(m.provinceHospitalList().has_value());
    }

    const QStringList departments = KQFileHelper::getDepartments();
    EXPECT_FALSE(departments.isEmpty());
    EXPECT_EQ(departments.front(), "呼吸内科");
}

} // namespace
