// The chest-pain, hemoptysis and dyspnea pages of the adult questionnaire: their sections alone
// and as tabs, the site picker round trip, the blood amount and colour, and the duration picker.
#include <gtest/gtest.h>

#include "inquiry/ChestPainViewController.h"
#include "inquiry/DyspneaViewController.h"
#include "inquiry/HemoptysisViewController.h"
#include "inquiry/MutipleViewController.h"

#include <QJsonArray>
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/View.h"
#include "support/UiFixture.h"

namespace {

// Fixture for the adult symptom pages. openPage puts a page inside host, a plain screen already on
// display, and the tests then drive the page through its table methods, pickers and sheets and
// read back the model and answerParameters. What a page presents modally is looked up on host, so
// openPage has to run before a test taps a question.
class SymptomPagesTest : public UiAppTest {
protected:
    // Makes the page by its registered name and places its view in a screen on display, as the
    // questionnaire does.
    template <class Page>
    Page* openPage(const char* className, bool hasMore) {
        host = new platform::ViewController;
        test::openInNavigation(host);
        // The cast gives null both for a name that makes no screen and for a screen of another
        // class. The null return then lets the caller's ASSERT_TRUE end the test before the page
        // is used.
        auto* page = qobject_cast<Page*>(platform::ScreenRegistry::shared().create(QString::fromLatin1(className)));
        EXPECT_TRUE(page) << className;
        if (!page) return nullptr;
        page->setParent(host);
        // The tab flag and the form id go in before view() is first asked for, so they are already
        // set when the page builds its view.
        page->setHasMore(hasMore);
        page->setInquiryStreamFormId("F1");
        page->view()->setParent(host->view());
        // The table frames checked in SectionsAloneAndAsTabs are worked out from this height of
        // 667.
        platform::View::setFrame(page->view(), QRectF(0, 0, 375, 667));
        page->view()->show();
        return page;
    }
    static QString headerText(FirstVisitQuestionPage* page, int section) {
        QWidget* header = page->viewForHeader(*page->tableView(), section);
        if (!header) return {};
        auto* label = header->findChild<platform::Label*>();
        // The text is copied before the header is deleted, since the label goes with it. A section
        // with no header and a header with no label both read as empty text, which is what "" in
        // the expected lists stands for.
        const QString text = label ? label->text() : QString();
        delete header;
        return text;
    }
    platform::ViewController* host = nullptr;
};

TEST_F(SymptomPagesTest, SectionsAloneAndAsTabs) {
    struct Case { const char* className; int sections; QStringList headers; };
    const QString basics = "先填写基本问题", many = "下面的问题可多选，请耐心填写！", more = "如果您还有其他问题，可在此补充说明";
    const Case cases[] = {
        {"ChestPainViewController", 8, {"", "根据所选部位，填写基本症状", "", "", "", many, "", more}},
        {"HemoptysisViewController", 6, {basics, "", "", many, "", more}},
        {"DyspneaViewController", 8, {basics, "", "", "", many, "", "", more}},
    };
    for (const Case& c : cases) {
        for (bool hasMore : {false, true}) {
            auto* page = openPage<FirstVisitQuestionPage>(c.className, hasMore);
            ASSERT_TRUE(page);
            // A tab drops its last section, the one for further remarks: 8 sections become 7 and 6
            // become 5. The header loop below stops at this count, so the last expected header is
            // compared just for a page alone.
            const int expected = c.sections - (hasMore ? 1 : 0);
            EXPECT_EQ(page->tableView()->numberOfSections(), expected) << c.className << hasMore;
            // Alone, the table leaves 64 at the top and is 603 high. As a tab it starts at 0 and
            // is 559 high.
            EXPECT_EQ(platform::View::frame(page->tableView()).y(), hasMore ? 0 : 64) << c.className;
            EXPECT_EQ(platform::View::frame(page->tableView()).height(), hasMore ? 667 - 108 : 667 - 64) << c.className;
            // Both sides are booleans: the remark cell has to be missing as a tab and present when
            // the page stands alone.
            EXPECT_EQ(page->remarkCell() == nullptr, hasMore) << c.className;
            for (int s = 0; s < expected; ++s) EXPECT_EQ(headerText(page, s), c.headers.at(s)) << c.className << " " << s;
            test::resetUi();
        }
    }
}

TEST_F(SymptomPagesTest, ChestPainSitesComeFromThePickerAndReturnToIt) {
    auto* page = openPage<ChestPainViewController>("ChestPainViewController", false);
    ASSERT_TRUE(page);
    // The page keeps one site cell and hands the same object to the table, so this pointer stays
    // good through both rounds of picking below.
    FirstVisitChestPainTableViewCell* row = page->chestPainTagListViewCell();
    EXPECT_EQ(page->cellForRow(*page->tableView(), {0, 0}), row);
    EXPECT_TRUE(row->accessoryView());   // the arrow while no site is picked

    // Finds the picker inside the presented navigation controller. Presenting takes time, so it
    // polls, and found is looked up afresh at each poll. If nothing was presented it returns null
    // and the caller's ASSERT_TRUE stops the test.
    auto picker = [this]() -> ChestPiainSiteViewController* {
        ChestPiainSiteViewController* found = nullptr;
        test::waitUntil([&] {
            auto* nav = host->presentedViewController();
            found = nav ? nav->findChild<ChestPiainSiteViewController*>() : nullptr;
            return found && found->isVisible();
        });
        return found;
    };
    page->tapQuestion(ChestPainViewController::kSiteSection);
    ChestPiainSiteViewController* first = picker();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->painSites().isEmpty());
    // deleteSelectSite works as a toggle: a site not yet chosen is added, a chosen one is removed.
    // Site 3 goes first, so 胸骨中下段 comes before 胸骨后方 in the tags and in the joined answer.
    first->deleteSelectSite(first->siteButton(3));
    first->deleteSelectSite(first->siteButton(0));
    first->save();
    // The first picker has to be gone before the question is tapped again, or the lookup could
    // find the old one.
    ASSERT_TRUE(test::waitUntil([this] { return !host->presentedViewController(); }));
    EXPECT_EQ(row->tags(), QStringList({"胸骨中下段", "胸骨后方"}));
    EXPECT_FALSE(row->accessoryView());
    // The table takes the row height from the cell itself, which has grown past its empty height
    // of 44 to hold the tags.
    EXPECT_EQ(page->heightForRow(*page->tableView(), {0, 0}), platform::View::frame(row).height());
    EXPECT_GT(platform::View::frame(row).height(), 44);
    EXPECT_EQ(page->answerParameters().value("painSite").toString(), "胸骨中下段,胸骨后方");

