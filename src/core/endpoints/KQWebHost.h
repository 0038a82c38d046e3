#pragma once
#include <QList>
#include <QString>
#include <functional>

// The server's operations of the path style: getter, path after "/ks-api", base address.
// clang-format off
#define KQ_WEBHOST_PATHS(X) \
    X(queryAdvertorialListUrl, "/advertorial/list", Main) \
    X(queryDiseaseListUrl, "/advertorial/list", Main) \
    X(queryVideoTutorialUrl, "/advertorial/patient_education_videos", Main) \
    X(queryDiseaseDetailUrl, "/advertorial/summary", Main) \
    X(querySTSTokenUrl, "/aliyun_oss/osstoken", Main) \
    X(queryLatestVersionNoUrl, "/app_version/latest_version", Main) \
    X(queryPatchInfoUrl, "/as/sp", Secure) \
    X(queryAsthmaGuarderIntroUrl, "/asthma/asthmaGuarderIntro", Main) \
    X(queryAsthmaBasicDocUrl, "/asthma/basicDoc", Main) \
    X(queryAsthmaIncentiveInfoUrl, "/asthma/incentive_info", Main) \
    X(queryAsthmaIncentiveListUrl, "/asthma/incentive_info/list", Main) \
    X(asthmaInitUrl, "/asthma/initInfo", Main) \
    X(queryAsthmaSymptomUrl, "/asthma/symptom", Main) \
    X(querySymptomDetailUrl, "/asthma/symptom/detail", Main) \
    X(querySymptomListUrl, "/asthma/symptom/list", Main) \
    X(querySymptomHistoryUrl, "/asthma/symptom/records/list", Main) \
    X(modifyAttentionUrl, "/attention", Main) \
    X(queryAddressBookFansListUrl, "/attention/address_book/list", Main) \
    X(queryWeixinAttentionListUrl, "/attention/list/weixin", Main) \
    X(queryAttentionedDoctorTeamsUrl, "/attention/user/doctor_teams", Main) \
    X(codeEntry, "/code_entry", Main) \
    X(createDoctorConsultationUrl, "/consultation", Main) \
    X(queryDoctorConsultationRecordDetail, "/consultation/detail", Main) \
    X(submitDoctorConsultationFormUrl, "/consultation/form", Main) \
    X(createDoctorConsultationConclusion, "/consultation/form/conclusion", Main) \
    X(queryDoctorConsultRecordListUrl, "/consultation/records/list", Main) \
    X(queryActHistoryListUrl, "/disease_self_test/actHistory", Main) \
    X(queryDiseaseExamListUrl, "/disease_self_test/list", Main) \
    X(modifyDiseaseExamResultUrl, "/disease_self_test/user", Main) \
    X(queryDoctorAsthmaServiceInfoDoctorUrl, "/doctor/asthma_service_info_doctor", Main) \
    X(modifyDoctorInfoUrl, "/doctor/baseinfo", Main) \
    X(queryDoctorDetailUrl, "/doctor/detail", Main) \
    X(queryDoctorRehabilitationServiceInfoUrl, "/doctor/doctor_rehabilitation_service_info", Main) \
    X(queryDoctorScheduleListDoctorUrl, "/doctor/doctor_schedule_doctor", Main) \
    X(queryDoctorScheduleListDetailDoctorUrl, "/doctor/doctor_schedule_list_detail_doctor", Main) \
    X(modifyDoctorServiceInfoUrl, "/doctor/doctor_service_info", Main) \
    X(queryDoctorProfileInfoUrl, "/doctor/improvised_info", Main) \
    X(queryConsultDoctorUrl, "/doctor/index", Main) \
    X(queryDoctorListUrl, "/doctor/list", Main) \
    X(queryDoctorRecordsListUrl, "/doctor/records/list", Main) \
    X(queryDoctorRecoveryDetailUrl, "/doctor/recovery/detail", Main) \
    X(asthmaServiceInfoDoctorTeamUrl, "/doctor_team/asthma_service_info_doctor_team", Main) \
    X(batchDeleteMembersUrl, "/doctor_team/batch_delete_members", Main) \
    X(createDoctorTeamUrl, "/doctor_team/create", Main) \
    X(queryDoctorTeamInfoUrl, "/doctor_team/get_doctor_team_info", Main) \
    X(queryDoctorTeamInfoUserUrl, "/doctor_team/get_doctor_team_info/user", Main) \
    X(queryDoctorTeamInitInfoUrl, "/doctor_team/get_doctor_team_init_info", Main) \
    X(inviteMemberUrl, "/doctor_team/invite_member", Main) \
    X(modifyDoctorTeamUrl, "/doctor_team/modify", Main) \
    X(queryMyDoctorTeamUrl, "/doctor_team/my_doctor_team", Main) \
    X(queryDoctorByPhoneNoUrl, "/doctor_team/query_doctor_by_phoneno", Main) \
    X(queryDoctorTeamsUrl, "/doctor_team/query_doctor_teams", Main) \
    X(queryTeamMembersUrl, "/doctor_team/query_team_members", Main) \
    X(setShowMembersUrl, "/doctor_team/set_show_members", Main) \
    X(doctorTeamTransferUrl, "/doctor_team/transfer_inquiry", Main) \
    X(createEvaluationUrl, "/evaluation/comment/new", Main) \
    X(queryEvaluationUrl, "/evaluation/list", Main) \
    X(sendInquiryNoticeUrl, "/event/notice/inquiry", Main) \
    X(confirmAcceptOfflineConsultationUrl, "/event/offline_consultation", Main) \
    X(reomveFileUrl, "/file/batch?delete", Main) \
    X(followUpUrl, "/follow_up", Main) \
    X(queryFollowUpDetailUrl, "/follow_up/detail", Main) \
    X(queryFollowUpList, "/follow_up/records/list", Main) \
    X(queryFollowUpRecordListUrl, "/follow_up/records/list", Main) \
    X(modifyFollowUpSetUrl, "/follow_up/set", Main) \
    X(queryFollowUpSetUrl, "/follow_up/set/list", Main) \
    X(freeInquiryUrl, "/free_clinic", Main) \
    X(queryFreeInquiryDetailUrl, "/free_clinic/detail", Main) \
    X(queryDoctorFreeInquiryScheduleUrl, "/free_clinic/doctor_schedule_info", Main) \
    X(queryFreeInquiryDoctorListUrl, "/free_clinic/list", Main) \
    X(queryFreeInquiryRecordListUrl, "/free_clinic/records", Main) \
    X(homeUrl, "/home", Main) \
    X(getActUrl, "/home/actExamUrl", Main) \
    X(queryDoctorHomeUrl, "/home/doctor", Main) \
    X(queryUserHomePartialDataUrl, "/home/partial_data", Main) \
    X(queryServiceDateUrl, "/home/sys/date", Main) \
    X(queryHomeTaskUrl, "/home/todayAsthmaTasks", Main) \
    X(queryUserHomeUrl, "/home/user", Main) \
    X(createInquiryUrl, "/inquiry", Main) \
    X(createAssignUrl, "/inquiry/assign", Main) \
    X(queryInquiryRecordDetailUrl, "/inquiry/detail", Main) \
    X(finishInquiryUrl, "/inquiry/finish", Main) \
    X(queryInquiryFormDetailUrl, "/inquiry/form", Main) \
    X(createInquiryConclusionUrl, "/inquiry/form/conclusion", Main) \
    X(modifyFirstInquiryFormUrl, "/inquiry/form/first", Main) \
    X(confirmCreateSubsequentVisitUrl, "/inquiry/form/subsequent", Main) \
    X(queryInquiryRecordListUrl, "/inquiry/records/list", Main) \
    X(queryKnowRecommendUrl, "/know/recommend", Main) \
    X(loginOtherUrl, "/login/other", Main) \
    X(patientsDetail, "/member/address_book/patients/detail", Main) \
    X(queryAddressBookPatientsListUrl, "/member/address_book/patients/list", Main) \
    X(queryConsultedDoctorTeamsUrl, "/member/user/doctor_teams", Main) \
    X(sendIMMessageUrl, "/message", Main) \
    X(messageCenterOprationUrl, "/message_center", Main) \
    X(queryMessageCenterUrl, "/message_center/list", Main) \
    X(createOfflineConsultationUrl, "/offline_consultation", Main) \
    X(queryOfflineConsultationRecordDetailUrl, "/offline_consultation/detail", Main) \
    X(modifyConsultationFormlUrl, "/offline_consultation/form", Main) \
    X(queryOfflineConsultationPriceForm, "/offline_consultation/price_form", Main) \
    X(queryConsultationRecordListUrl, "/offline_consultation/records/list", Main) \
    X(deleteOrderListUrl, "/order/batch", Main) \
    X(orderBookingUrl, "/order/order_booking", Secure) \
    X(queryOrderListUrl, "/order/order_list", Main) \
    X(orderRefundUrl, "/order/refund", Secure) \
    X(outpatientApplyUrl, "/outpatient/apply", Main) \
    X(outpatientDetailUrl, "/outpatient/apply/load", Main) \
    X(queryOutpatientDetailUrl, "/outpatient/detail", Main) \
    X(confirmPaymentUrl, "/payment/balance_payment", Secure) \
    X(bankCardPaymentUrl, "/payment/bank_card_payment", Secure) \
    X(queryBankCardInfoUrl, "/payment/bank_info", Secure) \
    X(queryBindCardInfosUrl, "/payment/bind_card_infos", Secure) \
    X(bindingBankCardUrl, "/payment/binding_bank_card", Secure) \
    X(createRechargeUrl, "/payment/deposit_booking", Secure) \
    X(queryMoneyStreamRecordsUrl, "/payment/money_stream_list", Main) \
    X(coinsDetailUrl, "/payment/kesi_coin_stream_list", Main) \
    X(unbindBankCardUrl, "/payment/unbinding_bank_card", Secure) \
    X(querySupportWithdrawalsBankList, "/payment/wbl", Main) \
    X(queryWithdrawalsNotArrivalUrl, "/payment/withdrawals_no_arrival", Secure) \
    X(createWithdrawalsManualLaborApplyUrl, "/payment/wml", Secure) \
    X(modifyPefUrl, "/pef", Main) \
    X(initPefUrl, "/pef/init", Main) \
    X(queryPefRecordListUrl, "/pef/list", Main) \
    X(queryPefRecordListV2Url, "/pef/list/v2", Main) \
    X(queryPefHistoryUrl, "/pef/records/list", Main) \
    X(queryPlusOaRecordList, "/plus_oa/record/list", Main) \
    X(queryRecoveryAppraisalDoctorDetailIUrl, "/recovery/appraisal/doctor/detail", Main) \
    X(queryRecoveryAppraisalDoctorListUrl, "/recovery/appraisal/doctor/list", Main) \
    X(queryDoctorEvaluationUrl, "/recovery/appraisal/user/detail", Main) \
    X(uploadYesterdayStepCount, "/recovery/asthmaPlanDailyData/step", Main) \
    X(recoveryAsthmaOrderUrl, "/recovery/asthma_order", Secure) \
    X(recoveryAsthmaPurchaseInfoUrl, "/recovery/asthma_purchase_info", Main) \
    X(queryHealthPlanContactDoctorStatus, "/recovery/contact_doctor/status", Main) \
    X(recoveryDetailUrl, "/recovery/detail", Main) \
    X(queryRecoveryDoctorReportDayUrl, "/recovery/doctor/report/day", Main) \
    X(queryRecoveryInquiryDoctorDetailIUrl, "/recovery/inquiry/doctor/detail", Main) \
    X(queryUserAskForHelpUrl, "/recovery/inquiry/user/detail", Main) \
    X(recoveryListUrl, "/recovery/list", Main) \
    X(RecoveryPlanControlInfoUrl, "/recovery/plan_control_info", Main) \
    X(recoveryRecordsListUrl, "/recovery/record/list", Main) \
    X(createRehabilitationOrderUrl, "/recovery/rehabilitation_order", Main) \
    X(queryRehabilitationServiceInfoUrl, "/recovery/rehabilitation_service_info", Main) \
    X(asthmaInquiryConclutionUrl, "/recovery/seek_help/conclusion", Main) \
    X(queryRecoveryTargetUrl, "/recovery/target", Main) \
    X(querySciQrcodeInputUrl, "/sci/qrcode_input", Main) \
    X(quertSearchList, "/search/list", Main) \
    X(searchListUrl, "/search/list", Main) \
    X(querySecretaryUnreadMessage, "/secretary/msg", Main) \
    X(createOrderAndCompletePaymentUrl, "/security/order/gift_order", Secure) \
    X(modifyAcuteAttackUrl, "/seizure", Main) \
    X(queryAcuteAttackDetailUrl, "/seizure/detail", Main) \
    X(queryAcuteAttackListUrl, "/seizure/list", Main) \
    X(querySeizureRecordsListUrl, "/seizure/records/list", Main) \
    X(checkInDetailUrl, "/signed/details", Main) \
    X(checkInUrl, "/signed/sign", Main) \
    X(smartDeviceAuthorizationUrl, "/smart_device/auth", Main) \
    X(queryLaunchAdListUrl, "/splash/details", Main) \
    X(uiActionRecordsUrl, "/statistics/ui_action_records", Main) \
    X(systemMessageOperationUrl, "/sys_msg/business_operation", Main) \
    X(systemMessageInfoUrl, "/sys_msg/info", Main) \
    X(systemMessageListUrl, "/sys_msg/list", Main) \
    X(queryDailyMedicineUrl, "/token_medicine/daily", Main) \
    X(queryDailyMedicineV2Url, "/token_medicine/daily/v2", Main) \
    X(modifyMedicineTimeUrl, "/token_medicine/daily_time", Main) \
    X(queryTokenMedicineUrl, "/token_medicine/list", Main) \
    X(queryCommonUseMedicineUrl, "/token_medicine/medicine_base_info/list", Main) \
    X(addMoreMedicineUrl, "/token_medicine/more", Main) \
    X(makeTokenMedicinePlanUrl, "/token_medicine/plan", Main) \
    X(queryTokenMedicinePlanDetailUrl, "/token_medicine/plan/detail", Main) \
    X(queryTokenMedicinePlanListUrl, "/token_medicine/plan/list", Main) \
    X(modifyMedicinePlanNoticeUrl, "/token_medicine/plan/notice", Main) \
    X(queryMedicineHistoryUrl, "/token_medicine/records/list", Main) \
    X(userRegisterUrl, "/user", Secure) \
    X(queryAccountSummaryInfoUrl, "/user/account_summary_info", Main) \
    X(modifyUserInfoUrl, "/user/baseinfo", Main) \
    X(queryUserAvailableBalanceUrl, "/user/fund_info", Main) \
    X(boundMobileUrl, "/user/mobile", Main) \
    X(asthmaServiceDetailUrl, "/user/order_detail", Main) \
    X(userRecordsListUrl, "/user/records/list", Main) \
    X(customRecoveryDetailUrl, "/user/recovery", Main) \
    X(userRecoveryReportDayUrl, "/user/recovery/report/day", Main) \
    X(userRecoveryReportWeekUrl, "/user/recovery/report/week", Main) \
    X(executeRecoveryActionUrl, "/user/recovery/task", Main) \
    X(queryUserServiceInfoUrl, "/user/serviceInfo", Main) \
    X(userShareUrl, "/user/share", Main) \
    X(todayTaskUrl, "/user/task/daily", Main) \
    X(queryVerifyCodeImageUrl, "/verify_code/img_url", Main) \
    X(weatherDetailUrl, "/weather/detail", Main)

