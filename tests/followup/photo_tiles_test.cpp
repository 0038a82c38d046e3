// Photo tiles: the three kinds, the upload states against the sandbox's object storage (failure,
// retry, success), deletion, and the picture record's JSON form.
#include "photo_fixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/upload/KQOssHelper.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "ui/buttons/BlockButton.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

class PhotoTileTest : public PhotoTest {};

// Runs each kind of model through a tile and checks what the tile derives from it. An imageType of
// 1 gives the add tile, an http or https originalUrl gives a server tile, and a cache key gives a
// local tile, the one kind here with a delete badge.
TEST_F(PhotoTileTest, KindsFollowTheModelAndOnlyLocalPicturesUpload) {
    const QString key = cachedPicture();
    struct Case {
        const char* what;
        AssayImageModel model;
        AssayImageView::Kind kind;
        bool deleteBadge;
    };
    AssayImageModel add;
    add.imageType = 1;
    AssayImageModel http, https;
    http.setOriginalUrl(QStringLiteral("http://127.0.0.1:9/pic/a.jpg"));
    // The upper-case scheme is deliberate: the address test has to ignore case, or this picture
    // would be taken for a local one.
    https.setOriginalUrl(QStringLiteral("HTTPS://127.0.0.1:9/pic/b.jpg"));
    const Case cases[] = {
        {"the add tile", add, AssayImageView::Kind::Add, false},
        {"a picture on the server (http)", http, AssayImageView::Kind::Server, false},
        {"a picture on the server (https)", https, AssayImageView::Kind::Server, false},
        {"a local picture", localPicture(key), AssayImageView::Kind::Local, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool upload : {false, true}) {
            if (c.kind == AssayImageView::Kind::Local && upload) continue;   // uploads are tested below
            AssayImageView tile(c.model, upload);
            EXPECT_EQ(tile.kind(), c.kind);
            EXPECT_EQ(tile.deleteButton() != nullptr, c.deleteBadge);
            // uploadSuccess() is true even though these tiles upload nothing, so it reads as
            // "nothing outstanding" rather than "stored". The empty image is what tells that no
            // upload took place.
            EXPECT_TRUE(tile.uploadSuccess());
            EXPECT_FALSE(tile.isUploading());
            EXPECT_TRUE(tile.assayImageModel().image.isEmpty());
            EXPECT_EQ(tile.imageView()->objectName(), QStringLiteral("imageView")) << "the photo browser finds it by name";
        }
    }
    // A request would go out from the event loop, so the zero counts below mean something only
    // after it has run for a while.
    runEventLoop(20);
    EXPECT_EQ(count(tokenOp()), 0u) << "nothing was uploaded";
    EXPECT_EQ(storedObjects(), 0u);

    // The local tile shows the cached picture; tapping any tile hands its model to the owner.
    AssayImageView local(localPicture(key), false);
    EXPECT_FALSE(local.imageView()->image().isNull());
    AssayImageView addTile(add, false);
    // Starts at a value that no model here carries, so the 1 expected below can only come from the
    // callback.
    qint64 tappedType = -1;
    AssayImageView* tapped = nullptr;
    addTile.buttonActionBlock = [&](AssayImageModel& m, AssayImageView* t) { tappedType = m.imageType; tapped = t; };
    addTile.mainButton()->buttonAction(addTile.mainButton());
    EXPECT_EQ(tappedType, 1);
    EXPECT_EQ(tapped, &addTile);
}

TEST_F(PhotoTileTest, AFailedUploadCanBeRetriedUntilItStores) {
    // Has to come before the tile is built, because a tile constructed with upload set to true
    // starts uploading at once.
    failUploads();
    AssayImageView tile(localPicture(cachedPicture()), true);
    EXPECT_FALSE(tile.uploadSuccess()) << "uploading from the start";
    EXPECT_TRUE(tile.isUploading());
    // The badge may not exist before the first failure, hence the null check first. isVisibleTo()
    // is used because the tile itself is not shown, and isVisible() would be false for its
    // children.
    KS_TRY_VERIFY(tile.retryButton() && tile.retryButton()->isVisibleTo(&tile));
    BlockButton* badge = tile.retryButton();
    EXPECT_FALSE(tile.uploadSuccess());
    EXPECT_FALSE(tile.isUploading());

    // Second failure: the same badge comes back.
    badge->buttonAction(badge);
    EXPECT_FALSE(badge->isVisibleTo(&tile)) << "hidden while the retry runs";
    EXPECT_TRUE(tile.isUploading());
    KS_TRY_VERIFY(badge->isVisibleTo(&tile));
    EXPECT_EQ(tile.retryButton(), badge);
    EXPECT_EQ(storedObjects(), 0u);

    // Takes the scripted failure away before the next tap; otherwise the third attempt would fail
    // like the first two.
    server().clearScripts();
    badge->buttonAction(badge);
    KS_TRY_VERIFY(tile.uploadSuccess());
    EXPECT_FALSE(tile.isUploading());
    EXPECT_FALSE(badge->isVisibleTo(&tile));
    // Success fills image with the server's address, while originalUrl goes on naming the cached
    // picture. Code that needs the uploaded address must therefore read image.
    EXPECT_TRUE(AssayImageView::isServerAddress(tile.assayImageModel().image)) << tile.assayImageModel().image.toStdString();
    EXPECT_EQ(storedObjects(), 1u);
    EXPECT_FALSE(AssayImageView::isServerAddress(tile.assayImageModel().originalUrl)) << "the cache key stays";
}

