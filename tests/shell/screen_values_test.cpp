// Every screen that is opened by class name from outside and handed its values by property name: the
// class is registered, and each name is a property the class declares. An undeclared name would be kept
// as a dynamic property that the screen never reads (and that a test reading it back would not notice).
// The screens the program opens itself come by their routes (tests/app/routes_test.cpp).
#include "support/AppFixture.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/route/KQSchemeRoute.h"
#include "ui/route/ExternalScreens.h"

#include "core/route/ChatRoutes.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/FollowupRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/PayRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "core/route/QrcodeRoutes.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "profile/HealthProfileViewController.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <memory>

namespace {

// One check shared by the tests of this fixture. An ASSERT leaves only the function it stands in,
// so a missing screen ends its own check while the caller's loop goes on to the next one.
class ScreenValuesTest : public AppTest {
protected:
    // The screen is a registered class of the whole program, and each name one of its declared,
    // writable properties.
    static void expectDeclared(const QString& screen, const QList<QByteArray>& names, const QString& where) {
        auto& registry = platform::ScreenRegistry::shared();
        ASSERT_TRUE(registry.contains(screen)) << qPrintable(screen) << " opened by name from " << qPrintable(where);
        // A live instance is needed to reach the meta-object, as the registry is asked by name
        // only. The pointer owns it, so the screen is destroyed when the helper returns, also
        // after a failed ASSERT.
        std::unique_ptr<platform::ViewController> made(registry.create(screen));
        ASSERT_NE(made, nullptr) << qPrintable(screen);
        const QMetaObject* meta = made->metaObject();
        for (const QByteArray& name : names) {
            // Declared properties of the class and its bases are found here, dynamic ones are not:
            // an unknown name gives -1. Reading a value back with property() could not tell the
            // two apart.
            const int index = meta->indexOfProperty(name.constData());
            EXPECT_GE(index, 0) << qPrintable(screen) << " does not declare \"" << name.constData() << "\" handed by "
                                << qPrintable(where);
            // With -1 the meta property would be invalid and report itself as not writable, so the
            // guard keeps one undeclared name from giving two failures. A read-only property
            // passes the first check and fails this one.
            if (index >= 0) {
                EXPECT_TRUE(meta->property(index).isWritable()) << qPrintable(screen) << "." << name.constData()
                                                                << " from " << qPrintable(where);
            }
        }
    }
};

// The one table of names from outside (app links, dispatch descriptions): each is a screen of the
// program once every feature is in, and each value the outside may set is a property it declares.
TEST_F(ScreenValuesTest, EveryScreenNamedFromOutsideIsRegisteredWithTheValuesItTakes) {
    // An empty table would let the loop below pass without checking a single screen.
    ASSERT_FALSE(external::screens().isEmpty());
    QStringList seen;
    for (const external::Screen& s : external::screens()) {
        EXPECT_FALSE(seen.contains(s.className)) << qPrintable(s.className) << " is in the table twice";
        seen << s.className;
        QList<QByteArray> names;
        for (const QString& value : s.values) names << value.toUtf8();
        expectDeclared(s.className, names, QStringLiteral("ui/route/ExternalScreens.cpp"));
    }
}

// A link sets only the values the table lists for its screen, and opens only the table's screens.
TEST_F(ScreenValuesTest, ALinkSetsOnlyTheTablesValues) {
    // objectName is a property that every QObject declares, so setting it would succeed if the
    // name reached the screen. Finding it empty afterwards shows that the table's list decides,
    // not whether the property exists.
    std::unique_ptr<platform::ViewController> linked(external::make(
        "DiseasesDetailViewController", {{"sickId", "S1"}, {"objectName", "x"}}));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->property("sickId").toString(), "S1");
    EXPECT_TRUE(linked->objectName().isEmpty());
    EXPECT_EQ(external::make("ScreenValuesTestUnknown"), nullptr);
    EXPECT_EQ(external::openLink("nosuch/link", nullptr), nullptr);
    EXPECT_EQ(external::make("MyInfoViewController"), nullptr);   // a screen, but not one named from outside
}

} // namespace

