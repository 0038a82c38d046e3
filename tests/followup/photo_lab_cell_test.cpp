// The lab-photo row of the follow-up form: the tile row and its layout, the pictures' records,
// deletion, and what the form sends and waits for.
#include "photo_fixture.h"

#include "core/storage/KQImageCache.h"
#include "followup/SetSubsequentVisitAssayPhotoCell.h"
#include "support/FakePhotoPicker.h"
#include "followup/SetSubsequentVisitFormModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>

namespace {

// Pictures go into the cell through generateImageViewWithImage, and the tests then read the tile
// list, each tile's record, and what the sandbox server or the image cache received. The add tile
// is part of photoViewList and stays last, so n pictures mean n + 1 tiles.
class LabPhotoCellTest : public PhotoTest {
protected:
    // Waits for the list to grow by exactly one, because the tile may not be there when the call
    // returns. It does not wait for the upload, and a false result means that the tile did not
    // appear in time.
    static bool addPicture(SetSubsequentVisitAssayPhotoCell& cell, QColor colour = Qt::green) {
        const qsizetype before = cell.photoViewList().size();
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(colour);
        cell.generateImageViewWithImage(image);
        return waitUntil([&] { return cell.photoViewList().size() == before + 1; });
    }
    // QWidget geometry is in whole pixels relative to the parent, while the expected positions are
    // fractions, hence the tolerance of 1 wherever this is compared.
    static double left(QWidget* w) { return w->geometry().x(); }
};

TEST_F(LabPhotoCellTest, TilesFillOneRowAndPicturesCarryTheRow) {
    const double W = kqtheme::screenWidth();
    SetSubsequentVisitAssayPhotoCell cell;
    cell.setTitle(QStringLiteral("血常规"));
    cell.setFormPhotoType(4);
    cell.setInquiryStreamFormId(QStringLiteral("form-3"));
    EXPECT_EQ(cell.height(), 135);
    ASSERT_EQ(cell.photoViewList().size(), 1);
    // Four tiles of 65 take 260 and leave five equal gaps. At a width of 375 the gap would be (375
    // - 260) / 5 = 23, which is also the left edge of the first tile.
    EXPECT_NEAR(left(cell.photoViewList().first()), (W - 260) / 5, 1) << "the add tile alone";
    EXPECT_EQ(cell.albumLimit(), 4);

    for (QColor c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) ASSERT_TRUE(addPicture(cell, c));
    // Three pictures and the add tile are four tiles, so 5 - 4 leaves room for one more.
    EXPECT_EQ(cell.albumLimit(), 1);
    const auto& tiles = cell.photoViewList();
    EXPECT_EQ(tiles.last()->kind(), AssayImageView::Kind::Add);
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(left(tiles[i]), SetSubsequentVisitAssayPhotoCell::tileLeft(i, W), 1);
        EXPECT_EQ(tiles[i]->width(), 65);
        // The last tile is the add tile, which has a position to check but no picture.
        if (i + 1 == tiles.size()) continue;
        const AssayImageModel& m = tiles[i]->assayImageModel();
        EXPECT_EQ(m.name, QStringLiteral("血常规"));
        EXPECT_EQ(m.scence, 2);
        EXPECT_EQ(m.inquiryId, QStringLiteral("form-3"));
        EXPECT_EQ(m.formPhotoType, 4);
        EXPECT_EQ(m.imageType, 0);
        EXPECT_EQ(m.originalUrl, m.thumbnailUrl);
    }
    ASSERT_TRUE(addPicture(cell));
    // The fifth slot starts after five gaps and four tiles, which is the full width: with a width
    // of 375, 23 + 4 * (65 + 23) = 375. The add tile is thus pushed out of view rather than
    // removed.
    EXPECT_NEAR(left(tiles.last()), W, 1) << "with four pictures the add tile sits at the screen's right edge";
    EXPECT_LE(cell.albumLimit(), 0);

    // Deleting the first picture moves the rest and the add tile one place left.
    AssayImageView* second = tiles[1];
    // The second tile's pointer is taken before this, since the deletion shifts the indexes. The
    // four tiles left put the add tile at index 3.
    tiles[0]->deleteButton()->buttonAction(tiles[0]->deleteButton());
    ASSERT_EQ(cell.photoViewList().size(), 4);
    EXPECT_EQ(cell.photoViewList().first(), second);
    EXPECT_NEAR(left(cell.photoViewList().last()), SetSubsequentVisitAssayPhotoCell::tileLeft(3, W), 1);
}

// The album takes up to 5 - n pictures at once (n tiles, the add tile counted), each its own
// uploading tile, in the order chosen.
TEST_F(LabPhotoCellTest, TheAlbumTakesSeveralPicturesAtOnceInTheOrderChosen) {
    testsupport::FakePhotoPicker album;
    const QList<QColor> colours{Qt::red, Qt::blue, Qt::green, Qt::yellow};
    for (const QColor& c : colours) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(c);
        album.choice.push_back(image);
    }
    SetSubsequentVisitAssayPhotoCell cell;
    ASSERT_TRUE(addPicture(cell, Qt::black));
    cell.choosePhoto(false);
    // The black picture and the add tile make two tiles, so the picker is asked for 5 - 2 = 3.
    ASSERT_EQ(album.limits, std::vector<int>{3});
    ASSERT_TRUE(waitUntil([&] { return cell.photoViewList().size() == 5; }));
    // Yellow is the fourth choice and falls beyond the limit of three, so it must not appear.
    const QList<QColor> expected{Qt::black, Qt::red, Qt::blue, Qt::green};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        AssayImageView* tile = cell.photoViewList()[i];
        const QImage shown = KQImageCache::sharedImageCache().imageFromCache(tile->assayImageModel().originalUrl);
        ASSERT_FALSE(shown.isNull());
        const QColor got = shown.pixelColor(10, 10);
        // The sum of the channel differences tolerates small colour shifts but not a wrong order:
        // the closest two of these colours, such as black and red, are 255 apart.
        EXPECT_LT(std::abs(got.red() - expected[i].red()) + std::abs(got.green() - expected[i].green())
                      + std::abs(got.blue() - expected[i].blue()), 24) << qPrintable(got.name());
    }
    // Starts at 1 because tile 0 is the black picture, which did not come from the album.
    EXPECT_TRUE(waitUntil([&] {
        for (int i = 1; i < 4; ++i)
            if (!cell.photoViewList()[i]->uploadSuccess()) return false;
        return true;
    })) << "each picture uploads by itself";
    // Full: the album is not opened again.
    cell.choosePhoto(false);
    // Five tiles give a limit of 0, so the picker must not record a second request.
    EXPECT_EQ(album.limits.size(), 1u);
}