TEST_F(PhotoTileTest, DeletingAnUploadedPictureOnlyTellsTheOwner) {
    AssayImageView tile(localPicture(cachedPicture()), true);
    KS_TRY_VERIFY(tile.uploadSuccess());
    AssayImageView* deleted = nullptr;
    tile.deleteBlock = [&](AssayImageView* t) { deleted = t; };
    tile.deleteButton()->buttonAction(tile.deleteButton());
    EXPECT_EQ(deleted, &tile);
    // Gives a wrongly sent deletion time to reach the server before the count is checked.
    runEventLoop(20);
    EXPECT_EQ(deletions(), 0u) << "no request without a handed-over upload request";

    // With a handed-over request and a stored picture's id, the server is asked to delete it.
    AssayImageModel stored = localPicture(cachedPicture());
    // These three fields make up the body of the deletion: pictureId goes into the ids array,
    // scence is sent under the key "sence", and formPhotoType is sent as "type".
    stored.pictureId = QStringLiteral("pic-4");
    stored.scence = 2;
    stored.formPhotoType = 6;
    AssayImageView withId(stored, false);
    withId.uploadImageApi = KQNetWorkApi::create(QJsonObject(), KQWebHost::baseUrl(), QStringLiteral("Nothing"));
    // This tile has no deleteBlock, so the tap must also work without an owner listening.
    withId.deleteButton()->buttonAction(withId.deleteButton());
    KS_TRY_VERIFY(deletions() == 1u);
    // The loop would pass without comparing anything if no deletion had arrived, so the wait above
    // has to come first.
    for (const auto& r : server().received()) {
        if (r.path.contains(QLatin1String("file/batch"))) {
            EXPECT_EQ(r.json(), (QJsonObject{{"ids", QJsonArray{"pic-4"}}, {"sence", 2}, {"type", 6}}));
        }
    }
}

// With no cached picture there is nothing to send: the tile stops short of asking for an upload
// token, and uploadSuccess() stays false, so an owner waiting for it would go on waiting.
TEST_F(PhotoTileTest, APictureMissingFromTheCacheNeverFinishes) {
    AssayImageView tile(localPicture(QStringLiteral("missing.jpg")), true);
    runEventLoop(50);
    EXPECT_FALSE(tile.uploadSuccess());
    EXPECT_EQ(count(tokenOp()), 0u);
}

TEST(AssayImageModelJson, ReadsTheServerFormAndDerivesTheThumbnail) {
    const QString original = QStringLiteral("http://img.example.invalid/kestova/a.jpg");
    // The server's "type" lands in formPhotoType, and "scence" is accepted as the string "2" and
    // read as the number 2. With no thumbnailUrl given, one is derived from originalUrl.
    const AssayImageModel m = AssayImageModel::fromJson(
        QJsonObject{{"pictureId", "p1"}, {"originalUrl", original}, {"type", 3}, {"scence", "2"}});
    EXPECT_EQ(m.pictureId, QStringLiteral("p1"));
    EXPECT_EQ(m.formPhotoType, 3);
    EXPECT_EQ(m.scence, 2);
    EXPECT_EQ(m.imageType, 0) << "no imageType: a picture";
    EXPECT_EQ(m.thumbnailUrl, KQOssHelper::getThumbnilUrl(original));
    // Writing uses the server's key again, so a record read from JSON goes back under "type" and
    // the member's own name does not leak into the output.
    EXPECT_EQ(m.toJson().value("type").toInt(), 3);
    EXPECT_FALSE(m.toJson().contains("formPhotoType"));

    // A given thumbnail wins; wrong types leave defaults.
    const AssayImageModel given = AssayImageModel::fromJson(
        QJsonObject{{"originalUrl", original}, {"thumbnailUrl", "http://x.invalid/t.jpg"}, {"imageType", QJsonArray{1}}});
    EXPECT_EQ(given.thumbnailUrl, QStringLiteral("http://x.invalid/t.jpg"));
    EXPECT_EQ(given.imageType, 0);
}

} // namespace