namespace {

// Builds a screen from a route and gives the class name of the object actually made; the screen
// lives only for this call. A null result becomes an empty string, so a route without a screen
// shows as a mismatch and not as a crash.
template <class Route>
QString madeClass(const Route& r) {
    std::unique_ptr<platform::ViewController> made(route::make(r));
    return made ? QString::fromLatin1(made->metaObject()->className()) : QString();
}

// Every route of these features is given once the program has all of them, by the screen it names,
// with the values it carries.
TEST_F(ScreenValuesTest, TheRoutesOfTheLowerFeaturesBuildTheirScreens) {
    // Each pair holds the class made and the class expected. The left sides are worked out while
    // the array is filled, so each screen is built and destroyed before the first comparison. A
    // route's name does not always give the screen's: CodeScannerRoute makes
    // TwoDimensionCodeViewController and DoctorGiftRoute makes PresentedViewController.
    const std::pair<QString, QString> cases[] = {
        {madeClass(WebPageRoute{}), "CommonWebViewController"},
        {madeClass(DiseaseDetailRoute{}), "DiseasesDetailViewController"},
        {madeClass(CommonQuestionsRoute{}), "CommonQuestionsViewController"},
        {madeClass(CommonQuestionListRoute{}), "CommonQuestionListViewController"},
        {madeClass(InformationListRoute{}), "InformationListViewController"},
        {madeClass(SelectDiseaseRoute{}), "SelectDiseaseViewController"},
        {madeClass(DiseaseSelfTestRoute{}), "DiseaseSelfTestViewController"},
        {madeClass(BasicHealthDataRoute{}), "BasicHealthDataViewController"},
        {madeClass(ChildrenAsthmaTypeRoute{}), "ChildrenAsthmaTypeViewController"},
        {madeClass(HealthFileRoute{}), "HealthViewController"},
        {madeClass(HealthProfileRoute{}), "HealthProfileViewController"},
        {madeClass(CodeScannerRoute{}), "TwoDimensionCodeViewController"},
        {madeClass(ChatRoute{}), "ChatViewController"},
        {madeClass(NoticeCenterRoute{}), "NoticeCenterViewController"},
        {madeClass(InquiryAdviceRoute{}), "InquiryAdviceViewController"},
        {madeClass(InquiryFormRoute{}), "InquiryFormViewController"},
        {madeClass(SelectVisitTypeRoute{}), "SelectVisitTypeViewController"},
        {madeClass(HealthAskForHelpRoute{}), "HealthAskForHelpViewController"},
        {madeClass(AsthmaInquiryRoute{}), "AsthmaInquiryViewController"},
        {madeClass(ConsultRecordListRoute{}), "ConsultRecordListViewController"},
        {madeClass(TodayFreeInquiryRoute{}), "TodayFreeInquiryViewController"},
        {madeClass(OfflineConsultConfirmRoute{}), "OfflineConsultConfirmViewController"},
        {madeClass(OfflineConsultDetailRoute{}), "OfflineConsultDetailViewController"},
        {madeClass(ServiceDetailRoute{}), "ServiceDetailViewController"},
        {madeClass(AppointPlusRoute{}), "AppointPlusViewController"},
        {madeClass(ApplyConsultationRoute{}), "ApplyConsultationViewController"},
        {madeClass(SelectSubsequentVisitRoute{}), "SelectSubsequentVisitViewController"},
        {madeClass(AsthmaServiceDetailRoute{}), "AsthmaServiceDetailViewController"},
        {madeClass(PurchaseRehabilitationRoute{}), "PurchaseRehabilitationViewController"},
        {madeClass(ConfirmOrderRoute{}), "ConfirmOrderViewController"},
        {madeClass(PurchaseResultRoute{}), "PurchaseResultViewController"},
        {madeClass(CreateOrderRoute{}), "CreateOrderViewController"},
        {madeClass(DoctorGiftRoute{}), "PresentedViewController"},
        {madeClass(MyPropertyRoute{}), "MyPropertyViewController"},
        {madeClass(OrderListRoute{}), "OrderViewController"},
    };
    for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);

