// What a reply may bring into the app: a short text of very many entries is refused before it is
// parsed (it would take gigabytes), an oversized record is never cached, and a picture address
// that is no web address is never read; a picture follows a redirect to its picture host.
#include "core/request_fixture.h"

#include "core/request/KQNetWorkCache.h"
#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/KQImageLoader.h"
#include "home/NimbHomeModel.h"
#include "platform/foundation/Dispatch.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <optional>

namespace {

class ReplyBoundsTest : public CoreRequestTest {
protected:
    QString url(const char* path) { return server().baseUrl() + QLatin1String(path); }
    // {"result":"1","data":[<entry>, ... n times]}
    static QByteArray listReply(qint64 n, const QByteArray& entry = "{}") {
        QByteArray body = R"({"result":"1","message":"","data":[)";
        body.reserve(body.size() + n * (entry.size() + 1) + 2);
        for (qint64 i = 0; i < n; ++i) {
            if (i) body += ',';
            body += entry;
        }
        return body + "]}";
    }
};

TEST(ReplyBounds, EntriesAreCountedOutsideStringsOnly) {
    const qint64 rows = QRNNetworkPrivate::kMaxReplyRows;
    struct Case { const char* name; QByteArray json; bool within; };
    const Case cases[] = {
        {"empty", "", true},
        {"an ordinary page", R"({"result":"1","data":[{"id":1,"tags":["a","b"]},{"id":2,"tags":[]}]})", true},
        {"brackets and commas inside strings", "{\"a\":\"" + QByteArray(100000, ',') + QByteArray(100000, '[') + "\\\",[\"}", true},
        {"rows at the bound", "[" + QByteArray("0,").repeated(rows - 1) + "0]", true},
        {"one row past the bound", "[" + QByteArray("0,").repeated(rows) + "0]", false},
        {"rows spread over nested lists", "[" + QByteArray("[0,0],").repeated(rows / 2) + "[0]]", false},
        {"an object of too many members", "{" + QByteArray("\"k\":0,").repeated(QRNNetworkPrivate::kMaxReplyValues) + "\"k\":0}", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QRNNetworkPrivate::replyWithinBounds(c.json), c.within) << c.name;
}

TEST_F(ReplyBoundsTest, AReplyOfAMillionEntriesGoesTheFailurePath) {
    // 3 MB of text, inside the size limit: the message centre's list of a million empty entries.
    const QByteArray huge = listReply(1000000);
    ASSERT_LT(huge.size(), QRNNetworkPrivate::maxReplyBytes());
    server().script(QStringLiteral("/ks-api/bounds/list"), sandbox::Reply::raw(huge, 200, "application/json"));
    auto refused = run(KQNetWorkApi::create(QJsonObject{}, url("/ks-api/bounds/list"), QStringLiteral("Bounds")));
    ASSERT_TRUE(waitUntil([&] { return refused->done(); }));
    EXPECT_EQ(refused->successes, 0);
    EXPECT_EQ(refused->failures, 1);

    // A long real page still arrives whole.
    server().script(QStringLiteral("/ks-api/bounds/list"),
                    sandbox::Reply::raw(listReply(2000, R"({"id":"m1","content":"你好","sendDate":1})"), 200, "application/json"));
    auto page = run(KQNetWorkApi::create(QJsonObject{}, url("/ks-api/bounds/list"), QStringLiteral("Bounds")));
    ASSERT_TRUE(waitUntil([&] { return page->done(); }));
    ASSERT_EQ(page->successes, 1);
    EXPECT_EQ(page->data.toArray().size(), 2000);
}

TEST_F(ReplyBoundsTest, AnOversizedRecordIsNeverCached) {
    const DemoUser u = logIn();
    KQNetWorkCache cache;
    cache.setObject(QJsonObject{{"value", "small"}}, QStringLiteral("k"));
    cache.setObject(QJsonObject{{"value", QString(QRNNetworkPrivate::kMaxCachedRecordBytes, QLatin1Char('x'))}}, QStringLiteral("k"));
    EXPECT_EQ(cache.objectForKey(QStringLiteral("k")).toObject().value("value").toString(), "small") << "the stored entry stays";

    // A cached request whose answer is oversized is delivered, and not stored.
    const QJsonObject big{{"items", QString(QRNNetworkPrivate::kMaxCachedRecordBytes, QLatin1Char('y'))}};
    server().script(QStringLiteral("/ks-api/bounds/home"), sandbox::Reply::ok(big));
    auto request = KQNetWorkApi::create(QJsonObject{}, url("/ks-api/bounds/home"), QStringLiteral("Home"));
    const QString key = request->requestKey();
    bool delivered = false;
    KQNetWorkApi::startRequestWithParams(QJsonObject{}, url("/ks-api/bounds/home"), QStringLiteral("Home"), QRNRequestMethodGet, -1,
                                         [&](const QJsonValue& data, bool isCache) { delivered = !isCache && data == QJsonValue(big); },
                                         [](const QJsonValue&) {});
    ASSERT_TRUE(waitUntil([&] { return delivered; }));
    platform::dispatch::waitForBackground();
    EXPECT_TRUE(KQNetWorkCache().objectForKey(key).isUndefined());

    // The home record: the cached row stays as it was.
    ASSERT_TRUE(home::replaceCachedHomeModel(u.userId, QJsonObject{{"userRecoveryPlan", QJsonObject{{"planName", "kept"}}}}).has_value());
    QJsonObject huge{{"userRecoveryPlan", QJsonObject{{"planName", "huge"}, {"padding", QString(QRNNetworkPrivate::kMaxCachedRecordBytes, QLatin1Char('z'))}}}};
    const auto shown = home::replaceCachedHomeModel(u.userId, huge);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->userRecoveryPlan.value("planName").toString(), "huge") << "shown";
    const auto cached = home::cachedHomeModel(u.userId);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->userRecoveryPlan.value("planName").toString(), "kept");
}

