// Every screen that is opened by class name and handed its values by property name: the class is
// registered, and each name is a property the class declares. An undeclared name would be kept as
// a dynamic property that the screen never reads (and that a test reading it back would not notice).
#include "support/AppFixture.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/route/KQSchemeRoute.h"
#include "ui/route/ExternalScreens.h"

#include "chat/ChatRoutes.h"
#include "discover/DiscoverRoutes.h"
#include "followup/FollowupRoutes.h"
#include "inquiry/InquiryRoutes.h"
#include "pay/PayRoutes.h"
#include "profile/ProfileRoutes.h"
#include "qrcode/QrcodeRoutes.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <memory>

namespace {

struct Opener {
    const char* screen;
    QList<const char*> names;
    const char* where;   // the opener's source file under src/
};

const QList<Opener>& openers() {
    static const QList<Opener> all{
        {"ACTEvaluationViewController", {"actDictionary"}, "followup/SubsequentVisitReadOnlyCells.cpp"},
        {"AcuteAttackRecordViewController", {"recoveryPlanStreamFormId"}, "symptoms/AddAcuteAttackViewController.cpp"},
        {"AddMedicineViewController", {"completionBlock", "fromMedicineHistory", "medicineDetailModel", "recoveryPlanStreamFormId"}, "medicine/HistoryTableViewCell.cpp"},
        {"AddPEFViewController", {"asthmaPlanDailyDataId", "completionBlock", "fromPEFHistory", "pefModel", "recoveryPlanStreamFormId", "selectDate"}, "medicine/HistoryTableViewCell.cpp"},
        {"AddPEFViewController", {"actionModel", "completionBlock", "recoveryPlanStreamFormId"}, "plan/HealthTaskCell.cpp"},
        {"AddSymptomViewController", {"completionBlock", "recoveryPlanStreamFormId", "userActionId"}, "plan/HealthTaskCell.cpp"},
        {"AsthmaTriggersViewController", {"actionId", "completeBlock", "planType", "recoveryPlanStreamFormId", "taskId"}, "plan/HealthTaskCell.cpp"},
        {"CommonWebViewController", {"webUrl"}, "home/NimbHomeCells.cpp"},
        {"CommonWebViewController", {"webUrl"}, "home/NimbHomeCells.cpp"},
        {"CompleteInfoViewController", {"isRegiestered", "loginParams"}, "account/SetupPasswordViewController.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "home/NimbHomeNoticeRows.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "pay/orders/OrderCells.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "discover/CommonWebViewController.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "discover/DiseaseRecommendDoctorView.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "inquiry/TodayFreeInquiryViewController.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "qrcode/TwoDimensionCodeViewController.cpp"},
        {"DoctorProfileViewController", {"doctorId"}, "chat/KQMessageBubbleCell.cpp"},
        {"DoctorProfileViewController", {"doctorId"}, "followup/InquiryDoctorDetailTableViewCell.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId"}, "pay/orders/OrderCells.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId"}, "doctor/ConsultDoctorViewController.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId"}, "doctor/DoctorSearchLists.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId"}, "doctor/MyDoctorListViewController.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId", "fromType"}, "chat/KQMessageBubbleCell.cpp"},
        {"DoctorTeamDetailViewController", {"doctorTeamId", "fromType", "rehabilitationServiceClass"}, "doctor/SearchedDoctorAndTeamViewController.cpp"},
        {"EvaluateViewController", {"inquiryId", "inquiryType"}, "inquiry/InquiryAdviceInfoView.cpp"},
        {"FirstAddMedicineViewController", {"fromHomeView", "recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"HealthPlanDatasViewController", {"doctorName", "fromType", "recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"HealthPlanDatasViewController", {"doctorName", "fromType", "recoveryPlanStreamFormId", "selectDate"}, "home/NimbHomeCells.cpp"},
        {"HealthPlanDatasViewController", {"fromType", "planId", "planName", "recoveryPlanStreamFormId"}, "plan/PlanRows.cpp"},
        {"HealthPlanDatasViewController", {"doctorName", "fromType", "recoveryPlanStreamFormId"}, "inquiry/AsthmaInquiryViewController.cpp"},
        {"HealthPlanDatasViewController", {"recoveryPlanStreamFormId"}, "inquiry/HealthAskForHelpViewController.cpp"},
        {"HealthPlanDatasViewController", {"fromType", "recoveryPlanStreamFormId"}, "home/NimbHomeViewController.cpp"},
        {"HealthPlanDetailViewController", {"planType"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"HealthPlanDetailViewController", {"planType"}, "healthdata/report/HealthDataSummaries.cpp"},
        {"HealthPlanDetailViewController", {"planType"}, "healthdata/report/HealthDataSummaries.cpp"},
        {"HealthPlanDetailViewController", {"doctorId", "doctorName", "healthAsthmaPrepaidCardModel"}, "qrcode/TwoDimensionCodeViewController.cpp"},
        {"ModifyPasswordViewController", {"modifyPasswordType"}, "account/PasswordViewControllers.cpp"},
        {"ModifyPasswordViewController", {"modifyPasswordType"}, "account/SendValidCodeViewController.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "profile/HealthFileScreens.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "profile/HealthFileScreens.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "account/AccountCells.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "account/MyInfoViewController.cpp"},
        {"ResetPasswordViewController", {"mobile", "verificationCodeType"}, "account/SendValidCodeViewController.cpp"},
        {"SearchedDoctorAndTeamViewController", {"isSearch", "searchParmas", "title"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"SearchedDoctorAndTeamViewController", {"isSearch", "title"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch"}, "inquiry/ConsultTabHeaderViews.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch", "fromHealthPlan", "rehabilitationServiceClass", "rehabilitationTeamServiceClass"}, "pay/ServiceDetailScreens.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch", "fromHealthPlan", "selectionReceiver"}, "pay/orders/OrderScreens.cpp"},
        {"SearchedDoctorListViewController", {"canSearch", "searchParmas"}, "discover/SelectDiseaseViewController.cpp"},
        {"SendValidCodeViewController", {"completionBlock", "verificationCodeType"}, "account/MyInfoDetailViewController.cpp"},
        {"SendValidCodeViewController", {"verificationCodeType"}, "account/LoginViewController.cpp"},
        {"SetupPasswordViewController", {"mobilNumber", "passwordType", "validCode"}, "account/RegiestViewController.cpp"},
        {"SetupPasswordViewController", {"mobilNumber", "passwordType", "validCode"}, "account/SendValidCodeViewController.cpp"},
        {"SetupPasswordViewController", {"passwordType"}, "account/PasswordViewControllers.cpp"},
        {"SetupPasswordViewController", {"passwordType"}, "pay/channels/PaymentChannelView.cpp"},
        {"SymptomRecordViewController", {"recoveryPlanStreamFormId"}, "symptoms/AddSymptomViewController.cpp"},
        {"UserHealthMultiHistoryViewController", {"scence"}, "profile/HealthFileScreens.cpp"},
        {"UserHealthSinleHistoryAddViewController", {"scence"}, "profile/HealthFileScreens.cpp"},
        {"WechatAttentionDoctorsViewController", {"attentionList"}, "core/session/KQPresenters.cpp"},
        // Openers whose values come from a table or a variable.
        {"PEFViewController", {"recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"InitializePEFViewController", {"recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"MedicineRecordViewController", {"recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"SymptomRecordViewController", {"recoveryPlanStreamFormId"}, "home/NimbHomeCells.cpp"},
        {"AcuteAttackRecordViewController", {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId"}, "healthdata/report/EditHealthDatasViewController.cpp"},
        {"MedicineRecordViewController", {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId", "selectDate"}, "healthdata/report/EditHealthDatasViewController.cpp"},
        {"SymptomRecordViewController", {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId", "selectDate"}, "healthdata/report/EditHealthDatasViewController.cpp"},
        {"UserHealthSinleHistoryAddViewController", {"scence", "memberId"}, "profile/HealthFileScreens.cpp"},
        {"UserHealthMultiHistoryViewController", {"scence", "memberId"}, "profile/HealthFileScreens.cpp"},
        {"BloodPressureViewController", {"memberId"}, "profile/HealthFileScreens.cpp"},
        {"HeartRateViewController", {"memberId"}, "profile/HealthFileScreens.cpp"},
        {"BreathingViewController", {"memberId"}, "profile/HealthFileScreens.cpp"},
        {"HealthDayViewController", {"scence", "memberId"}, "profile/HealthFileScreens.cpp"},
        {"DrugHistoryViewController", {"memberId"}, "profile/HealthFileScreens.cpp"},
        {"UserHealthImageViewController", {"type", "memberId"}, "profile/HealthFileScreens.cpp"},
        {"HealthDayAddViewController", {"scence"}, "healthdata/records/RecordMenus.cpp"},
        {"HealthDayViewController", {"scence"}, "healthdata/records/RecordMenus.cpp"},
        {"UserHealthImageAddViewController", {"type"}, "healthdata/records/RecordMenus.cpp"},
        {"UserHealthImageViewController", {"type"}, "healthdata/records/RecordMenus.cpp"},
        // The message centre's event screens.
        {"DoctorFeedBackViewController", {"recordId", "doctorName", "eventType", "eventStatus", "lastModifyTime", "fromRecordList"}, "chat/NoticeCenterViewController.cpp"},
        // The home search's "查看更多" lists.
        {"SearchedDoctorListViewController", {"canSearch", "searchContent", "title"}, "doctor/SearchContentViewController.cpp"},
    };
    return all;
}

class ScreenValuesTest : public AppTest {
protected:
    // The screen is a registered class of the whole program, and each name one of its declared,
    // writable properties.
    static void expectDeclared(const QString& screen, const QList<QByteArray>& names, const QString& where) {
        auto& registry = platform::ScreenRegistry::shared();
        ASSERT_TRUE(registry.contains(screen)) << qPrintable(screen) << " opened by name from " << qPrintable(where);
        std::unique_ptr<platform::ViewController> made(registry.create(screen));
        ASSERT_NE(made, nullptr) << qPrintable(screen);
        const QMetaObject* meta = made->metaObject();
        for (const QByteArray& name : names) {
            const int index = meta->indexOfProperty(name.constData());
            EXPECT_GE(index, 0) << qPrintable(screen) << " does not declare \"" << name.constData() << "\" handed by "
                                << qPrintable(where);
            if (index >= 0) {
                EXPECT_TRUE(meta->property(index).isWritable()) << qPrintable(screen) << "." << name.constData()
                                                                << " from " << qPrintable(where);
            }
        }
    }
};

TEST_F(ScreenValuesTest, EveryValueHandedByNameIsADeclaredPropertyOfARegisteredScreen) {
    for (const Opener& o : openers()) {
        QList<QByteArray> names;
        for (const char* name : o.names) names << QByteArray(name);
        expectDeclared(QString::fromLatin1(o.screen), names, QString::fromLatin1(o.where));
    }
}

// The one table of names from outside (app links, dispatch descriptions): each is a screen of the
// program once every feature is in, and each value the outside may set is a property it declares.
TEST_F(ScreenValuesTest, EveryScreenNamedFromOutsideIsRegisteredWithTheValuesItTakes) {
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

template <class Route>
QString madeClass(const Route& r) {
    std::unique_ptr<platform::ViewController> made(route::make(r));
    return made ? QString::fromLatin1(made->metaObject()->className()) : QString();
}

// Every route of these features is given once the program has all of them, by the screen it names,
// with the values it carries.
TEST_F(ScreenValuesTest, TheRoutesOfTheLowerFeaturesBuildTheirScreens) {
    const std::pair<QString, QString> cases[] = {
        {madeClass(WebPageRoute{}), "CommonWebViewController"},
        {madeClass(DiseaseDetailRoute{}), "DiseasesDetailViewController"},
        {madeClass(CommonQuestionsRoute{}), "CommonQuestionsViewController"},
        {madeClass(CommonQuestionListRoute{}), "CommonQuestionListViewController"},
        {madeClass(InformationListRoute{}), "InformationListViewController"},
        {madeClass(DiseaseSelfTestRoute{}), "DiseaseSelfTestViewController"},
        {madeClass(BasicHealthDataRoute{}), "BasicHealthDataViewController"},
        {madeClass(ChildrenAsthmaTypeRoute{}), "ChildrenAsthmaTypeViewController"},
        {madeClass(HealthFileRoute{}), "HealthViewController"},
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
    std::unique_ptr<platform::ViewController> chat(route::make(ChatRoute{"R9", 3, true, "王医生"}));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->property("recordId").toString(), "R9");
    EXPECT_EQ(chat->property("recordType").toLongLong(), 3);
    EXPECT_TRUE(chat->property("isChatFinished").toBool());
    EXPECT_EQ(chat->title(), "王医生");
    WebPageRoute page{"https://example.invalid/a", "标题", false, true};
    std::unique_ptr<platform::ViewController> web(route::make(page));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->property("webUrl").toString(), page.url);
    EXPECT_FALSE(web->property("allowsBridge").toBool());
    EXPECT_TRUE(web->property("stopCache").toBool());
    EXPECT_EQ(web->title(), "标题");
}

} // namespace

namespace {

// The app's links reach their screens through the table: each opens the screen it names on the
// displayed stack, with the link's values.
TEST_F(ScreenValuesTest, EachAppLinkOpensItsScreenWithItsValues) {
    auto* root = new platform::ViewController;
    auto* nav = new platform::NavigationController(root);
    platform::TabBarController tabs;
    tabs.setViewControllers({nav});
    KQAppFrame::setTabBar(&tabs);
    struct FrameReset {
        ~FrameReset() { KQAppFrame::setTabBar(nullptr); }
    } frameReset;
    struct Link {
        KQSchemeRoute::Params params;
        const char* screen;
        const char* property;
        QVariant value;
    };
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
        nav->popToRootViewControllerAnimated(false);
    }
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

} // namespace
