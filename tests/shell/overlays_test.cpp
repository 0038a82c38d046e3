#include "support/AppFixture.h"
#include "support/UiHelpers.h"

#include "core/session/NimbUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/coach/KQCoachHelper.h"
#include "ui/tutorial/KQTutorialView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"

#include <QWidget>

namespace {

class Overlays : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        kqtheme::setScreenSizeOverride({375, 667});
        platform::Window::shared()->makeKeyAndVisible();
    }
    void TearDown() override {
        for (QWidget* w : platform::Window::shared()->widget()->findChildren<KQTutorialView*>())
            delete w;
        kqtheme::setScreenSizeOverride({});
        NimbUser::sharedInstance().setUserId(QString());
        test::resetUi();
        AppTest::TearDown();
    }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static void purchase() { defaults().setValue("kPuchaseHealthPlanSuccessKey", "PuchaseHealthPlanSuccess"); }
    QList<KQTutorialView*> shown() const {
        return platform::Window::shared()->widget()->findChildren<KQTutorialView*>();
    }
};

TEST_F(Overlays, TutorialIsOwedOnceAfterAPurchaseAndOnlyToALoggedInUser) {
    EXPECT_FALSE(KQTutorialView::canShowTutorialView());   // nothing bought
    purchase();
    EXPECT_FALSE(KQTutorialView::canShowTutorialView());   // nobody logged in: the flag stays
    EXPECT_TRUE(defaults().contains("kPuchaseHealthPlanSuccessKey"));
    NimbUser::sharedInstance().setUserId("U1");
    ASSERT_TRUE(KQTutorialView::canShowTutorialView());

    // Building it records the showing before it is on screen.
    auto* tutorial = new KQTutorialView(KQTutorialPlan{1, {}, {}});
    EXPECT_EQ(defaults().stringForKey("kTutorialViewKey"), "kTutorialViewKey");
    EXPECT_FALSE(defaults().contains("kPuchaseHealthPlanSuccessKey"));
    EXPECT_FALSE(KQTutorialView::canShowTutorialView());
    tutorial->show();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(tutorial->isVisible());

    // The button closes it; a later purchase never brings it back.
    ASSERT_TRUE(test::tap(tutorial->tutorialButton()));
    test::processEvents();
    EXPECT_TRUE(shown().isEmpty());
    purchase();
    EXPECT_FALSE(KQTutorialView::canShowTutorialView());
}

TEST_F(Overlays, TutorialRowsFollowThePlanKind) {
    struct Case { int type; bool doctor; };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, true}, Case{0, false}}) {
        KQTutorialView view(KQTutorialPlan{c.type, QStringLiteral("王医生"), QStringLiteral("http://127.0.0.1:1/h.png")});
        SCOPED_TRACE(c.type);
        TutorialDialogueView* assistant = view.assistantRow();
        ASSERT_TRUE(assistant);
        EXPECT_EQ(assistant->nameLabel()->text(), "智能管家");
        EXPECT_FALSE(assistant->headerView()->image().isNull());   // the resource picture
        if (!c.doctor) {
            EXPECT_EQ(view.doctorRow(), nullptr);
            EXPECT_EQ(assistant->y(), 200);
            EXPECT_EQ(assistant->content().count('\n'), 3);
            continue;
        }
        TutorialDialogueView* doctor = view.doctorRow();
        ASSERT_TRUE(doctor);
        EXPECT_EQ(doctor->nameLabel()->text(), "王医生");
        EXPECT_EQ(doctor->headerView()->imageURL(), QUrl("http://127.0.0.1:1/h.png"));
        EXPECT_EQ(doctor->y(), 200);
        EXPECT_EQ(assistant->y(), int(200 + doctor->rowHeight() + 40));
        EXPECT_EQ(assistant->content(), "时刻评估你的控制得分，\n每天为你提供智能评估。");
        // The bubble fits the text: four lines make a taller row than two.
        EXPECT_GT(doctor->rowHeight(), assistant->rowHeight());
        EXPECT_EQ(doctor->contentView()->height(), int(doctor->rowHeight()));
    }
}

TEST_F(Overlays, TutorialHintIsLeftOutOnTheSmallestScreenAndLayoutScales) {
    kqtheme::setScreenSizeOverride({320, 480});
    {
        KQTutorialView small(KQTutorialPlan{});
        EXPECT_TRUE(small.hintLabel()->isHidden());
        EXPECT_FALSE(small.tutorialButton()->isHidden());
        EXPECT_EQ(small.assistantRow()->y(), int(200 * 320 / 375.0));
    }
    kqtheme::setScreenSizeOverride({320, 568});
    KQTutorialView tall(KQTutorialPlan{});
    EXPECT_FALSE(tall.hintLabel()->isHidden());
}