// Pictures go through the request agent's network manager, whose own rule keeps requests at their
// origin: a picture still follows a redirect to another host (a picture host, here a second
// server on another port), while a request of the agent is not taken there.
TEST_F(ReplyBoundsTest, PicturesFollowRedirectsToAnotherHostRequestsDoNot) {
    sandbox::Server pictures;
    ASSERT_TRUE(pictures.listen(0));
    QImage green(6, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&buffer, "PNG"));
    pictures.script(QStringLiteral("/p/green.png"), sandbox::Reply::raw(png, 200, "image/png"));
    sandbox::Reply moved = sandbox::Reply::raw("", 302);
    moved.headers.push_back({"Location", (pictures.baseUrl() + QStringLiteral("/p/green.png")).toUtf8()});
    server().script(QStringLiteral("/moved.png"), moved);

    auto result = std::make_shared<std::optional<QImage>>();
    KQImageLoader::shared().loadImage(QUrl(url("/moved.png")), [result](const QImage& img) { *result = img; });
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    ASSERT_FALSE((*result)->isNull()) << "the picture is read from where it was moved";
    EXPECT_EQ(QColor((*result)->pixel(2, 2)), QColor(Qt::green));

    QNetworkReply* reply = QRNNetworkAgent::sharedInstance().manager().get(QNetworkRequest(QUrl(url("/moved.png"))));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302) << "not followed elsewhere";
    reply->deleteLater();
}

TEST_F(ReplyBoundsTest, PictureAddressesThatAreNoWebAddressesAreNeverRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath("secret.png");
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    for (const QUrl& address : {QUrl::fromLocalFile(file), QUrl("file://" + file), QUrl("qrc:/kestova/web/kestova_bridge.js"),
                                QUrl("data:image/png;base64,iVBORw0KGgo="), QUrl("ftp://127.0.0.1/a.png")}) {
        auto result = std::make_shared<std::optional<QImage>>();
        KQImageLoader::shared().loadImage(address, [result](const QImage& img) { *result = img; });
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); })) << address.toString().toStdString();
        EXPECT_TRUE((*result)->isNull()) << address.toString().toStdString();
    }
}

} // namespace