TEST_F(LabPhotoCellTest, TappingAPictureOpensTheBrowserOnAllPicturesFromTheCache) {
    auto* screen = new platform::ViewController;
    test::openInNavigation(screen);
    auto* cell = new SetSubsequentVisitAssayPhotoCell(screen->view());
    cell->show();
    for (QColor c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) ASSERT_TRUE(addPicture(*cell, c));
    // A QPointer turns null when its object is destroyed, which is how the end of the test sees
    // that going back closed the browser.
    QPointer<PZMainScrollView> pager = cell->selectPhotoWithImageView(cell->photoViewList()[1]);
    ASSERT_TRUE(pager);
    ASSERT_EQ(pager->oneScrolArr().size(), 3) << "the add tile is left out";
    EXPECT_EQ(pager->currentIndex(), 1);
    PZOneScrollView* page = pager->oneScrolArr()[1];
    // The full picture comes from the image cache under the tile's key (double tap once it is there).
    KS_TRY_VERIFY(page->hasDoubleTap());
    // Blue was added second, so it belongs to page 1, the tile that was tapped.
    EXPECT_EQ(page->mainImageView()->image().toImage().pixelColor(5, 5), QColor(Qt::blue));
    page->goBack();
    KS_TRY_VERIFY(pager.isNull());
}

TEST_F(LabPhotoCellTest, TheFormSendsUploadedPicturesOnlyAndWaitsForTheRest) {
    auto row = std::make_shared<SetSubsequentVisitInputPhotoModel>(QStringLiteral("胸部CT"), 2);
    auto photos = std::make_shared<SetSubsequentVisitSectionModel>(QList<SubsequentVisitCellModelPtr>{row});
    photos->setSectionType(SubsequentVisitSectionType::kPhotos);
    auto choice = std::make_shared<SetSubsequentVisitSingleSelectCellModel>(QStringList{"有", "无"}, 0);
    choice->setKeyword(QStringLiteral("cough"));
    auto section = std::make_shared<SetSubsequentVisitSectionModel>(QList<SubsequentVisitCellModelPtr>{choice});
    section->setKeyword(QStringLiteral("copdSYM"));
    SetSubsequentVisitFormModel form({photos, section});
    form.setInquiryStreamFormId(QStringLiteral("form-5"));

    auto* cell = dynamic_cast<SetSubsequentVisitAssayPhotoCell*>(row->tableCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("胸部CT"));
    EXPECT_EQ(cell->uploadScence(), 2);
    // The id was set on the form only, so this shows that the form hands it down to the cell of
    // its row.
    EXPECT_EQ(cell->inquiryStreamFormId(), QStringLiteral("form-5"));

    // Has to be scripted before the picture is added, since adding it starts the upload, which
    // asks for the token.
    failUploads();
    ASSERT_TRUE(addPicture(*cell));
    AssayImageView* tile = cell->photoViewList().first();
    EXPECT_EQ(tile->assayImageModel().inquiryId, QStringLiteral("form-5"));
    KS_TRY_VERIFY(tile->retryButton() && tile->retryButton()->isVisibleTo(tile));
    auto purpose = std::make_shared<SetSubsequentVisitRemarkModel>();
    auto purposeSection = std::make_shared<SetSubsequentVisitSectionModel>(QList<SubsequentVisitCellModelPtr>{purpose});
    purposeSection->setSectionType(SubsequentVisitSectionType::kPurpose);
    form.sectionModelList() << purposeSection;
    // With a purpose filled in, the unfinished picture is what the form's check reports.
    purpose->setText(QStringLiteral("复查"));
    EXPECT_FALSE(form.canSubmit());
    EXPECT_TRUE(lastError(QStringLiteral("请等待图片上传完成！")));
    ASSERT_TRUE(choice->selectOptionsAt({0}));
    // A failed picture adds no pictureList key at all, not even an empty list.
    EXPECT_FALSE(form.submitParamters().value("copdSYM").toObject().contains("pictureList"));

    // The failing token reply must be gone before the retry, or the retry could meet it again.
    server().clearScripts();
    tile->retryButton()->buttonAction(tile->retryButton());
    KS_TRY_VERIFY(tile->uploadSuccess());
    EXPECT_TRUE(form.canSubmit());
    const QJsonArray list = form.submitParamters().value("copdSYM").toObject().value("pictureList").toArray();
    // The address sent is the record's image value, not the cache key in originalUrl; name and
    // type come from the row. The list goes into the copdSYM section although the photos have a
    // section of their own.
    EXPECT_EQ(list, (QJsonArray{QJsonObject{{"name", "胸部CT"}, {"originalUrl", tile->assayImageModel().image}, {"type", 2}}}));
}

} // namespace