// clang-format on

// The one place where server addresses are made. Nothing is cached: both base addresses are decided
// on every call (build flavour, and in the in-house builds the server switch's current choice).
class KQWebHost {
public:
    enum class Base { Main, Secure };
    struct PathEntry {
        const char* selector;
        const char* path;
        Base base;
    };

    static QString getMainUrl();       // scheme, host and port, no trailing slash
    static QString getMainPayUrl();    // the secure base address
    static QString baseUrl();          // getMainUrl + "/ks-api/api/"
    static QString securityBaseUrl();  // getMainPayUrl + "/ks-api/security/api"
    static QString getCodeEntryUrl(const QString& codeEntry, const QString& category);

#define KQ_WEBHOST_DECLARE(selector, path, base) static QString selector();
    KQ_WEBHOST_PATHS(KQ_WEBHOST_DECLARE)
#undef KQ_WEBHOST_DECLARE

    // The table behind the getters, in catalogue order.
    static const QList<PathEntry>& pathTable();
    // The URL of one table entry.
    static QString urlFor(const PathEntry& entry);

    static constexpr const char* kApiPrefix = "/ks-api";

    // The in-house builds' server switch: the chosen main and secure base addresses. The shell's
    // entry point fills it; until then those builds use the first built-in test server.
    struct ServerSwitch {
        std::function<QString()> serverIp;
        std::function<QString()> serverPayIp;
    };
    // Returns the switch it replaces.
    static ServerSwitch setServerSwitch(ServerSwitch serverSwitch);
};