    // Reopened, it starts from the stored sites; removing them all stores an empty list.
    page->tapQuestion(ChestPainViewController::kSiteSection);
    ChestPiainSiteViewController* second = picker();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->painSites(), QStringList({"胸骨中下段", "胸骨后方"}));
    // Both sites were chosen when this picker opened, so the same calls now remove them.
    second->deleteSelectSite(second->siteButton(0));
    second->deleteSelectSite(second->siteButton(3));
    second->save();
    ASSERT_TRUE(test::waitUntil([this] { return !host->presentedViewController(); }));
    EXPECT_EQ(page->chestPainModel().painSite, QStringList());
    // Called for its effect on the row, not for its result; the arrow and the height are read from
    // the cell afterwards.
    page->cellForRow(*page->tableView(), {0, 0});
    EXPECT_TRUE(row->accessoryView());
    EXPECT_EQ(platform::View::frame(row).height(), 44);
    // An empty site list is left out of the answers altogether, not sent as empty text.
    EXPECT_FALSE(page->answerParameters().contains("painSite"));
}

TEST_F(SymptomPagesTest, HemoptysisAmountStoresTheAmountAndTheColourComesFromTheCircles) {
    auto* page = openPage<HemoptysisViewController>("HemoptysisViewController", true);
    ASSERT_TRUE(page);
    page->tapQuestion(HemoptysisViewController::kVolumeSection);
    SingleSelectionActionView* sheet = page->hemoptysisSingleSelectionActionView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, "选择咳血量");
    // The detail text is the range shown beside option 1. What the model stores is the option's
    // name, 中等量咳血, not this range.
    EXPECT_EQ(sheet->detailTitleArray.value(1), "100ml＜中量咳血＜500ml");
    sheet->chooseOption(1);
    EXPECT_EQ(page->hemoptysisModel().bloodVolume, QString("中等量咳血"));

    SelectImageLabelView* circles = page->firstVisitHemoptysisTableViewCell()->hemoptysisSelectImageLabelView();
    EXPECT_EQ(page->cellForRow(*page->tableView(), {HemoptysisViewController::kColorSection, 0}),
              page->firstVisitHemoptysisTableViewCell());
    circles->tapOption(0);
    EXPECT_EQ(page->hemoptysisModel().colorStatus, QString("暗红色"));
    // A second tap replaces the first colour, so one colour is stored at a time.
    circles->tapOption(2);
    EXPECT_EQ(page->hemoptysisModel().colorStatus, QString("粉红色泡沫状"));
    EXPECT_TRUE(circles->isOptionChecked(2));   // the cell survives the reload with its check
    // The whole object is compared, so a key for an unanswered question would fail the test too.
    EXPECT_EQ(page->answerParameters(), QJsonObject({{"bloodVolume", "中等量咳血"}, {"colorStatus", "粉红色泡沫状"}}));
}

