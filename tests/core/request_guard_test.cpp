// What the request layer refuses: redirects off the request's origin, replies and downloads past
// their size limits, and whole unparsable replies in the logs.
#include "raw_http_server.h"
#include "request_fixture.h"

#include "core/files/KQFileHelper.h"
#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/request/QRNRequest.h"
#include "core/storage/KQImageLoader.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <optional>

namespace {

// A request on the bare QRNRequest, without the KQNetWorkApi layer, so a test can read
// errorDescription() and responseData() itself. The download path decides which limit applies:
// left empty, the reply is held in memory and falls under maxReplyBytes(); set, the body goes to
// that path and may be as long as maxDownloadBytes().
class GuardPlainRequest : public QRNRequest {
public:
    explicit GuardPlainRequest(QString url, QString downloadPath = QString())
        : m_url(std::move(url)), m_downloadPath(std::move(downloadPath)) {}
    QString requestUrl() const override { return m_url; }
    QString resumableDownloadPath() const override { return m_downloadPath; }
private:
    QString m_url;
    QString m_downloadPath;
};

class RequestGuardTest : public CoreRequestTest {
protected:
    // The path has to start with a slash, because it is simply appended to the base URL.
    QString apiUrl(const char* path) { return server().baseUrl() + QLatin1String(path); }
    // Two counters instead of one flag: the tests wait until ok + failed reaches an exact number
    // and then check which of the two moved.
    struct Counts { int ok = 0, failed = 0; };
    // Both blocks hold the counters through the shared pointer, so a callback that comes after the
    // test body has returned still writes to live memory.
    static std::shared_ptr<Counts> startPlain(const std::shared_ptr<QRNBaseRequest>& r) {
        auto c = std::make_shared<Counts>();
        r->startWithCompletionBlockWithSuccess([c](QRNBaseRequest&) { ++c->ok; }, [c](QRNBaseRequest&) { ++c->failed; });
        return c;
    }
    // Compares the path alone, which the sandbox keeps apart from the query, and returns copies in
    // the order of arrival.
    std::vector<sandbox::Request> receivedAt(const QString& path) {
        std::vector<sandbox::Request> out;
        for (const auto& r : server().received()) if (r.path == path) out.push_back(r);
        return out;
    }
};

// Sends each redirect status through the API layer and again through a plain request, since the
// rule has to hold below the signed API as well. The other server would answer with a well-formed
// success, so a redirect that was followed would show up as a success and not as some parse error.
TEST_F(RequestGuardTest, RedirectsOffTheOriginFailAndNeverReachTheOtherServer) {
    logIn();
    // The port alone makes this another origin. A check that compared host names would let these
    // redirects through.
    RawHttpServer elsewhere;   // same host, another port
    elsewhere.setAnswer(RawHttpServer::okReply(R"({"result":"1","data":"taken"})"));
    // Both families of redirect are covered: clients may turn a POST into a GET on 301 and 302,
    // while 307 and 308 repeat the method and the body, and with them the parameters.
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        sandbox::Reply away = sandbox::Reply::raw({}, status);
        away.headers.push_back({"Location", (elsewhere.baseUrl() + QStringLiteral("/collect")).toUtf8()});
        server().script(QStringLiteral("/ks-api/guard/away"), away);
        auto out = run(KQNetWorkApi::create(QJsonObject{{QStringLiteral("a"), 1}}, apiUrl("/ks-api/guard/away"),
                                            QStringLiteral("GuardProbe")));
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        EXPECT_EQ(out->failures, 1);
        // A null reply tells this failure from one by result code, where the failure block
        // receives the server's JSON object.
        EXPECT_TRUE(out->reply.isNull());

        server().script(QStringLiteral("/guard/away"), away);   // the same outside the signed API
        auto plain = std::make_shared<GuardPlainRequest>(apiUrl("/guard/away"));
        auto counts = startPlain(plain);
        ASSERT_TRUE(waitUntil([&] { return counts->ok + counts->failed == 1; }));
        EXPECT_EQ(counts->failed, 1);
        // The text is checked because the failed count alone would not tell a refused redirect
        // from another failure, such as one caused by the empty body.
        EXPECT_TRUE(plain->errorDescription().contains(QStringLiteral("redirect"))) << plain->errorDescription().toStdString();
    }
    // Gives a late connection time to show up before the count is read. The count covers all four
    // rounds and both kinds of request, and it counts connections, so even one without a request
    // would fail the test.
    runEventLoop(50);
    EXPECT_EQ(elsewhere.connections(), 0) << elsewhere.requestHeads().value(0).toStdString();
}

