// The image loader, its caches and the promotion-picture rules.
#include "support/AppFixture.h"

#include "core/storage/KQImageCache.h"
#include "core/storage/KQImageLoader.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace {

// Checks which picture addresses the promotion rules claim, and how the shared loader fills and
// reuses its caches. The first test is address and key logic on static calls, so the image host it
// sets outlives it unless put back. The second scripts replies on the fixture's server and
// collects each load's result in a spy.
class ImageLoading : public AppTest {};

TEST_F(ImageLoading, PromotionPicturesAreClaimedByTheirAddress) {
    KQCustomUrlProtocol::setImageHost("img.kestova.test");
    EXPECT_EQ(KQCustomUrlProtocol::promotionPrefix(), "http://img.kestova.test/promotiondata");
    EXPECT_TRUE(KQCustomUrlProtocol::canInitWithRequest(QUrl("http://img.kestova.test/promotiondata/a.png")));
    // Same address as the line above: the second argument alone turns the claim off.
    EXPECT_FALSE(KQCustomUrlProtocol::canInitWithRequest(QUrl("http://img.kestova.test/promotiondata/a.png"), true));
    EXPECT_FALSE(KQCustomUrlProtocol::canInitWithRequest(QUrl("https://img.kestova.test/promotiondata/a.png")));
    EXPECT_FALSE(KQCustomUrlProtocol::canInitWithRequest(QUrl("http://img.kestova.test/userdata/a.png")));
    const QUrl url("http://img.kestova.test/promotiondata/a.png");
    EXPECT_EQ(KQCustomUrlProtocol::cacheKeyForUrl(url),
              QCryptographicHash::hash("http://img.kestova.test/promotiondata/a.png", QCryptographicHash::Md5).toHex());
    // A body that is no picture is refused and leaves no disk entry, so later lookups under that
    // key cannot hit it.
    EXPECT_FALSE(KQCustomUrlProtocol::storeFinishedBody(url, QByteArray("not an image")));
    EXPECT_FALSE(KQImageCache::sharedImageCache().diskImageExistsWithKey(KQCustomUrlProtocol::cacheKeyForUrl(url)));
    KQCustomUrlProtocol::setImageHost(QString());
}

TEST_F(ImageLoading, LoadsOnceThenServesFromTheCaches) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    server().script("GET /pics/a.png", sandbox::Reply::raw(png, 200, "image/png"));
    server().script("GET /pics/broken.png", sandbox::Reply::raw("nope", 404));

    const QUrl url(server().baseUrl() + "/pics/a.png");
    Spy<QPixmap> first, second, broken;
    KQImageLoader::shared().load(url, first.callback());
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(std::get<0>(first.last()).size(), QSize(6, 4));
    EXPECT_TRUE(KQImageCache::sharedImageCache().diskImageExistsWithKey(url.toString()));
    // With memory emptied, the second load has to come from disk; the single request counted below
    // proves it.
    KQImageCache::sharedImageCache().clearMemory();
    KQImageLoader::shared().load(url, second.callback());
    ASSERT_TRUE(second.wait());
    EXPECT_FALSE(std::get<0>(second.last()).isNull());
    EXPECT_EQ(server().received("GET /pics/a.png").size(), 1u);

    // A failed load still calls back, with a null pixmap, so a caller is not left waiting.
    KQImageLoader::shared().load(QUrl(server().baseUrl() + "/pics/broken.png"), broken.callback());
    ASSERT_TRUE(broken.wait());
    EXPECT_TRUE(std::get<0>(broken.last()).isNull());
}

} // namespace