    // The values arrive through the screens' own setters.
    std::unique_ptr<platform::ViewController> chat(route::make(ChatRoute{"R9", 3, true, "王医生", 44}));
    // The route is filled by position, so each value is read back under its own name: R9 as
    // recordId, 3 as recordType, true as isChatFinished, then the title and 44 as topViewHeight.
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->property("recordId").toString(), "R9");
    EXPECT_EQ(chat->property("recordType").toLongLong(), 3);
    EXPECT_TRUE(chat->property("isChatFinished").toBool());
    EXPECT_EQ(chat->title(), "王医生");
    EXPECT_EQ(chat->property("topViewHeight").toDouble(), 44);
    // The two flags have different values, false for allowsBridge and true for stopCache, so
    // swapping them would fail. The page is not const because it gets its share record further
    // down.
    WebPageRoute page{"https://example.invalid/a", "标题", false, true};
    std::unique_ptr<platform::ViewController> web(route::make(page));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->property("webUrl").toString(), page.url);
    EXPECT_FALSE(web->property("allowsBridge").toBool());
    EXPECT_TRUE(web->property("stopCache").toBool());
    EXPECT_EQ(web->title(), "标题");
    EXPECT_TRUE(web->property("shareModel").toMap().isEmpty()) << "no share, no share button";
    // The same page is used again, now with a share record, and a second screen is made from it,
    // since the first was built without one. SharePage fields not named here keep their defaults.
    page.shareModel = SharePage{.shareTitle = "T", .detailUrl = "https://example.invalid/a"};
    std::unique_ptr<platform::ViewController> shared(route::make(page));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->property("shareModel").toMap().value("shareTitle").toString(), "T");
    EXPECT_EQ(shared->property("shareModel").toMap().value("detailUrl").toString(), page.url);

    // Records arrive whole: the order's payment request with what "完成" does after it, a scanned
    // card, a person's file, a disease grid.
    ConfirmOrderModel order;
    order.orderGroupId = "G1";
    order.price = 12.5;
    // The block captures this flag by reference. It is declared before the screen that will hold
    // the block, so it is destroyed after it.
    bool finished = false;
    std::unique_ptr<platform::ViewController> confirmMade(route::make(ConfirmOrderRoute{
        order, "义诊", "王医生", 2, [&finished](platform::NavigationController*) { finished = true; }}));
    // The order and the block are read through typed getters, hence the cast. It gives null for an
    // unrelated class, so the ASSERT checks the kind of screen as well as its presence.
    // confirmMade stays the owner.
    auto* confirm = qobject_cast<ConfirmOrderViewController*>(confirmMade.get());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->confirmOrderModel().orderGroupId, "G1");
    EXPECT_DOUBLE_EQ(confirm->confirmOrderModel().price, 12.5);
    EXPECT_EQ(confirm->fromType(), 2);
    EXPECT_EQ(confirm->serviceName(), "义诊");
    ASSERT_TRUE(confirm->finishBlock());
    // A null argument will do here because this block ignores its navigation controller.
    confirm->finishBlock()(nullptr);
    EXPECT_TRUE(finished);
    const PrepaidCardRecord card = PrepaidCardRecord::fromJson(
        QJsonObject{{"prepaidCardId", "C7"}, {"cardName", "年卡"}, {"doctorId", "D1"}, {"asthmaPrepaidCardId", "88"}});
    std::unique_ptr<platform::ViewController> orderMade(route::make(CreateOrderRoute{.doctorId = "D1", .prepaidCard = card}));
    auto* created = qobject_cast<CreateOrderViewController*>(orderMade.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->prepaidCard().prepaidCardId, "C7");
    EXPECT_EQ(created->prepaidCard().cardName, "年卡");
    // One card reaches the screen in two forms: the typed record read above, and a map that holds
    // the id given as 88 in the JSON.
    EXPECT_EQ(created->healthAsthmaPrepaidCardModel().value("asthmaPrepaidCardId").toString(), "88");
    std::unique_ptr<platform::ViewController> fileMade(
        route::make(HealthProfileRoute{.userId = "U2", .name = "李四", .age = "7"}));
    auto* file = qobject_cast<HealthProfileViewController*>(fileMade.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->member().userId, "U2");
    EXPECT_EQ(file->member().name, "李四");
    EXPECT_EQ(file->member().age, "7");
    SelectDiseaseModel asthma;
    asthma.sick = "哮喘";
    std::unique_ptr<platform::ViewController> grid(route::make(SelectDiseaseRoute{{asthma}, true, 1}));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->property("isDiseaseConsult").toBool());
    EXPECT_EQ(grid->property("diseaseType").toLongLong(), 1);
    EXPECT_EQ(grid->property("diseaseArray").toList().size(), 1);
}

} // namespace

