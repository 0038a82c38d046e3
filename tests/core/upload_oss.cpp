// Object keys, image addresses and uploads against the sandbox's object storage.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"

#include "core/session/NimbUser.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/Window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageAuthenticationCode>
#include <atomic>
#include <thread>

namespace {

// Checks how object keys and sized image addresses are built, then runs uploads against the
// sandbox server. An upload asks the server for temporary credentials, sends a signed PUT to the
// object storage and reports through one of two callbacks. Those callbacks fill an Outcome, and
// the test waits on its done flag before reading the rest. The user session, the window size, the
// reachability status and the image base address are shared state, so the fixture sets them around
// each test. Tests that upload call pointAtSandbox() first.
class OssUpload : public AppTest {
protected:
    // Clears a base address left by an earlier test and fixes the two inputs of the image
    // suffixes: a width of 375 gives 125 for thumbnails, and WiFi gives quality 100.
    void SetUp() override {
        AppTest::SetUp();
        KQOssHelper::setImageBaseUrl(QString());
        platform::Window::shared()->setSize(QSize(375, 667));
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    }
    // Tests here sign users in, set odd user ids, resize the window and go offline. All of that
    // outlives the test object, so it is undone before the base teardown.
    void TearDown() override {
        NimbUser::sharedInstance().clearNimbUser();
        platform::Window::shared()->setSize(QSize(375, 667));
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::Unknown);
        AppTest::TearDown();
    }
    void pointAtSandbox() { platform::UserDefaults::standard().setValue("kIpSelectHttp", server().baseUrl()); }
    // The callbacks run off the main thread, so the flags are atomic. The strings are plain and
    // may be read only after done is seen true.
    struct Outcome {
        std::atomic<bool> done{false};
        std::atomic<bool> onMain{false};
        QString url, error;
    };
    // Both callbacks store done last, which publishes url and error to the waiting thread. They
    // capture the Outcome by reference, so it must stay alive until one of them has run.
    void upload(const QByteArray& data, int type, Outcome& o) {
        KQOssHelper::sharedInstance().uploadData(data, type,
            [&o](const QString& url) { o.onMain = platform::dispatch::isMainThread(); o.url = url; o.done = true; },
            [&o](const QString& e) { o.onMain = platform::dispatch::isMainThread(); o.error = e; o.done = true; });
    }
    // Encodes a plain red picture in memory, so that tests handle genuine JPEG bytes without a
    // file on disk.
    static QByteArray jpeg(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG");
        return b;
    }
};

TEST_F(OssUpload, ObjectKeysByTypeAndUser) {
    useFixedClock(QDateTime(QDate(2016, 3, 5), QTime(23, 30), QTimeZone("Asia/Shanghai")));
    // The clock is fixed, so this value equals the one that objectKeyForType reads for itself
    // later; with a running clock the names could differ by a millisecond.
    const QString ms = QString::number(platform::Clock::millisecondsSince1970());
    EXPECT_EQ(KQOssHelper::objectKeyForType(0), "userunmodifieddata/" + ms + ".jpg");
    EXPECT_EQ(KQOssHelper::objectKeyForType(3), "kslog/iosnotlogin/2016-03-05.txt");
    EXPECT_EQ(KQOssHelper::objectKeyForType(4), "kslog/ios_view_load_log/沐家端" + ms + ".txt");
    EXPECT_EQ(KQOssHelper::objectKeyForType(5), "kslog/ios_request_duration_log/沐家端" + ms + ".txt");
    EXPECT_EQ(KQOssHelper::objectKeyForType(6), "kslog/ios_action_log/沐家端" + ms + ".txt");
    // A type without a rule gives an empty key instead of a default folder.
    EXPECT_TRUE(KQOssHelper::objectKeyForType(7).isEmpty());

    // With a user set, types 0 and 3 move from the shared folders to the user's own. Media names
    // carry the milliseconds, but the type 3 name has only the day, so uploads by one user on the
    // same day share a key.
    NimbUser::sharedInstance().setUserId("u42");
    EXPECT_EQ(KQOssHelper::objectKeyForType(0), "userdata/u42/images/20160305/" + ms + ".jpg");
    EXPECT_EQ(KQOssHelper::objectKeyForType(1), "userdata/u42/voices/20160305/" + ms + ".amr");
    EXPECT_EQ(KQOssHelper::objectKeyForType(2), "userdata/u42/videos/20160305/" + ms + ".mp4");
    EXPECT_EQ(KQOssHelper::objectKeyForType(3), "kslog/ios/u42/2016-03-05.txt");

    // A user id from the server that would leave its folder gives no key.
    for (const char* bad : {"../other", "a/b", "..", "x\\y"}) {
        NimbUser::sharedInstance().setUserId(bad);
        // Types 0 and 3 put the id into different paths, so both are checked. An id such as "a/b"
        // would otherwise add a folder level of its own.
        EXPECT_TRUE(KQOssHelper::objectKeyForType(0).isEmpty()) << bad;
        EXPECT_TRUE(KQOssHelper::objectKeyForType(3).isEmpty()) << bad;
    }
}

