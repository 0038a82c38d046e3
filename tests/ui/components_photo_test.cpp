// The photo browser (fitting, opening, paging, closing, long press), the image pager's window of
// three and its counter, saving to the album, and the photo source sheets with an injected picker.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/KQImageCache.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "support/AppFixture.h"
#include "support/FakePhotoPicker.h"
#include "support/UiFixture.h"
#include "support/UiHelpers.h"
#include "ui/photo/KQImgShowView.h"
#include "ui/photo/KQPhotoBroswerViewController.h"
#include "ui/photo/MRZoomScrollView.h"
#include "ui/photo/KQPhotoSource.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/photo/SelectPhotoView.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// Reads from the tree named by KESTOVA_SOURCE_DIR. If the variable is unset or the file is absent,
// QImage comes back null with size 0x0 and no error, so a failed size comparison in these tests
// can simply mean a wrong environment.
QImage fixturePicture(const QString& name) {
    return QImage(qEnvironmentVariable("KESTOVA_SOURCE_DIR") + "/tests/fixtures/" + name);
}

// The fill matters: a QPixmap made from a size alone has undefined content.
QPixmap solid(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::darkCyan);
    return pm;
}

class PhotoTest : public UiAppTest {
protected:
    // Returns bare file names, not paths, so callers join them with the album directory before
    // loading a picture.
    static QStringList albumFiles() {
        return QDir(platform::PhotoAlbum::directory()).entryList(QDir::Files);
    }
};

TEST(PZFitTest, PicturesFitTheScreenWithTheirZoomLimits) {
    // A limit of nullopt means fitPicture must leave that limit unset, which differs from setting
    // it to 1.
    struct Case { QSizeF picture; QRectF frame; std::optional<double> min, max; };
    const QSizeF screen(320, 568);
    // The side that fills the screen first decides the scale and the other side is centred.
    // 640x480 shrinks by half to 320x240, leaving (568 - 240) / 2 = 164 above it. 100x284 grows
    // twofold to 200x568, leaving (320 - 200) / 2 = 60 at the left. Shrunk pictures get only a
    // maximum. Enlarged ones get only a minimum, which leads back to their own size: 100 / 320 =
    // 0.3125.
    for (const Case& c : {Case{{640, 480}, {0, 164, 320, 240}, std::nullopt, 4.0},
                          Case{{100, 100}, {0, 124, 320, 320}, 0.3125, std::nullopt},
                          Case{{320, 1136}, {80, 0, 160, 568}, std::nullopt, 4.0},
                          Case{{100, 284}, {60, 0, 200, 568}, 0.5, std::nullopt}}) {
        SCOPED_TRACE(c.picture.width());
        const auto fit = PZOneScrollView::fitPicture(c.picture, screen);
        EXPECT_EQ(fit.frame, c.frame);
        EXPECT_EQ(fit.minimumZoomScale, c.min);
        EXPECT_EQ(fit.maximumZoomScale, c.max);
    }
}

// Records the index the browser closes on.
struct CloseSpy : PZPhotoDelegate {
    // Keeps every call rather than the last index, so a delegate told twice would show up as a
    // second entry.
    std::vector<qint64> closed;
    void photoViwerWilldealloc(qint64 index) override { closed.push_back(index); }
};