class Recorder : public VTCoachMarksViewDelegate {
public:
    QStringList events;
    void coachMarksViewWillNavigateToIndex(VTCoachMarksView*, int i) override { events << QStringLiteral("will%1").arg(i); }
    void coachMarksViewDidNavigateToIndex(VTCoachMarksView*, int i) override { events << QStringLiteral("did%1").arg(i); }
    void coachMarksViewWillCleanup(VTCoachMarksView*) override { events << "willCleanup"; }
    void coachMarksViewDidCleanup(VTCoachMarksView*) override { events << "didCleanup"; }
};

TEST_F(Overlays, CoachMarksStepThroughTheListAndRemoveThemselves) {
    QWidget host;
    host.resize(375, 600);
    host.show();
    EXPECT_EQ(KQCoachHelper::showCoachWithCoachMarkList({}, &host), nullptr);
    EXPECT_TRUE(host.findChildren<VTCoachMarksView*>().isEmpty());

    const QList<KQCoachMarkModel> marks{{QRectF(20, 100, 40, 40), "上半部分", "circle"},
                                        {QRectF(200, 400, 60, 30), "下半部分", "square"}};
    Recorder rec;
    // Made by hand to attach the delegate before starting; the helper builds the same entries.
    QList<QVariantMap> entries;
    for (const auto& m : marks)
        entries.append({{"rect", m.rect}, {"caption", m.caption}, {"shape", m.shape}});
    QPointer<VTCoachMarksView> view = new VTCoachMarksView(host.rect(), entries, &host);
    view->setDelegate(&rec);
    EXPECT_TRUE(view->isHidden());
    view->start();
    EXPECT_EQ(rec.events, (QStringList{"will0", "did0"}));
    EXPECT_EQ(view->cutoutRect(), QRectF(20, 100, 40, 40));
    EXPECT_EQ(view->lblCaption()->text(), "上半部分");
    // A mark in the upper half: bubble below it, pointer on its upper edge pointing up at the centre.
    EXPECT_EQ(view->lblCaptionView()->y(), 100 + 40 + 35);
    EXPECT_TRUE(view->triangleView()->isPointingUp());
    EXPECT_EQ(view->triangleView()->geometry().center().x() + 1, 40);   // 12-wide pointer centred on x = 40
    ASSERT_TRUE(view->lblContinue());
    EXPECT_EQ(view->lblContinue()->text(), "点击继续");

    ASSERT_TRUE(test::tap(view));
    EXPECT_EQ(view->markIndex(), 1);
    EXPECT_EQ(view->cutoutRect(), QRectF(200, 400, 60, 30));
    test::processEvents();
    EXPECT_FALSE(view->lblContinue());   // the hint goes with the first tap
    // A mark in the lower half: bubble above it, pointer below the bubble pointing down.
    EXPECT_EQ(view->lblCaptionView()->geometry().bottom() + 1, 400 - 35);
    EXPECT_FALSE(view->triangleView()->isPointingUp());

    ASSERT_TRUE(test::tap(view));
    test::processEvents();
    EXPECT_EQ(rec.events, (QStringList{"will0", "did0", "will1", "did1", "willCleanup", "didCleanup"}));
    EXPECT_TRUE(view.isNull());
}

TEST_F(Overlays, CoachMarkAtHalfHeightGetsItsBubbleBelowAndTheFirstCutoutGrowsFromItsCentre) {
    QWidget host;
    host.resize(375, 600);
    host.show();
    VTCoachMarksView* view = KQCoachHelper::showCoachWithCoachMarkList({{QRectF(101, 280, 51, 40), "中间", ""}}, &host);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cutoutRect(), QRectF(101, 280, 51, 40));
    // The first mark again, with running animations.
    platform::Animation::setInstant(false);
    view->goToCoachMarkIndexed(0);
    // The cut-out starts as a point at the mark's centre, rounded down, and then grows to the mark.
    EXPECT_EQ(view->cutoutRect().topLeft(), QPointF(126, 300));
    EXPECT_LT(view->cutoutRect().width(), 51);
    EXPECT_EQ(view->lblCaptionView()->y(), 280 + 40 + 35);   // centre exactly at half the height: below
    platform::Animation::finishAll();
    EXPECT_EQ(view->cutoutRect(), QRectF(101, 280, 51, 40));
    platform::Animation::setInstant(true);

    // One mark: one tap removes the overlay.
    QPointer<VTCoachMarksView> guard(view);
    ASSERT_TRUE(test::tap(view));
    test::processEvents();
    EXPECT_TRUE(guard.isNull());
}

} // namespace