TEST_F(OssUpload, ImageAddressSuffixes) {
    KQOssHelper::setImageBaseUrl("http://img.example.test/");
    const QString a = "http://img.example.test/userdata/u/images/1.jpg";
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWWAN);
    // The width is a third of the window for thumbnails (375 / 3 = 125) and half of it for chat
    // (187.5 cut to 187). The round form adds half the thumbnail width, 62.5 cut to 62. Quality is
    // 80 on mobile data and 100 on WiFi.
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a + "@125w_80p");
    EXPECT_EQ(KQOssHelper::getRoundImageUrl(a), a + "@125w_125h_80p_1e_1c_62-2ci.png");
    EXPECT_EQ(KQOssHelper::getChatThumbnilUrl(a), a + "@187w_80p");
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a + "@125w_100p");
    // An address that already has an @ suffix is returned as it is, so applying a style twice does
    // no harm.
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a + "@1w_1p"), a + "@1w_1p");
    EXPECT_EQ(KQOssHelper::getRoundImageUrl(a + "@x"), a + "@x");
    // Outside the base address the two differ: the thumbnail leaves the address alone, while the
    // round form still adds its suffix.
    EXPECT_EQ(KQOssHelper::getThumbnilUrl("http://other.test/p.jpg"), "http://other.test/p.jpg");
    EXPECT_EQ(KQOssHelper::getRoundImageUrl("http://other.test/p.jpg"), "http://other.test/p.jpg@125w_125h_100p_1e_1c_62-2ci.png");
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(""), "");

    // The width is the window's own (--size 414x736), also when asked off the main thread.
    platform::Window::shared()->setSize(QSize(414, 736));
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a + "@138w_100p");
    EXPECT_EQ(KQOssHelper::getRoundImageUrl(a), a + "@138w_138h_100p_1e_1c_69-2ci.png");
    QString fromWorker;
    // join() finishes the worker before fromWorker is read, so the plain string needs no lock.
    std::thread([&] { fromWorker = KQOssHelper::getChatThumbnilUrl(a); }).join();
    EXPECT_EQ(fromWorker, a + "@207w_100p");
    // Back to 375, so the offline checks expect 125 again and the cache key stored there matches
    // the one looked up.
    platform::Window::shared()->setSize(QSize(375, 667));

    // Offline: the cached variant wins; with nothing cached the f 100 style.
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::NotReachable);
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a + "@125w_100p");
    KQImageCache::sharedImageCache().storeImage(QImage(), jpeg(4, 4), a + "@125w_100p");
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a + "@125w_100p");
    // This is the check that shows the cache at work: the thumbnail address was the same before
    // anything was stored, but the round form now returns the cached thumbnail variant without its
    // own suffix.
    EXPECT_EQ(KQOssHelper::getRoundImageUrl(a), a + "@125w_100p");
    // The address itself cached: returned unchanged whatever the status.
    KQImageCache::sharedImageCache().storeImage(QImage(), jpeg(4, 4), a);
    EXPECT_EQ(KQOssHelper::getThumbnilUrl(a), a);
}