TEST_F(RequestGuardTest, RedirectOnTheOriginIsFollowedWithTheSessionHeaders) {
    const DemoUser u = logIn();
    sandbox::Reply moved = sandbox::Reply::raw({}, 307);
    // A Location without scheme and host is resolved against the URL of the request, so the target
    // stays on the sandbox's origin.
    moved.headers.push_back({"Location", "/ks-api/guard/here"});
    server().script(QStringLiteral("/ks-api/guard/moved"), moved);
    server().script(QStringLiteral("/ks-api/guard/here"), sandbox::Reply::ok(QJsonObject{{QStringLiteral("x"), 1}}));
    auto out = run(KQNetWorkApi::create(QJsonObject{}, apiUrl("/ks-api/guard/moved"), QStringLiteral("GuardProbe")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_EQ(out->successes, 1);
    EXPECT_EQ(out->data.toObject().value(QStringLiteral("x")).toInt(), 1);
    const auto here = receivedAt(QStringLiteral("/ks-api/guard/here"));
    ASSERT_EQ(here.size(), 1u);
    // Without the token the second request would reach the server as that of a logged-out user.
    EXPECT_FALSE(here[0].header(QStringLiteral("accessToken")).isEmpty());
}

// The limit has to work in two ways: from the declared length, before the body is there, and by
// counting the bytes that arrive, because a chunked reply announces no length.
TEST_F(RequestGuardTest, OversizeRepliesFailWhileTheyArrive) {
    struct Case { const char* name; RawHttpServer::Mode mode; };
    for (const Case& c : {Case{"declared length", RawHttpServer::Mode::DeclaredStall},
                          Case{"chunked, no length", RawHttpServer::Mode::EndlessChunks}}) {
        SCOPED_TRACE(c.name);
        RawHttpServer big(c.mode);
        // One byte over the limit is the smallest length to be refused. The next test sends
        // exactly the limit and expects success, so the two together pin the boundary.
        big.setDeclaredLength(QRNNetworkPrivate::maxReplyBytes() + 1);
        auto request = std::make_shared<GuardPlainRequest>(big.baseUrl() + QStringLiteral("/big"));
        auto counts = startPlain(request);
        ASSERT_TRUE(waitUntil([&] { return counts->ok + counts->failed == 1; }));
        EXPECT_EQ(counts->failed, 1);
        EXPECT_TRUE(request->errorDescription().contains(QStringLiteral("larger than"))) << request->errorDescription().toStdString();
        // What had arrived before the request was stopped must not be left for a caller to take
        // for a reply.
        EXPECT_TRUE(request->responseData().isEmpty());

        // The API layer reports it as a failed request.
        RawHttpServer again(c.mode);
        again.setDeclaredLength(QRNNetworkPrivate::maxReplyBytes() + 1);
        auto out = run(KQNetWorkApi::create(QJsonObject{}, again.baseUrl() + QStringLiteral("/big"), QStringLiteral("Big")));
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        EXPECT_EQ(out->failures, 1);
    }
}

TEST_F(RequestGuardTest, RepliesUpToTheLimitArriveAndDownloadsHaveTheirOwnLimit) {
    const qint64 limit = QRNNetworkPrivate::maxReplyBytes();
    // The download below is limit + 1 bytes long, so it can succeed only if downloads have the
    // larger limit.
    ASSERT_GT(QRNNetworkPrivate::maxDownloadBytes(), limit);
    RawHttpServer atLimit;
    atLimit.setAnswer(RawHttpServer::okReply(QByteArray(limit, 'a'), "text/plain"));
    auto api = std::make_shared<GuardPlainRequest>(atLimit.baseUrl() + QStringLiteral("/exact"));
    auto apiCounts = startPlain(api);

    RawHttpServer voice;
    voice.setAnswer(RawHttpServer::okReply(QByteArray(limit + 1, 'v'), "audio/amr"));
    const QString path = QDir(platform::paths::caches()).filePath(QStringLiteral("voice/one.amr"));
    // The path turns this into a download: the same limit + 1 bytes without it would fail, as in
    // the test above.
    auto download = std::make_shared<GuardPlainRequest>(voice.baseUrl() + QStringLiteral("/one.amr"), path);
    auto downloadCounts = startPlain(download);

    // The two requests run side by side, so the wait is for two callbacks in total, one from each.
    ASSERT_TRUE(waitUntil([&] { return apiCounts->ok + apiCounts->failed + downloadCounts->ok + downloadCounts->failed == 2; }));
    EXPECT_EQ(apiCounts->ok, 1);
    EXPECT_EQ(api->responseData().size(), limit);
    EXPECT_EQ(downloadCounts->ok, 1) << download->errorDescription().toStdString();
    // The size on disk shows that the whole body was written, not just its first limit bytes.
    EXPECT_EQ(QFileInfo(path).size(), limit + 1);
}

// The loader works with the download limit and reports a failure by calling back with a null
// image, so a view that waits for a picture still gets its answer.
TEST_F(RequestGuardTest, OversizePicturesLoadAsMissing) {
    for (RawHttpServer::Mode mode : {RawHttpServer::Mode::DeclaredStall, RawHttpServer::Mode::EndlessChunks}) {
        SCOPED_TRACE(int(mode));
        RawHttpServer big(mode);
        big.setDeclaredLength(QRNNetworkPrivate::maxDownloadBytes() + 1);
        // The optional separates "not called back yet" (no value) from "called back with a null
        // image" (a value whose isNull() is true). A plain QImage starts out null and could not
        // show the difference.
        auto result = std::make_shared<std::optional<QImage>>();
        KQImageLoader::shared().loadImage(QUrl(big.baseUrl() + QStringLiteral("/huge.png")),
                                          [result](const QImage& img) { *result = img; });
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        EXPECT_TRUE((*result)->isNull());
    }
}

TEST_F(RequestGuardTest, UnparsableReplyIsLoggedByItsBoundedShape) {
    QByteArray page = QStringLiteral(R"(<html><script>var u = {"mobile":"13800138000","realName":"张三",)"
                                     R"("birthDate":"1990-01-02","sex":"男","hospitalName":"协和医院"};</script>)").toUtf8();
    // A tail of 1,048,576 characters makes a log entry that copies the whole page fail the length
    // check below.
    page += QByteArray(1024 * 1024, 'z') + "</html>";
    server().script(QStringLiteral("/ks-api/guard/page"), sandbox::Reply::raw(page, 200, "text/html"));
    auto out = run(KQNetWorkApi::create(QJsonObject{}, apiUrl("/ks-api/guard/page"), QStringLiteral("GuardProbe")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_EQ(out->failures, 1);
    const auto entries = logs();
    ASSERT_EQ(entries.size(), 1u);
    const QString detail = entries[0].detail;
    // The entry may be longer than the excerpt by fewer than 200 characters, which leaves room for
    // other text around it.
    EXPECT_LT(detail.size(), KQFileHelper::kLogExcerptChars + 200);
    // The log keeps the key and replaces the value by its type and length. The length counts
    // characters: the hospital's name has 4, though it takes 12 bytes in UTF-8.
    EXPECT_TRUE(detail.contains(QStringLiteral("\"hospitalName\": string(4)"))) << detail.toStdString();
    for (const char* personal : {"13800138000", "张三", "1990-01-02", "男", "协和医院"})
        EXPECT_FALSE(detail.contains(QString::fromUtf8(personal))) << personal;
}

} // namespace