TEST_F(SymptomPagesTest, DyspneaDurationAndOnsetSheet) {
    auto* page = openPage<DyspneaViewController>("DyspneaViewController", false);
    ASSERT_TRUE(page);
    page->tapQuestion(2);
    ASSERT_TRUE(page->shownSingleSheet());
    EXPECT_EQ(page->shownSingleSheet()->title, "选择华西困难发作特点");
    page->shownSingleSheet()->chooseOption(5);
    EXPECT_EQ(page->dyspneaModel().painCharacter, QString("持续性"));

    page->tapQuestion(DyspneaViewController::kDurationSection);
    StartTimePickerView* picker = page->dyspneaStartTimePickerView();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->pickerView()->selectedRow(0), 0);   // "无" and 1 at first
    EXPECT_EQ(picker->pickerView()->selectedRow(1), 0);
    // selectRow takes the row, then the column. Column 0 is the unit and column 1 the number,
    // which starts at 1, so row 2 in both gives 小时 and 3, stored as "3小时".
    picker->pickerView()->selectRow(2, 0);
    picker->pickerView()->selectRow(2, 1);
    picker->selectComplete();
    EXPECT_EQ(page->dyspneaModel().duringTime, QString("3小时"));
    // The page reports no picker once it has closed. Without this wait the next lookup could
    // return the one just finished.
    ASSERT_TRUE(test::waitUntil([page] { return !page->dyspneaStartTimePickerView(); }));

    // The next showing starts at the last choice; the unit "无" gives the empty text.
    page->tapQuestion(DyspneaViewController::kDurationSection);
    picker = page->dyspneaStartTimePickerView();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->pickerView()->selectedRow(0), 2);
    EXPECT_EQ(picker->pickerView()->selectedRow(1), 2);
    picker->pickerView()->selectRow(0, 0);
    picker->selectComplete();
    EXPECT_EQ(page->dyspneaModel().duringTime, QString(""));
    // An empty duration still counts as an answer and is sent as "", unlike an empty site list,
    // which is left out.
    EXPECT_EQ(page->answerParameters(), QJsonObject({{"painCharacter", "持续性"}, {"duringTime", ""}}));
}

TEST_F(SymptomPagesTest, TheAdultQuestionnaireHostsThesePagesAsTabs) {
    auto* screen = new MutipleViewController;
    // The symptom titles and the form id are set before the screen opens, and the same titles
    // later find the pages.
    screen->setSelectArray({"胸痛", "咳血", "呼吸困难"});
    screen->setInquiryStreamFormId("F2");
    test::openInNavigation(screen);
    auto* chest = qobject_cast<ChestPainViewController*>(screen->pageForSymptom("胸痛"));
    auto* blood = qobject_cast<HemoptysisViewController*>(screen->pageForSymptom("咳血"));
    auto* breath = qobject_cast<DyspneaViewController*>(screen->pageForSymptom("呼吸困难"));
    ASSERT_TRUE(chest && blood && breath);
    EXPECT_TRUE(chest->hasMore() && blood->hasMore() && breath->hasMore());
    // Calls the page's picker callback directly, so the sites are stored without presenting the
    // picker.
    chest->didSelectChestPainSites({"心前区", "胸背部"});
    blood->firstVisitHemoptysisTableViewCell()->hemoptysisSelectImageLabelView()->tapOption(1);
    const QJsonObject body = screen->generateParams();
    EXPECT_EQ(body.value("symptomName").toArray(), QJsonArray({"chestPain", "hemoptysis", "dyspnea"}));
    EXPECT_EQ(body.value("chestPain").toObject(), QJsonObject({{"painSite", "心前区,胸背部"}}));
    EXPECT_EQ(body.value("hemoptysis").toObject(), QJsonObject({{"colorStatus", "鲜红色"}}));
    // A page with no answers is still named in symptomName, but its object holds nothing.
    EXPECT_EQ(body.value("dyspnea").toObject(), QJsonObject());
}

}   // namespace