TEST_F(OssUpload, ImageUploadIsSignedStoredAndCached) {
    pointAtSandbox();
    const DemoUser u = demoUser();
    // The session must exist before the upload, because it supplies both the user folder in the
    // key and the token on the credentials request.
    testsupport::logInOnSession(u);
    const QByteArray bytes = jpeg(8, 6);
    Outcome o;
    upload(bytes, 0, o);
    KS_TRY_VERIFY_TIMEOUT(o.done.load(), 20000);
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_FALSE(o.onMain);
    const QString prefix = server().baseUrl() + "/oss/kestova/userdata/" + u.userId + "/images/";
    EXPECT_TRUE(o.url.startsWith(prefix)) << o.url.toStdString();
    EXPECT_TRUE(o.url.endsWith(".jpg"));
    // A picture is put into the disk cache under its final public address. A voice note is not, as
    // VoiceUploadAndFailures checks.
    EXPECT_TRUE(KQImageCache::sharedImageCache().diskImageExistsWithKey(o.url));

    // The token request carried the version and the session's token (credentials are the user's);
    // the PUT went to the storage's own origin, signed with the credentials.
    const auto tokens = server().received("GET /ks-api/aliyun_oss/osstoken");
    ASSERT_FALSE(tokens.empty());
    EXPECT_FALSE(tokens.back().header("version").isEmpty());
    EXPECT_EQ(tokens.back().header("accessToken"), u.accessToken);
    std::vector<sandbox::Request> puts;
    // The server also logs the credentials request, so only PUTs below /oss/ are kept. Exactly one
    // means the object was sent once, without a repeat.
    for (const auto& r : server().received()) if (r.method == "PUT" && r.path.startsWith("/oss/")) puts.push_back(r);
    ASSERT_EQ(puts.size(), 1u);
    const sandbox::Request& put = puts[0];
    EXPECT_TRUE(put.objectOrigin);
    EXPECT_EQ(put.body, bytes);
    // The content type is one of the signed lines, so the header has to carry the same text that
    // went into the signature.
    EXPECT_EQ(put.header("content-type"), "images");
    EXPECT_FALSE(put.header("x-oss-security-token").isEmpty());
    EXPECT_TRUE(put.header("authorization").startsWith("OSS STS."));
    EXPECT_EQ(put.path, "/oss/kestova/" + o.url.mid(server().baseUrl().size() + QString("/oss/kestova/").size()));

    // The stored object is served back at its public address.
    QFile stored(QDir(server().dataDir()).filePath("oss/kestova/" + o.url.mid((server().baseUrl() + "/oss/kestova/").size())));
    // What follows the bucket in the public address is the object key, and the same key names the
    // file below the server's data folder.
    EXPECT_TRUE(stored.exists());
}

TEST_F(OssUpload, SignatureMatchesTheStringToSign) {
    const QString auth = KQOssHelper::authorization("AK", "secret", "txt", "Sat, 05 Mar 2016 15:30:00 GMT", "TOKEN",
                                                    "kestova", "kslog/a.txt", "MD5==");
    // The expected value is built apart from the helper: an HMAC-SHA1 in Base64 over the verb,
    // MD5, type, date, token header and /bucket/key, one per line with no newline at the end.
    // Swapping two lines or adding a newline gives a different signature.
    const QByteArray expected = QMessageAuthenticationCode::hash(
        "PUT\nMD5==\ntxt\nSat, 05 Mar 2016 15:30:00 GMT\nx-oss-security-token:TOKEN\n/kestova/kslog/a.txt", "secret",
        QCryptographicHash::Sha1).toBase64();
    EXPECT_EQ(auth, "OSS AK:" + QString::fromLatin1(expected));
}