TEST_F(PhotoTest, BrowserOpensOnTheTappedPictureAndClosesWithASingleTap) {
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    QList<QWidget*> tiles;
    for (int i = 0; i < 3; ++i) {
        auto* iv = new platform::ImageView(solid(800 + 100 * i, 600), screen->view());
        platform::View::setFrame(iv, QRectF(10 + 70 * i, 100, 60, 60));
        tiles << iv;
    }
    CloseSpy spy;
    auto manager = PZPhotoManeger::maneger();
    manager->setDelegate(&spy);
    // A QPointer, because the browser deletes itself on closing. It turns null at that moment,
    // which is how the end of this test detects the close.
    QPointer<PZMainScrollView> pager = manager->showLocalPhotoViewer(tiles, tiles[1]);
    ASSERT_TRUE(pager);
    ASSERT_EQ(pager->oneScrolArr().size(), 3);
    EXPECT_EQ(pager->currentIndex(), 1);
    const double W = screen->view()->width();
    // Pages lie W + 20 apart, and each page view starts 10 into its slot. With W = 320, page 1 is
    // at offset 340 and the view of page 2 starts at 2 * 340 + 10 = 690.
    EXPECT_EQ(pager->contentOffset().x(), W + 20);
    EXPECT_EQ(platform::View::frame(pager->oneScrolArr()[2]).x(), 2 * (W + 20) + 10);
    PZOneScrollView* page = pager->oneScrolArr()[1];
    // Opening finishes in the event loop. The page takes no input and has no double tap until
    // then, so the steps below must wait for both.
    ASSERT_TRUE(test::waitUntil([&] { return page->isEnabled() && page->hasDoubleTap(); }));
    // The picture fits the screen's width.
    EXPECT_EQ(platform::View::frame(page->mainImageView()).width(), W);

    // A double tap right after a single tap keeps the browser open and zooms.
    page->goBack();
    // Has to follow goBack() directly, with no event loop in between, since the close started by
    // the single tap is still pending and this call must cancel it.
    page->beginZoom(QPointF(50, 50));
    // Gives a close that was not cancelled the time to happen; without the wait the next check
    // would prove nothing.
    testsupport::runEventLoop(400);
    EXPECT_TRUE(pager);
    EXPECT_EQ(page->zoomScale(), 2);

    // Closing on the last page: the delegate hears its index and the browser goes away.
    pager->setContentOffset(QPointF(2 * (W + 20), 0));
    // No drag is needed: the index follows the offset, here 2 * (W + 20) / (W + 20) = 2.
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(page->zoomScale(), 1);   // pages left behind are reset
    pager->oneScrolArr()[2]->goBack();
    // The close is not immediate, so the test polls until the pager object is really destroyed and
    // only then reads the spy.
    ASSERT_TRUE(test::waitUntil([&] { return pager.isNull(); }));
    EXPECT_EQ(spy.closed, std::vector<qint64>{2});
}

TEST_F(PhotoTest, LongPressSavesThePictureToTheAlbum) {
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    auto* plain = new platform::ImageView(QPixmap::fromImage(fixturePicture("no_code.png")), screen->view());
    auto manager = PZPhotoManeger::maneger();
    // The same view is both the whole list and the tapped one, so the browser has a single page at
    // index 0.
    QPointer<PZMainScrollView> pager = manager->showLocalPhotoViewer({plain}, plain);
    ASSERT_TRUE(pager);
    // Calls the handler directly, which spares the test a timed mouse press; the action sheet
    // still appears through the event loop.
    pager->oneScrolArr()[0]->longPressGesture();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"保存图片", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("保存图片"));
    ASSERT_TRUE(test::waitUntil([] { return test::hudText() == QStringLiteral("保存成功"); }));
    // Exactly one file, so a picture written twice would fail here as well as one not written.
    ASSERT_EQ(albumFiles().size(), 1);
    // Compares the decoded size, not the bytes, so the check does not depend on how the album
    // encodes the file.
    EXPECT_EQ(QImage(QDir(platform::PhotoAlbum::directory()).filePath(albumFiles()[0])).size(),
              fixturePicture("no_code.png").size());
    EXPECT_TRUE(pager);   // the browser stays open
}

TEST_F(PhotoTest, NetworkPagesKeepTheirSmallPictureWithoutAnAddress) {
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    auto* a = new platform::ImageView(solid(40, 40), screen->view());
    auto* b = new platform::Button(screen->view());   // a button without a picture
    auto manager = PZPhotoManeger::maneger();
    // Two views but one address, so page 1 has none. The address that is given points at the local
    // machine, which keeps the test off the network.
    QPointer<PZMainScrollView> pager = manager->showNetworkPhotoViewer({a, b}, {"http://127.0.0.1:1/a.png"}, nullptr);
    ASSERT_TRUE(pager);
    // No tapped view: the last page.
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(pager->oneScrolArr()[1]->photo().urlStr, QString());
    EXPECT_FALSE(pager->oneScrolArr()[1]->photo().isSelecImageView);
    // A page with nothing to load must still become enabled, or the user could not tap it to close
    // the browser.
    ASSERT_TRUE(test::waitUntil([&] { return pager->oneScrolArr()[1]->isEnabled(); }));
    // A button without a picture opens as a page of screen size.
    EXPECT_EQ(platform::View::frame(pager->oneScrolArr()[1]->mainImageView()).size(), QSizeF(screen->view()->size()));
    // With no picture there is nothing to zoom, unlike the first browser test, where the page
    // gains its double tap.
    EXPECT_FALSE(pager->oneScrolArr()[1]->hasDoubleTap());
}

