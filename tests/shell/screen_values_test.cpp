// Every screen that is opened by class name and handed its values by property name: the class is
// registered, and each name is a property the class declares. An undeclared name would be kept as
// a dynamic property that the screen never reads (and that a test reading it back would not notice).
#include "support/AppFixture.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ViewController.h"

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
        {"AcceptOfflineConsultViewController", {"recordId"}, "followup/OfflineConsultDetailViewController.cpp"},
        {"AcuteAttackRecordViewController", {"recoveryPlanStreamFormId"}, "symptoms/AddAcuteAttackViewController.cpp"},
        {"AddMedicineViewController", {"completionBlock", "fromMedicineHistory", "medicineDetailModel", "recoveryPlanStreamFormId"}, "medicine/HistoryTableViewCell.cpp"},
        {"AddPEFViewController", {"asthmaPlanDailyDataId", "completionBlock", "fromPEFHistory", "pefModel", "recoveryPlanStreamFormId", "selectDate"}, "medicine/HistoryTableViewCell.cpp"},
        {"AddPEFViewController", {"actionModel", "completionBlock", "recoveryPlanStreamFormId"}, "plan/HealthTaskCell.cpp"},
        {"AddSymptomViewController", {"completionBlock", "recoveryPlanStreamFormId", "userActionId"}, "plan/HealthTaskCell.cpp"},
        {"ApplyConsultationViewController", {"consultationId"}, "followup/ApplyConsultationViewController.cpp"},
        {"ApplyConsultationViewController", {"consultationId", "consultationType", "invitedExpertId", "invitedExpertName", "pubUserName"}, "inquiry/KQInquiryHelperService.cpp"},
        {"AppointPlusViewController", {"doctorId", "doctorName", "hasVipRight"}, "inquiry/KQInquiryHelperService.cpp"},
        {"AsthmaTriggersViewController", {"actionId", "completeBlock", "planType", "recoveryPlanStreamFormId", "taskId"}, "plan/HealthTaskCell.cpp"},
        {"BasicHealthDataViewController", {"userId", "userName"}, "followup/InquiryUserDetailTableViewCell.cpp"},
        {"BasicHealthDataViewController", {"userId", "userName"}, "inquiry/AsthmaInquiryViewController.cpp"},
        {"ChatViewController", {"recordType"}, "pay/orders/OrderCells.cpp"},
        {"ChatViewController", {"isChatFinished", "recordId", "recordType"}, "followup/OfflineConsultDetailViewController.cpp"},
        {"ChatViewController", {"isChatFinished", "recordId", "recordType"}, "inquiry/InquiryFormViewController.cpp"},
        {"ChatViewController", {"recordId", "recordType"}, "inquiry/TodayFreeInquiryViewController.cpp"},
        {"ChatViewController", {"recordType"}, "account/AccountCells.cpp"},
        {"ChatViewController", {"isChatFinished", "recordId", "recordType"}, "followup/FollowUpHistoryViewController.cpp"},
        {"ChildrenAsthmaTypeViewController", {"actionModel", "recoveryPlanStreamFormId"}, "plan/HealthTaskCell.cpp"},
        {"CommonWebViewController", {"allowsBridge", "webUrl"}, "ui/route/KQSchemeRoute.cpp"},
        {"CommonWebViewController", {"stopCache", "webUrl"}, "home/NimbHomeNoticeRows.cpp"},
        {"CommonWebViewController", {"webUrl"}, "home/NimbHomeCells.cpp"},
        {"CommonWebViewController", {"webUrl"}, "pay/orders/OrderCells.cpp"},
        {"CommonWebViewController", {"webUrl"}, "pay/orders/OrderCells.cpp"},
        {"CommonWebViewController", {"webUrl"}, "qrcode/TwoDimensionCodeViewController.cpp"},
        {"CommonWebViewController", {"webUrl"}, "doctor/SearchContentViewController.cpp"},
        {"CommonWebViewController", {"allowsBridge", "webUrl"}, "account/MoreViewController.cpp"},
        {"CommonWebViewController", {"allowsBridge", "webUrl"}, "chat/KQMessageBubbleView.cpp"},
        {"CommonWebViewController", {"scriptBridgeEnabled", "webUrl"}, "weather/WeatherCells.cpp"},
        {"CommonWebViewController", {"shareModel", "webUrl"}, "discover/KnowledgeListViewControllers.cpp"},
        {"CommonWebViewController", {"url", "urlString"}, "pef/AddPEFViewController.cpp"},
        {"CommonWebViewController", {"url", "urlString"}, "pef/PEFViewController.cpp"},
        {"CommonWebViewController", {"url", "urlString"}, "plan/HealthTaskCell.cpp"},
        {"CommonWebViewController", {"webUrl"}, "account/RegiestViewController.cpp"},
        {"CommonWebViewController", {"webUrl"}, "chat/KQMessageCenterManager.cpp"},
        {"CommonWebViewController", {"webUrl"}, "home/NimbHomeCells.cpp"},
        {"CompleteInfoViewController", {"isRegiestered", "loginParams"}, "account/SetupPasswordViewController.cpp"},
        {"ConfirmOrderViewController", {"orderData", "serviceName"}, "pay/PurchaseRehabilitationViewController.cpp"},
        {"DiseaseSelfTestViewController", {"viewType"}, "discover/KnowledgeViewController.cpp"},
        {"DiseaseSelfTestViewController", {"viewType"}, "doctor/SearchContentViewController.cpp"},
        {"DiseaseSelfTestViewController", {"viewType"}, "home/NimbHomeCells.cpp"},
        {"DiseasesDetailViewController", {"sickId"}, "home/NimbHomeCells.cpp"},
        {"DiseasesDetailViewController", {"sickId"}, "ui/route/KQSchemeRoute.cpp"},
        {"DiseasesDetailViewController", {"sickId"}, "discover/SelectDiseaseViewController.cpp"},
        {"DiseasesDetailViewController", {"sickId"}, "inquiry/ConsultTabHeaderViews.cpp"},
        {"DiseasesDetailViewController", {"sickId"}, "discover/KnowledgeViewController.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "home/NimbHomeNoticeRows.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "pay/orders/OrderCells.cpp"},
        {"DoctorDetailedViewController", {"doctorId"}, "ui/route/KQSchemeRoute.cpp"},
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
        {"FirstVisitRemarkViewController", {"doctorId", "doctorName", "inquiryStreamFormId", "params"}, "inquiry/MutipleViewController.cpp"},
        {"FirstVisitRemarkViewController", {"doctorId", "doctorName", "inquiryStreamFormId", "params"}, "inquiry/ChildrenMutipleViewController.cpp"},
        {"FollowupHistoryViewController", {"serviceType"}, "followup/FollowUpHistoryViewController.cpp"},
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
        {"InformationListViewController", {"keyword"}, "doctor/SearchContentViewController.cpp"},
        {"InquiryAdviceViewController", {"doctorName", "recordId", "serviceType"}, "followup/KQInquiryStarter.cpp"},
        {"InquiryAdviceViewController", {"doctor", "recordId", "serviceType"}, "followup/FollowUpHistoryViewController.cpp"},
        {"InquiryFormViewController", {"doctorId", "doctorName", "inquiryStreamFormId"}, "followup/KQInquiryStarter.cpp"},
        {"InquiryFormViewController", {"doctor", "inquiryStreamFormId"}, "inquiry/InquiryAdviceViewController.cpp"},
        {"InquiryFormViewController", {"doctor", "formLoadedBlock", "inquiryStreamFormId", "segmentView", "topViewHeight"}, "inquiry/InquiryResultViewController.cpp"},
        {"InquiryFormViewController", {"doctor", "inquiryStreamFormId"}, "followup/FollowUpHistoryViewController.cpp"},
        {"ModifyPasswordViewController", {"modifyPasswordType"}, "account/PasswordViewControllers.cpp"},
        {"ModifyPasswordViewController", {"modifyPasswordType"}, "account/SendValidCodeViewController.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "profile/HealthFileScreens.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "profile/HealthFileScreens.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "account/AccountCells.cpp"},
        {"MyInfoDetailViewController", {"showLogout"}, "account/MyInfoViewController.cpp"},
        {"PresentedViewController", {"doctorId", "doctorName", "serviceDoctorId"}, "doctor/ServiceDisplayCell.cpp"},
        {"ResetPasswordViewController", {"mobile", "verificationCodeType"}, "account/SendValidCodeViewController.cpp"},
        {"SearchedDoctorAndTeamViewController", {"isSearch", "searchParmas", "title"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"SearchedDoctorAndTeamViewController", {"isSearch", "title"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch"}, "inquiry/ConsultTabHeaderViews.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch", "fromHealthPlan", "rehabilitationServiceClass", "rehabilitationTeamServiceClass"}, "pay/ServiceDetailScreens.cpp"},
        {"SearchedDoctorAndTeamViewController", {"canSearch", "fromHealthPlan", "selectionReceiver"}, "pay/orders/OrderScreens.cpp"},
        {"SearchedDoctorListViewController", {"canSearch", "searchContent"}, "ui/route/KQSchemeRoute.cpp"},
        {"SearchedDoctorListViewController", {"canSearch", "searchParmas"}, "discover/SelectDiseaseViewController.cpp"},
        {"SelectDiseaseViewController", {"diseaseArray"}, "discover/KnowledgeViewController.cpp"},
        {"SelectVisitTypeViewController", {"doctorId", "doctorName", "inquiryStreamFormId"}, "followup/KQInquiryStarter.cpp"},
        {"SendValidCodeViewController", {"completionBlock", "verificationCodeType"}, "account/MyInfoDetailViewController.cpp"},
        {"SendValidCodeViewController", {"verificationCodeType"}, "account/LoginViewController.cpp"},
        {"ServiceDetailViewController", {"fromType"}, "home/NimbHomeViewController.cpp"},
        {"ServiceDetailViewController", {"doctorId", "fromType", "inquiryPrice", "webUrl"}, "doctor/WechatAttentionDoctorsViewController.cpp"},
        {"SetSubsequentVisitFormViewController", {"doctorId", "doctorName", "formModel"}, "followup/SelectSubsequentVisitViewController.cpp"},
        {"SetupPasswordViewController", {"mobilNumber", "passwordType", "validCode"}, "account/RegiestViewController.cpp"},
        {"SetupPasswordViewController", {"mobilNumber", "passwordType", "validCode"}, "account/SendValidCodeViewController.cpp"},
        {"SetupPasswordViewController", {"passwordType"}, "account/PasswordViewControllers.cpp"},
        {"SetupPasswordViewController", {"passwordType"}, "pay/channels/PaymentChannelView.cpp"},
        {"SimpleInquiryViewController", {"content", "doctorId", "doctorName", "inquiryStreamFormId", "isAsthma"}, "inquiry/KQInquiryHelperAsthma.cpp"},
        {"SymptomRecordViewController", {"recoveryPlanStreamFormId"}, "symptoms/AddSymptomViewController.cpp"},
        {"TransactionRecordViewController", {"type"}, "pay/wallet/BankScreens.cpp"},
        {"UserHealthMultiHistoryAddViewController", {"scence"}, "profile/HealthFileScreens.cpp"},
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
        {"CommonWebViewController", {"stopCache", "shareModel", "webUrl", "allowsBridge"}, "profile/DiseaseSelfTestViewController.cpp"},
        {"ConfirmOrderViewController", {"orderData", "doctorName", "serviceName"}, "plan/HealthPlanDetailViewController.cpp"},
        {"PurchaseResultViewController", {"doctorName", "serviceName"}, "plan/HealthPlanDetailViewController.cpp"},
        {"CreateOrderViewController", {"doctorId", "doctorTeamId", "healthAsthmaPrepaidCardModel"}, "plan/HealthPlanDetailViewController.cpp"},
        {"FirstVisitViewController", {"inquiryStreamFormId", "doctorId", "doctorName"}, "inquiry/SelectVisitTypeViewController.cpp"},
        {"SelectSubsequentVisitViewController", {"inquiryStreamFormId", "doctorId", "doctorName"}, "inquiry/SelectVisitTypeViewController.cpp"},
        {"SimpleInquiryViewController", {"inquiryStreamFormId", "doctorId", "doctorName"}, "inquiry/SelectVisitTypeViewController.cpp"},
        {"MutipleViewController", {"selectArray", "doctorId", "doctorName", "inquiryStreamFormId"}, "inquiry/FirstVisitViewController.cpp"},
        {"ChildrenMutipleViewController", {"selectArray", "doctorId", "doctorName", "inquiryStreamFormId"}, "inquiry/FirstVisitViewController.cpp"},
        // The message centre's event screens.
        {"InquiryAdviceViewController", {"recordId", "serviceType", "doctor"}, "chat/NoticeCenterViewController.cpp"},
        {"InquiryFormViewController", {"inquiryStreamFormId", "doctor"}, "chat/NoticeCenterViewController.cpp"},
        {"ChatViewController", {"recordId", "recordType", "isChatFinished"}, "chat/NoticeCenterViewController.cpp"},
        {"OfflineConsultConfirmViewController", {"recordId", "doctorName"}, "chat/NoticeCenterViewController.cpp"},
        {"OfflineConsultDetailViewController", {"eventType", "recordId", "stateText", "userName"}, "chat/NoticeCenterViewController.cpp"},
        {"HealthAskForHelpViewController", {"recordId", "eventStatus", "eventType"}, "chat/NoticeCenterViewController.cpp"},
        {"AsthmaInquiryViewController", {"recordId", "doctorName"}, "chat/NoticeCenterViewController.cpp"},
        {"DoctorFeedBackViewController", {"recordId", "doctorName", "eventType", "eventStatus", "lastModifyTime", "fromRecordList"}, "chat/NoticeCenterViewController.cpp"},
        // The home search's "查看更多" lists.
        {"SearchedDoctorListViewController", {"canSearch", "searchContent", "title"}, "doctor/SearchContentViewController.cpp"},
        {"CommonQuestionListViewController", {"keyword"}, "doctor/SearchContentViewController.cpp"},
    };
    return all;
}

class ScreenValuesTest : public AppTest {};

TEST_F(ScreenValuesTest, EveryValueHandedByNameIsADeclaredPropertyOfARegisteredScreen) {
    auto& registry = platform::ScreenRegistry::shared();
    for (const Opener& o : openers()) {
        const QString screen = QString::fromLatin1(o.screen);
        ASSERT_TRUE(registry.contains(screen)) << o.screen << " opened by name from " << o.where;
        std::unique_ptr<platform::ViewController> made(registry.create(screen));
        ASSERT_NE(made, nullptr) << o.screen;
        const QMetaObject* meta = made->metaObject();
        for (const char* name : o.names) {
            const int index = meta->indexOfProperty(name);
            EXPECT_GE(index, 0) << o.screen << " does not declare \"" << name << "\" handed by " << o.where;
            if (index >= 0) {
                EXPECT_TRUE(meta->property(index).isWritable()) << o.screen << "." << name << " from " << o.where;
            }
        }
    }
}

} // namespace