// Signed out, what a signed-out device uploads still goes: the day's log under "iosnotlogin", a
// start-up summary and a picture, on the device's credentials (the token request carries no session).
TEST_F(OssUpload, SignedOutLogsAndPicturesAreUploaded) {
    pointAtSandbox();
    NimbUser::sharedInstance().clearNimbUser();
    struct Case { int type; QByteArray data; const char* prefix; };
    const Case cases[] = {
        {3, "log of the day", "kslog/iosnotlogin/"},
        {5, "request timings", "kslog/ios_request_duration_log/"},
        {0, jpeg(8, 8), "userunmodifieddata/"},
    };
    for (const Case& c : cases) {
        // A fresh Outcome for each case, since a done flag left true by the last one would end the
        // wait at once.
        Outcome o;
        upload(c.data, c.type, o);
        KS_TRY_VERIFY_TIMEOUT(o.done.load(), 20000);
        EXPECT_TRUE(o.error.isEmpty()) << c.prefix << ": " << o.error.toStdString();
        const QString base = KQOssHelper::imageBaseUrl();
        ASSERT_TRUE(o.url.startsWith(base + c.prefix)) << o.url.toStdString();
        // Cutting the base address off the URL leaves the object key, which leads to the stored
        // file whose bytes must equal the data sent.
        const QString file = server().dataDir() + "/oss/" + KQOssHelper::bucket() + "/" + o.url.mid(base.size());
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(stored.readAll(), c.data);
    }
    const auto tokens = server().received("GET /ks-api/aliyun_oss/osstoken");
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(tokens.empty());
    for (const auto& t : tokens) EXPECT_TRUE(t.header("accessToken").isEmpty());
}

TEST_F(OssUpload, VoiceUploadAndFailures) {
    pointAtSandbox();
    // No session: the device's credentials reach no user's folder, so a voice note goes nowhere.
    NimbUser::sharedInstance().clearNimbUser();
    Outcome anonymous;
    upload(QByteArray("#!AMR\n...."), 1, anonymous);
    // A refused upload still reports through the error callback, so the test waits for done just
    // as it does on success.
    KS_TRY_VERIFY_TIMEOUT(anonymous.done.load(), 20000);
    EXPECT_FALSE(anonymous.error.isEmpty());
    EXPECT_TRUE(anonymous.url.isEmpty());

    const DemoUser u = demoUser();
    testsupport::logInOnSession(u);
    Outcome voice;
    upload(QByteArray("#!AMR\n...."), 1, voice);
    KS_TRY_VERIFY_TIMEOUT(voice.done.load(), 20000);
    EXPECT_TRUE(voice.url.contains("/userdata/" + u.userId + "/voices/")) << voice.url.toStdString();
    EXPECT_TRUE(voice.url.endsWith(".amr"));
    EXPECT_FALSE(KQImageCache::sharedImageCache().diskImageExistsWithKey(voice.url));

    // Credentials without a security token: the upload fails, nothing is stored.
    server().script("GET /ks-api/aliyun_oss/osstoken",
                    sandbox::Reply::ok(QJsonObject{{"accessKeyId", "a"}, {"accessKeySecret", "b"}}));
    // The scripted reply has a key id and a secret but no security token. The upload must end in
    // the error callback, off the main thread like a success.
    Outcome failed;
    upload(QByteArray("x"), 3, failed);
    KS_TRY_VERIFY_TIMEOUT(failed.done.load(), 20000);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(failed.url.isEmpty());
    EXPECT_FALSE(failed.onMain);

    // An unsafe user id fails at once, without a request.
    NimbUser::sharedInstance().setUserId("../../etc");
    // Forgets the earlier requests, so an empty list afterwards speaks for this upload alone.
    server().clearReceived();
    Outcome unsafe;
    upload(QByteArray("x"), 0, unsafe);
    KS_TRY_VERIFY(unsafe.done.load());
    EXPECT_FALSE(unsafe.error.isEmpty());
    EXPECT_TRUE(server().received().empty());

    // Null bytes: nothing at all.
    Outcome none;
    upload(QByteArray(), 0, none);
    // Neither callback may run for null data, so there is no flag to wait for. The loop runs for a
    // short while to give a stray callback the chance to show itself.
    runEventLoop(50);
    EXPECT_FALSE(none.done.load());
}

} // namespace
