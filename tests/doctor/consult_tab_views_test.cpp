// The consult tab's header views (free-clinic countdown, disease buttons, entries) and the disease
// choice for consultation.
#include "support/AppFixture.h"

#include "discover/DiseasesDetailViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "doctor/ConsultTabHeaderViews.h"
#include "inquiry/DiseaseConsultViewController.h"
#include "inquiry/TodayFreeInquiryViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/SignedInFixture.h"
#include "support/UiHelpers.h"
#include "ui/buttons/BlockButton.h"

namespace {

// The views and screens here are built and driven with no user signed in. Most tests feed a view a
// model and read its labels, and move time by firing the view's timer by hand instead of waiting.
class ConsultTabViewsTest : public SignedInTest {
protected:
    ConsultTabViewsTest() : SignedInTest(Start::SignedOut) {}
    // Leaves freeClinicNum at its default, which the views treat as a closed clinic with a
    // countdown in seconds; the tests open a clinic by setting that number. The model is shared
    // because the views count down inside it.
    static std::shared_ptr<ConsultDoctorModel> closedClinic(qint64 countdown) {
        auto m = std::make_shared<ConsultDoctorModel>();
        m->countdown = countdown;
        return m;
    }
    static QStringList shown(const ConsultDoctorTopView& v) {
        return {v.freeInquiryHourLabel()->text(), v.freeInquiryMinuteLabel()->text(), v.freeInquirySecondLabel()->text()};
    }
};

// Setting a model already counts one second: 3725 becomes 3724, shown as 01, 02, 04. The hours are
// not cut at two digits, as 400000 becomes 399999 and gives 111 hours, 6 minutes and 39 seconds.
// Zero and -1 both show zeros.
TEST_F(ConsultTabViewsTest, CountdownTextsTickAtOnceAndNeverGoBelowZero) {
    struct Case { qint64 countdown; QStringList texts; };
    const Case cases[] = {
        {3725, {"01", "02", "04"}}, {360000, {"99", "59", "59"}}, {400000, {"111", "06", "39"}},
        {0, {"00", "00", "00"}},    {-1, {"00", "00", "00"}},      {11, {"00", "00", "10"}},
    };
    for (const Case& c : cases) {
        ConsultDoctorTopView top;
        top.setConsultDoctorModel(closedClinic(c.countdown));
        EXPECT_EQ(shown(top), c.texts) << c.countdown;
        // Checks the model as well as the labels, since the view writes the remaining seconds back
        // into it.
        EXPECT_GE(top.consultDoctorModel()->countdown, 0);
    }
    // The shared model goes on in the next view; a second tick counts one more second.
    auto model = closedClinic(3725);
    // The seconds run through both views: setting gives 3724, the fired tick 3723, and the second
    // view's own first tick 3722. That is why it shows 02 and does not start again from 3725.
    ConsultDoctorTopView first;
    first.setConsultDoctorModel(model);
    first.timer()->fire();
    EXPECT_EQ(shown(first), (QStringList{"01", "02", "03"}));
    ConsultDoctorServiceView second;
    second.setConsultDoctorModel(model);
    EXPECT_EQ(second.secondLabel()->text(), "02");
}

// A closed clinic disables both entries and runs a timer. Giving the same view an open clinic has
// to drop that timer and hide the countdown.
TEST_F(ConsultTabViewsTest, ClosedAndOpenClinicStates) {
    ConsultDoctorTopView top;
    top.setConsultDoctorModel(closedClinic(100));
    EXPECT_FALSE(top.freeInquiryButton()->isEnabled());
    EXPECT_FALSE(top.freeClinic()->isEnabled());
    EXPECT_FALSE(top.freeInquiryNumberView()->isHidden());
    ASSERT_TRUE(top.timer());
    auto open = std::make_shared<ConsultDoctorModel>();
    open->freeClinicNum = 5;
    top.setConsultDoctorModel(open);
    EXPECT_FALSE(top.timer());
    EXPECT_TRUE(top.freeInquiryButton()->isEnabled());
    EXPECT_TRUE(top.freeInquiryNumberView()->isHidden());

    // The service cell stops by itself at zero and hands over to its owner.
    ConsultDoctorServiceView cell;
    int completed = 0;
    cell.setCountDownCompleteBlock([&] { ++completed; });
    // With nothing left to count, the block runs during the call itself and no timer is created.
    cell.setConsultDoctorModel(closedClinic(0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(cell.timer());
    EXPECT_FALSE(cell.freeInquiryButton()->isEnabled());
    // Setting the model takes 2 down to 1, so the timer runs and the block stays silent. The one
    // tick below reaches 0 and calls it a second time.
    cell.setConsultDoctorModel(closedClinic(2));
    ASSERT_TRUE(cell.timer());
    EXPECT_EQ(completed, 1);
    cell.timer()->fire();
    EXPECT_EQ(completed, 2);
    cell.setConsultDoctorModel(open);
    EXPECT_TRUE(cell.freeInquiryButton()->isEnabled());
    EXPECT_TRUE(cell.countDownView()->isHidden());
}

TEST_F(ConsultTabViewsTest, DiseaseButtonsAndEntriesOpenTheirScreens) {
    platform::ViewController* host = platform::ScreenRegistry::shared().create("ConsultDoctorTopView");
    ASSERT_TRUE(host);
    platform::NavigationController* nav = test::openInNavigation(host);
    auto* top = test::findWidget<ConsultDoctorTopView>(host->view(), "consultDoctorTopView");
    ASSERT_TRUE(top);
    auto model = std::make_shared<ConsultDoctorModel>();
    model->freeClinicNum = 3;
    // Only 感冒 has an id in the list, while the view still shows four buttons. A button whose
    // disease is missing from the list has to do nothing.
    model->diseaseList = {SelectDiseaseModel{"感冒", "1005"}};
    top->setConsultDoctorModel(model);
    const auto buttons = top->diseaseButtons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[2]->title(), "哮喘");
    top->buttonAction(buttons[2]);   // not in the list: nothing
    test::processEvents();
    EXPECT_EQ(nav->topViewController(), host);
    top->buttonAction(buttons[0]);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DiseasesDetailViewController*>(nav->topViewController()); }));
    EXPECT_EQ(qobject_cast<DiseasesDetailViewController*>(nav->topViewController())->sickId(), "1005");
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == host; }));
    // The request is left unanswered: this test only checks that the screen opens, not what it
    // loads.
    server().script("GET /ks-api/free_clinic/list", sandbox::Reply::ok().never());
    top->freeInquiryButtonAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TodayFreeInquiryViewController*>(nav->topViewController()); }));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == host; }));
    top->moreDiseaseButtonAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<SelectDiseaseViewController*>(nav->topViewController()); }));
    auto* grid = qobject_cast<SelectDiseaseViewController*>(nav->topViewController());
    // Opened from here, the grid shows the model's own list and is not in consultation mode,
    // unlike the two grids of the consultation screen.
    EXPECT_FALSE(grid->isDiseaseConsult());
    EXPECT_EQ(grid->diseaseArray().size(), 1);

    EXPECT_TRUE(platform::ScreenRegistry::shared().contains("ConsultDoctorServiceView"));
}