namespace {

// The app's links reach their screens through the table: each opens the screen it names on the
// displayed stack, with the link's values.
TEST_F(ScreenValuesTest, EachAppLinkOpensItsScreenWithItsValues) {
    // A plain ViewController is the bottom of the stack. None of the links below expects that
    // class, so a top other than root means that a link has pushed something.
    auto* root = new platform::ViewController;
    auto* nav = new platform::NavigationController(root);
    platform::TabBarController tabs;
    tabs.setViewControllers({nav});
    KQAppFrame::setTabBar(&tabs);
    // Takes the frame's pointer to the local tab bar away on every exit, including a failed
    // ASSERT. Locals are destroyed in reverse order, so this runs while tabs still exists.
    struct FrameReset {
        ~FrameReset() { KQAppFrame::setTabBar(nullptr); }
    } frameReset;
    // A null property means that only the screen's class is checked for that link, and value is
    // then unused.
    struct Link {
        KQSchemeRoute::Params params;
        const char* screen;
        const char* property;
        QVariant value;
    };
    // The parameters are written as already parsed, so only the routing is tested. A link's key
    // need not be the property's name: id arrives as doctorId and disease as searchContent. The
    // webview and rehabilitatedetail links carry no action and still find their screens.
    const Link links[] = {
        {{{"scene", "doctor"}, {"action", "doctordetail"}, {"id", "D1"}}, "DoctorDetailedViewController", "doctorId", "D1"},
        {{{"scene", "doctor"}, {"action", "doctorList"}, {"disease", "咳嗽"}}, "SearchedDoctorListViewController",
         "searchContent", "咳嗽"},
        {{{"scene", "clinic"}, {"action", "freeClinic"}}, "TodayFreeInquiryViewController", nullptr, {}},
        {{{"scene", "disease"}, {"action", "diseaseDetail"}, {"sickId", "S1"}}, "DiseasesDetailViewController", "sickId", "S1"},
        {{{"scene", "qrcode"}, {"action", "pointCard"}}, "TwoDimensionCodeViewController", nullptr, {}},
        {{{"scene", "selfTest"}, {"action", "ACTHistory"}}, "ACTHistoryViewController", nullptr, {}},
        {{{"scene", "webview"}, {"url", "https://example.invalid/p"}}, "CommonWebViewController", "webUrl",
         "https://example.invalid/p"},
        {{{"scene", "recovery"}, {"action", "recoveryPlan"}}, "PurchaseRehabilitationViewController", nullptr, {}},
        {{{"scene", "rehabilitatedetail"}, {"doctorid", "D1"}}, "PurchaseRehabilitationViewController", nullptr, {}},
        {{{"scene", "rehabilitatedetail"}, {"doctorteamid", "T1"}}, "PurchaseRehabilitationViewController", nullptr, {}},
    };
    for (const Link& l : links) {
        KQSchemeRoute::navigationWithParam(l.params);
        platform::ViewController* top = nav->topViewController();
        ASSERT_NE(top, root) << l.screen;
        EXPECT_STREQ(top->metaObject()->className(), l.screen);
        if (l.property) {
            EXPECT_EQ(top->property(l.property), l.value) << l.screen;
        }
        EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << l.screen;
        // Each link has to start from root. A screen left on the stack would make the check
        // against root pass for the next link even if that link opened nothing.
        nav->popToRootViewControllerAnimated(false);
    }
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

} // namespace