TEST_F(PhotoTest, ImagePagerWindowAndCounter) {
    // With no addresses even index 0 is out of range, so the window must come back empty instead
    // of reading the list.
    KQImgShowView empty(QRectF(0, 0, 300, 400), {}, 0);
    EXPECT_TRUE(empty.imgListFromIndex(0).isEmpty());

    KQImgShowView one(QRectF(0, 0, 300, 400), {"u0"}, 0);
    EXPECT_FALSE(one.isScrollEnabled());
    // A single address is its own left and right neighbour and fills all three places; scrolling
    // is off, so the copies cannot be reached.
    EXPECT_EQ(one.imgListFromIndex(0), (QStringList{"u0", "u0", "u0"}));

    // The window is ordered left, centre, right, and its middle entry is the current picture.
    struct Case { qint64 start; qint64 expected; QStringList window; };
    const QStringList three{"http://127.0.0.1:1/0.png", "http://127.0.0.1:1/1.png", "http://127.0.0.1:1/2.png"};
    // Start values one step outside the list wrap round: with three pictures 3 becomes 0 and -1
    // becomes 2. The neighbours wrap too, so picture 0 has picture 2 on its left.
    for (const Case& c : {Case{2, 2, {three[1], three[2], three[0]}}, Case{0, 0, {three[2], three[0], three[1]}},
                          Case{3, 0, {three[2], three[0], three[1]}}, Case{-1, 2, {three[1], three[2], three[0]}},
                          Case{1, 1, three}}) {
        SCOPED_TRACE(c.start);
        KQImgShowView pager(QRectF(0, 0, 300, 400), three, c.start);
        EXPECT_EQ(pager.curIndex(), c.expected);
        EXPECT_EQ(pager.imgListFromIndex(pager.curIndex()), c.window);
        EXPECT_EQ(pager.imgViewDic().value("imgCenter")->imageURL(), QUrl(c.window[1]));
        // The pager rests on the middle page, one width of 300 in, so there is always a page to
        // swipe to on both sides.
        EXPECT_EQ(pager.contentOffset(), QPointF(300, 0));
        EXPECT_TRUE(pager.isScrollEnabled());
    }

    // The screen: a swipe to the right page from the last picture shows picture 0 and "1/3".
    auto* screen = new KQPhotoBroswerViewController(three, 2);
    test::openInNavigation(screen);
    KQImgShowView* pager = screen->imgShowView();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(screen->pageLabel()->text(), "3/3");
    EXPECT_FALSE(screen->pageLabel()->isHidden());
    // Stands in for a swipe. The offset has to be set before the handler runs, because the handler
    // works out the direction from it: two widths means right, 0 means left.
    pager->setContentOffset(QPointF(2 * pager->width(), 0));
    pager->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(pager->curIndex(), 0);
    EXPECT_EQ(screen->pageLabel()->text(), "1/3");
    // After each move the window is rebuilt around the new index and the offset goes back to the
    // middle; without that the next swipe would have no page to go to.
    EXPECT_EQ(pager->contentOffset(), QPointF(pager->width(), 0));
    // And back to the left wraps to the last one.
    pager->setContentOffset(QPointF(0, 0));
    pager->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(screen->pageLabel()->text(), "3/3");

    // A double tap zooms the centre picture to 3 and keeps the screen.
    pager->singleTapAction();
    // Comes straight after the single tap, whose delayed close it must call off. The wait that
    // follows would reveal a screen that closed anyway.
    pager->doubleTapClick();
    testsupport::runEventLoop(450);
    EXPECT_EQ(pager->scrCenter()->zoomScale(), 3);
    EXPECT_TRUE(screen->isVisible());

    auto* single = new KQPhotoBroswerViewController({"http://127.0.0.1:1/x.png"}, 0);
    // Asking for the view builds it without showing the screen, which is enough for the label's
    // state to be settled.
    single->view();
    EXPECT_TRUE(single->pageLabel()->isHidden());
    // This screen was never put into a navigation stack, so nothing else owns it and the test
    // frees it.
    delete single;
}