TEST_F(ConsultTabViewsTest, DiseaseChoiceBuildsBothTabsAndSearchesByAgeGroup) {
    auto* screen = new DiseaseConsultViewController();
    platform::NavigationController* nav = test::openInNavigation(screen);
    auto* adult = qobject_cast<SelectDiseaseViewController*>(screen->adultSelectDiseaseViewController());
    auto* child = qobject_cast<SelectDiseaseViewController*>(screen->childSelectDiseaseViewController());
    ASSERT_TRUE(adult && child);
    EXPECT_EQ(adult->buttons().size(), 11);
    EXPECT_EQ(child->buttons().size(), 6) << "built before its tab shows";
    EXPECT_TRUE(adult->isDiseaseConsult() && child->isDiseaseConsult());
    // The position in the static list is used as the position in the grid's diseaseArray and in
    // selectDiseaseAt, so these lists have to keep the same order.
    const int adultPneumonia = DiseaseConsultViewController::adultDiseases().indexOf("肺炎");
    const int childPneumonia = DiseaseConsultViewController::childDiseases().indexOf("肺炎");
    ASSERT_GE(adultPneumonia, 0);
    ASSERT_GE(childPneumonia, 0);
    EXPECT_EQ(adult->searchParamsForDisease(adult->diseaseArray().at(adultPneumonia)).toJson(),
              (QJsonObject{{"drType", "0"}, {"doctorLabel", "肺炎"}}));
    // The same disease gives a different search on each tab: drType is "0" for adults and "1" for
    // children. The list opened below must carry the child's value.
    EXPECT_EQ(child->searchParamsForDisease(child->diseaseArray().at(childPneumonia)).toJson(),
              (QJsonObject{{"drType", "1"}, {"doctorLabel", "肺炎"}}));
    child->selectDiseaseAt(childPneumonia);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_EQ(nav->topViewController()->title(), "相关医生");
    auto* list = qobject_cast<SearchedDoctorListViewController*>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->canSearch());
    EXPECT_EQ(list->searchParmas(), (QJsonObject{{"drType", "1"}, {"doctorLabel", "肺炎"}}));
}

} // namespace
