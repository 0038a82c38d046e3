// The chest-pain site picker (which sites start chosen, the list handed back, front and back,
// wrapping chips) and the two first-visit option cells built on the picture options.
#include <gtest/gtest.h>

#include "inquiry/ChestPainSiteCell.h"
#include "inquiry/ChestPiainSiteViewController.h"
#include "inquiry/HemoptysisColorCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "support/UiFixture.h"

namespace {

class ChestPainSiteTest : public UiAppTest {
protected:
    struct Receiver : ChestPiainSiteViewControllerDeleate {
        QList<QStringList> calls;
        void didSelectChestPainSites(const QStringList& sites) override { calls << sites; }
    };

    // Presents the picker modally over a root screen, as the chest-pain page does.
    ChestPiainSiteViewController* present(const QStringList& sites) {
        root = new platform::ViewController;
        test::openInNavigation(root);
        auto* picker = new ChestPiainSiteViewController;
        picker->setDelegate(&receiver);
        picker->setPainSites(sites);
        root->presentViewController(new platform::NavigationController(picker), false);
        EXPECT_TRUE(test::waitUntil([picker] { return picker->isVisible(); }));
        return picker;
    }
    static QStringList namesOf(const QList<platform::Button*>& buttons) {
        QStringList out;
        for (platform::Button* b : buttons) out << b->currentTitle();
        return out;
    }
    static bool shownOver(ChestPiainSiteViewController* p, int site) {
        platform::Button* b = p->siteButton(site);
        return b->parentWidget() == p->unSelectView() && b->isVisibleTo(p->unSelectView());
    }
    static bool inStrip(ChestPiainSiteViewController* p, int site) {
        platform::Button* b = p->siteButton(site);
        return b->parentWidget() == p->selectView() && b->isVisibleTo(p->selectView());
    }

    platform::ViewController* root = nullptr;
    Receiver receiver;
};

TEST_F(ChestPainSiteTest, StoredTextsChooseSitesAndStayInTheListHandedBack) {
    // One text names two sites, one names none.
    auto* picker = present({"胸背部及心前区", "右肩"});
    EXPECT_EQ(namesOf(picker->selectButtons()), QStringList({"心前区", "胸背部"}));
    EXPECT_EQ(picker->unSelectArray(), QStringList({"胸骨后方", "左或右下胸部", "胸骨中下段", "胸骨两旁"}));
    EXPECT_FALSE(picker->isBackShown());
    EXPECT_TRUE(inStrip(picker, 5));   // the back site's chip shows on the front view too
    EXPECT_TRUE(inStrip(picker, 2));
    for (int site : {0, 1, 3, 4}) EXPECT_TRUE(shownOver(picker, site)) << site;

    // Removing a chip leaves the text that named it; choosing a site appends its name.
    picker->deleteSelectSite(picker->siteButton(2));
    EXPECT_TRUE(shownOver(picker, 2));
    test::tap(picker->siteButton(0));
    EXPECT_TRUE(inStrip(picker, 0));
    picker->deleteSelectSite(picker->siteButton(0));
    picker->deleteSelectSite(picker->siteButton(0));   // removed and chosen again: moves to the end
    picker->deleteSelectSite(picker->siteButton(3));
    EXPECT_EQ(namesOf(picker->selectButtons()), QStringList({"胸背部", "胸骨后方", "胸骨中下段"}));

    picker->save();
    ASSERT_EQ(receiver.calls.size(), 1);
    EXPECT_EQ(receiver.calls.at(0), QStringList({"胸背部及心前区", "右肩", "胸骨后方", "胸骨中下段"}));
    EXPECT_TRUE(test::waitUntil([this] { return !root->presentedViewController(); }));
}

TEST_F(ChestPainSiteTest, FrontAndBackWrappingChipsAndAnEmptySave) {
    auto* picker = present({});
    EXPECT_TRUE(picker->selectButtons().isEmpty());
    for (int site = 0; site < 5; ++site) EXPECT_TRUE(shownOver(picker, site)) << site;
    EXPECT_FALSE(picker->siteButton(5)->isVisibleTo(picker->unSelectView()));
    // The picture spans the body area's width less 15 on each side, 40 below its top.
    const QRectF picture = platform::View::frame(picker->chestImageView());
    EXPECT_EQ(picture.topLeft(), QPointF(15, 40));
    EXPECT_EQ(picture.width(), 345);
    EXPECT_GT(picture.height(), 200);   // the sites 30 to 200 points below its top lie on it

    test::tap(picker->turnOverButton());
    EXPECT_TRUE(picker->isBackShown());
    EXPECT_TRUE(shownOver(picker, 5));
    for (int site = 0; site < 5; ++site) EXPECT_FALSE(picker->siteButton(site)->isVisibleTo(picker->unSelectView()));
    EXPECT_EQ(picker->turnOverButton()->currentTitle(), "背部");

    for (int site = 5; site >= 0; --site) picker->deleteSelectSite(picker->siteButton(site));
    EXPECT_TRUE(picker->unSelectButtons().isEmpty());
    // Chips run left to right from (15, 40) and wrap 40 points lower before passing W - 30.
    double lastY = 40;
    for (platform::Button* chip : picker->selectButtons()) {
        const QRectF f = platform::View::frame(chip);
        EXPECT_LE(f.right(), 375 - 30);
        EXPECT_TRUE(f.y() == lastY || f.y() == lastY + 40);
        lastY = f.y();
    }
    EXPECT_GT(lastY, 40);

    for (int site = 0; site < 6; ++site) picker->deleteSelectSite(picker->siteButton(site));
    picker->save();
    ASSERT_EQ(receiver.calls.size(), 1);
    EXPECT_TRUE(receiver.calls.at(0).isEmpty());
}

TEST_F(ChestPainSiteTest, BackHandsNothingBack) {
    auto* picker = present({"胸骨后方"});
    picker->deleteSelectSite(picker->siteButton(0));
    picker->goBack();
    EXPECT_TRUE(test::waitUntil([this] { return !root->presentedViewController(); }));
    EXPECT_TRUE(receiver.calls.isEmpty());
}

TEST_F(ChestPainSiteTest, SiteCellGrowsWithItsTagsAndColourCellReportsNewChoicesOnly) {
    FirstVisitChestPainTableViewCell sites;
    EXPECT_EQ(platform::View::frame(&sites).height(), 44);
    sites.setTags({"胸骨后方"});
    const double oneRow = platform::View::frame(&sites).height();
    EXPECT_GT(oneRow, 44 + 10);
    sites.setTags({"胸骨后方", "左或右下胸部", "心前区", "胸骨中下段", "胸骨两旁", "胸背部", "右肩"});
    EXPECT_GT(platform::View::frame(&sites).height(), oneRow);
    sites.setTags({});
    EXPECT_EQ(platform::View::frame(&sites).height(), 44);

    struct Colours : FirstVisitHemoptysisTableViewCellDelegate {
        QStringList picked;
        void selectImageLabelView(const QString& text) override { picked << text; }
    } colours;
    FirstVisitHemoptysisTableViewCell cell;
    cell.setDelegate(&colours);
    EXPECT_EQ(platform::View::frame(&cell).height(), 154);
    SelectImageLabelView* circles = cell.hemoptysisSelectImageLabelView();
    EXPECT_EQ(circles->titles(), QStringList({"暗红色", "鲜红色", "粉红色泡沫状"}));
    circles->tapOption(1);
    circles->tapOption(1);   // the chosen colour again: nobody hears
    circles->tapOption(2);
    EXPECT_EQ(colours.picked, QStringList({"鲜红色", "粉红色泡沫状"}));
}

}   // namespace