TEST_F(PhotoTest, BrowserLongPressWaitsForThePagersSingleTapToFail) {
    auto* screen = new KQPhotoBroswerViewController({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png"}, 0);
    test::openInNavigation(screen);
    ASSERT_NE(screen->longPress(), nullptr);
    ASSERT_EQ(screen->longPress()->requiredToFail(), screen->imgShowView()->singleTap());
    // With no minimum duration the long press could fire as soon as the button goes down, so any
    // delay left comes from waiting for the single tap to fail.
    screen->longPress()->setMinimumPressDuration(0);
    // Held on the pager, which takes the press: the sheet comes once the tap has failed.
    QTest::mousePress(screen->imgShowView(), Qt::LeftButton, {}, QPoint(100, 200));
    // The wait is generous because the tap fails on its own timing while the button stays down.
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }, 10000));
    // Checked before the release, so it is the holding itself, and not the end of the press, that
    // made the tap fail.
    EXPECT_EQ(screen->imgShowView()->singleTap()->state(), platform::GestureState::Failed);
    QTest::mouseRelease(screen->imgShowView(), Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"保存图片", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("取消"));
}

TEST_F(PhotoTest, SavingFromThePagerNeedsThePictureInTheDiskCache) {
    const QStringList urls{"http://127.0.0.1:1/cached.png", "http://127.0.0.1:1/missing.png"};
    // The screen looks a picture up by the MD5 of its address, so the fixture must be stored under
    // that same key. Only the first address gets an entry.
    KQImageCache::sharedImageCache().storeImage(fixturePicture("no_code.png"), QByteArray(),
                                                QRNNetworkPrivate::md5StringFromString(urls[0]));
    auto* screen = new KQPhotoBroswerViewController(urls, 1);
    test::openInNavigation(screen);
    // Button 0 is the save button. The handler is called directly, without a sheet on screen.
    screen->actionSheetClickedButtonAtIndex(0);   // picture 1 is not cached: nothing
    // Leaves time for a late save or message to appear before the test claims that there was none.
    testsupport::runEventLoop(50);
    EXPECT_TRUE(albumFiles().isEmpty());
    EXPECT_EQ(test::hudText(), QString());

    // Saving uses the index current at that moment, so moving to the cached picture is all it
    // takes for the same action to succeed.
    screen->imgShowView()->setCurIndex(0);
    screen->longAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"保存图片", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("保存图片"));
    ASSERT_TRUE(test::waitUntil([] { return test::hudText() == QStringLiteral("成功保存到相册"); }));
    ASSERT_EQ(albumFiles().size(), 1);
    EXPECT_EQ(QImage(QDir(platform::PhotoAlbum::directory()).filePath(albumFiles()[0])).size(),
              fixturePicture("no_code.png").size());
}

TEST_F(PhotoTest, PhotoSourceSheetPicksCachesAndHandsOverTheKey) {
    // The picker answers at once with a fixture picture (or cancels), and may have no camera.
    testsupport::FakePhotoPicker picker(fixturePicture("qr_code.png"));
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    auto* view = new SelectPhotoView(screen->view());
    view->resize(80, 80);
    EXPECT_EQ(KQUtils::borderOfView(view->photoButton()).borderColor, KQUtils::standardBorderColor());
    QStringList keys;
    view->setSelectBlock([&](const QString& key) { keys << key; });

    view->photoButtonAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    const auto sheet = test::currentAlertTexts();
    EXPECT_EQ(sheet.title, QStringLiteral("选择图片源"));
    EXPECT_EQ(sheet.buttons, (QStringList{"相册", "拍照", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("相册"));
    // The block receives a cache key, not a picture, and the next checks use that key to read the
    // picture back from the cache.
    ASSERT_TRUE(test::waitUntil([&] { return keys.size() == 1; }));
    EXPECT_EQ(picker.asked, std::vector<platform::PhotoPicker::SourceType>{platform::PhotoPicker::SourceType::PhotoLibrary});
    EXPECT_EQ(KQImageCache::sharedImageCache().imageFromCache(keys[0]).size(), fixturePicture("qr_code.png").size());
    EXPECT_FALSE(view->photoButton()->image().isNull());

    // The camera: a second picture, a second key.
    view->actionSheetDidDismissWithButtonIndex(1);
    // Button indexes follow the sheet's order: 0 album, 1 camera, 2 cancel. The fake returns the
    // same picture as before, so the differing key shows that keys do not depend on the content.
    ASSERT_TRUE(test::waitUntil([&] { return keys.size() == 2; }));
    EXPECT_NE(keys[0], keys[1]);

    // No camera: nothing happens; a cancelled picker and the sheet's cancel change nothing.
    picker.camera = false;
    // The camera is now missing, so this call must stop before it reaches the picker.
    view->actionSheetDidDismissWithButtonIndex(1);
    picker.picture = std::nullopt;
    view->actionSheetDidDismissWithButtonIndex(0);
    view->actionSheetDidDismissWithButtonIndex(2);
    testsupport::runEventLoop(50);
    EXPECT_EQ(keys.size(), 2);
    // Three requests: the album, the camera, and the album again with the cancelled answer. The
    // missing camera and the sheet's cancel add none.
    EXPECT_EQ(picker.asked.size(), 3u);
}

TEST_F(PhotoTest, RecordPhotoSheetHandsOverThePictureWhileItsScreenLives) {
    testsupport::FakePhotoPicker picker(fixturePicture("qr_code.png"));
    // Stops early if the fixture did not load; otherwise later size checks would compare two empty
    // sizes and pass.
    ASSERT_FALSE(picker.picture->isNull());
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    QList<QImage> picked;
    auto choose = [&] { KQPhotoSource::choose(screen->view(), [&](const QImage& image) { picked << image; }); };

    choose();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("选择照片源"));
    // The camera comes first here, the reverse of the other sheet, so button indexes cannot be
    // carried over from one to the other.
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"相机", "相册", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("相册"));
    ASSERT_TRUE(test::waitUntil([&] { return picked.size() == 1; }));
    EXPECT_EQ(picked[0].size(), fixturePicture("qr_code.png").size());

    // The sheet's cancel and a cancelled picker hand over nothing.
    choose();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton("取消"));
    picker.picture = std::nullopt;
    choose();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton("相机"));
    testsupport::runEventLoop(50);
    EXPECT_EQ(picked.size(), 1);
    // Three sheets but two requests: the cancelled sheet never reached the picker, while the
    // cancelled picker did.
    EXPECT_EQ(picker.asked, (std::vector<platform::PhotoPicker::SourceType>{platform::PhotoPicker::SourceType::PhotoLibrary,
                                                                             platform::PhotoPicker::SourceType::Camera}));

    // A host gone before the answer opens no picker.
    auto* host = new QWidget(screen->view());
    KQPhotoSource::choose(host, [&](const QImage& image) { picked << image; });
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    // Deleted while the sheet is still up. The sheet can still be answered, so the choice has to
    // notice that its host is gone.
    delete host;
    ASSERT_TRUE(test::tapAlertButton("相册"));
    testsupport::runEventLoop(50);
    EXPECT_EQ(picker.asked.size(), 2u);

    // A picture kept for upload is found again under its own key.
    const QString a = KQPhotoSource::storeInCache(picked[0]);
    // Storing the same picture twice must give two keys, so one upload cannot overwrite another.
    const QString b = KQPhotoSource::storeInCache(picked[0]);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(KQImageCache::sharedImageCache().imageFromCache(a).size(), picked[0].size());
}

TEST(MRZoomTest, StartsScaledToTheWidthAndZoomsByHalfAgain) {
    MRZoomScrollView zoom(QSizeF(320, 568));
    // The view is 64 shorter than the size passed in: 568 - 64 = 504.
    EXPECT_EQ(zoom.size(), QSize(320, 504));
    EXPECT_NEAR(zoom.zoomScale(), 2.0 / 3, 1e-9);
    EXPECT_NEAR(zoom.minimumZoomScale(), 2.0 / 3, 1e-9);
    // The rectangle is the view's size divided by the scale and centred on the point: 320 / 2 =
    // 160 and 504 / 2 = 252, so x = 100 - 80 = 20 and y = 100 - 126 = -26. It is not clamped to
    // the content.
    EXPECT_EQ(zoom.zoomRectForScale(2, QPointF(100, 100)), QRectF(20, -26, 160, 252));
    zoom.handleDoubleTap(QPointF(100, 100));
    // One double tap multiplies the scale by 1.5, and 2/3 * 1.5 = 1. The test polls because the
    // zoom need not be finished when the call returns.
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(zoom.zoomScale() - 1.0) < 1e-9; }));
}

TEST(CameraTest, DesktopCameraIsUnavailableOrOffered) {
    // Either way the picker answers for the library.
    EXPECT_TRUE(platform::PhotoPicker::shared().isSourceTypeAvailable(platform::PhotoPicker::SourceType::PhotoLibrary));
}

} // namespace
