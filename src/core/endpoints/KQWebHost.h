/*
 * Turns one list of rows into a static getter for each server path. KQ_WEBHOST_PATHS is expanded
 * three times with different macros: to declare the getters in the class, to define them in the
 * source file, and to fill the table behind pathTable(). Adding or removing a row therefore
 * changes all three together. A getter passes its row to urlFor(), which joins the base address,
 * kApiPrefix and the path. The base address depends on the build flavour and on the ServerSwitch,
 * one object shared by the whole process, so setServerSwitch() should run before the first URL is
 * asked for.
 */
#pragma once
#include <QList>
#include <QString>
#include <functional>

// The server's operations of the path style: getter, path after "/ks-api", base address.
// Each getter is called by the app and its path answered by the sandbox; a getter nothing calls goes
// (tests/core/endpoints_catalogue_test.cpp checks both).
// clang-format off
#define KQ_WEBHOST_PATHS(X) \
    X(queryAdvertorialListUrl, "/advertorial/list", Main) \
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
    X(queryWeixinAttentionListUrl, "/attention/list/weixin", Main) \
    X(queryAttentionedDoctorTeamsUrl, "/attention/user/doctor_teams", Main) \
    X(queryDoctorConsultationRecordDetail, "/consultation/detail", Main) \
    X(createDoctorConsultationConclusion, "/consultation/form/conclusion", Main) \
    X(queryActHistoryListUrl, "/disease_self_test/actHistory", Main) \
    X(queryDiseaseExamListUrl, "/disease_self_test/list", Main) \
    X(modifyDiseaseExamResultUrl, "/disease_self_test/user", Main) \
    X(queryDoctorDetailUrl, "/doctor/detail", Main) \
    X(queryDoctorProfileInfoUrl, "/doctor/improvised_info", Main) \
    X(queryConsultDoctorUrl, "/doctor/index", Main) \
    X(queryDoctorTeamInfoUserUrl, "/doctor_team/get_doctor_team_info/user", Main) \
    X(queryMyDoctorTeamUrl, "/doctor_team/my_doctor_team", Main) \
    X(queryDoctorTeamsUrl, "/doctor_team/query_doctor_teams", Main) \
    X(createEvaluationUrl, "/evaluation/comment/new", Main) \
    X(queryEvaluationUrl, "/evaluation/list", Main) \
    X(sendInquiryNoticeUrl, "/event/notice/inquiry", Main) \
    X(confirmAcceptOfflineConsultationUrl, "/event/offline_consultation", Main) \
    X(reomveFileUrl, "/file/batch?delete", Main) \
    X(followUpUrl, "/follow_up", Main) \
    X(queryFollowUpDetailUrl, "/follow_up/detail", Main) \
    X(queryFollowUpList, "/follow_up/records/list", Main) \
    X(freeInquiryUrl, "/free_clinic", Main) \
    X(queryFreeInquiryDetailUrl, "/free_clinic/detail", Main) \
    X(queryFreeInquiryDoctorListUrl, "/free_clinic/list", Main) \
    X(getActUrl, "/home/actExamUrl", Main) \
    X(queryUserHomePartialDataUrl, "/home/partial_data", Main) \
    X(queryServiceDateUrl, "/home/sys/date", Main) \
    X(queryHomeTaskUrl, "/home/todayAsthmaTasks", Main) \
    X(queryUserHomeUrl, "/home/user", Main) \
    X(createInquiryUrl, "/inquiry", Main) \
    X(queryInquiryRecordDetailUrl, "/inquiry/detail", Main) \
    X(finishInquiryUrl, "/inquiry/finish", Main) \
    X(queryInquiryFormDetailUrl, "/inquiry/form", Main) \
    X(createInquiryConclusionUrl, "/inquiry/form/conclusion", Main) \
    X(modifyFirstInquiryFormUrl, "/inquiry/form/first", Main) \
    X(confirmCreateSubsequentVisitUrl, "/inquiry/form/subsequent", Main) \
    X(queryKnowRecommendUrl, "/know/recommend", Main) \
    X(loginOtherUrl, "/login/other", Main) \
    X(queryConsultedDoctorTeamsUrl, "/member/user/doctor_teams", Main) \
    X(sendIMMessageUrl, "/message", Main) \
    X(messageCenterOprationUrl, "/message_center", Main) \
    X(queryMessageCenterUrl, "/message_center/list", Main) \
    X(createOfflineConsultationUrl, "/offline_consultation", Main) \
    X(queryOfflineConsultationRecordDetailUrl, "/offline_consultation/detail", Main) \
    X(modifyConsultationFormlUrl, "/offline_consultation/form", Main) \
    X(queryOfflineConsultationPriceForm, "/offline_consultation/price_form", Main) \
    X(orderBookingUrl, "/order/order_booking", Secure) \
    X(queryOrderListUrl, "/order/order_list", Main) \
    X(orderRefundUrl, "/order/refund", Secure) \
    X(outpatientApplyUrl, "/outpatient/apply", Main) \
    X(outpatientDetailUrl, "/outpatient/apply/load", Main) \
    X(queryOutpatientDetailUrl, "/outpatient/detail", Main) \
    X(confirmPaymentUrl, "/payment/balance_payment", Secure) \
    X(bankCardPaymentUrl, "/payment/bank_card_payment", Secure) \
    X(queryBindCardInfosUrl, "/payment/bind_card_infos", Secure) \
    X(createRechargeUrl, "/payment/deposit_booking", Secure) \
    X(queryMoneyStreamRecordsUrl, "/payment/money_stream_list", Main) \
    X(coinsDetailUrl, "/payment/kesi_coin_stream_list", Main) \
    X(querySupportWithdrawalsBankList, "/payment/wbl", Main) \
    X(queryWithdrawalsNotArrivalUrl, "/payment/withdrawals_no_arrival", Secure) \
    X(createWithdrawalsManualLaborApplyUrl, "/payment/wml", Secure) \
    X(modifyPefUrl, "/pef", Main) \
    X(initPefUrl, "/pef/init", Main) \
    X(queryPefRecordListUrl, "/pef/list", Main) \
    X(queryPefRecordListV2Url, "/pef/list/v2", Main) \
    X(queryPefHistoryUrl, "/pef/records/list", Main) \
    X(queryDoctorEvaluationUrl, "/recovery/appraisal/user/detail", Main) \
    X(uploadYesterdayStepCount, "/recovery/asthmaPlanDailyData/step", Main) \
    X(recoveryAsthmaOrderUrl, "/recovery/asthma_order", Secure) \
    X(queryHealthPlanContactDoctorStatus, "/recovery/contact_doctor/status", Main) \
    X(queryUserAskForHelpUrl, "/recovery/inquiry/user/detail", Main) \
    X(createRehabilitationOrderUrl, "/recovery/rehabilitation_order", Main) \
    X(queryRehabilitationServiceInfoUrl, "/recovery/rehabilitation_service_info", Main) \
    X(queryRecoveryTargetUrl, "/recovery/target", Main) \
    X(querySciQrcodeInputUrl, "/sci/qrcode_input", Main) \
    X(quertSearchList, "/search/list", Main) \
    X(querySecretaryUnreadMessage, "/secretary/msg", Main) \
    X(modifyAcuteAttackUrl, "/seizure", Main) \
    X(queryAcuteAttackDetailUrl, "/seizure/detail", Main) \
    X(queryAcuteAttackListUrl, "/seizure/list", Main) \
    X(querySeizureRecordsListUrl, "/seizure/records/list", Main) \
    X(checkInDetailUrl, "/signed/details", Main) \
    X(checkInUrl, "/signed/sign", Main) \
    X(queryLaunchAdListUrl, "/splash/details", Main) \
    X(uiActionRecordsUrl, "/statistics/ui_action_records", Main) \
    X(systemMessageOperationUrl, "/sys_msg/business_operation", Main) \
    X(systemMessageInfoUrl, "/sys_msg/info", Main) \
    X(systemMessageListUrl, "/sys_msg/list", Main) \
    X(queryDailyMedicineUrl, "/token_medicine/daily", Main) \
    X(queryDailyMedicineV2Url, "/token_medicine/daily/v2", Main) \
    X(modifyMedicineTimeUrl, "/token_medicine/daily_time", Main) \
    X(queryCommonUseMedicineUrl, "/token_medicine/medicine_base_info/list", Main) \
    X(addMoreMedicineUrl, "/token_medicine/more", Main) \
    X(makeTokenMedicinePlanUrl, "/token_medicine/plan", Main) \
    X(queryTokenMedicinePlanDetailUrl, "/token_medicine/plan/detail", Main) \
    X(queryTokenMedicinePlanListUrl, "/token_medicine/plan/list", Main) \
    X(modifyMedicinePlanNoticeUrl, "/token_medicine/plan/notice", Main) \
    X(queryMedicineHistoryUrl, "/token_medicine/records/list", Main) \
    X(modifyUserInfoUrl, "/user/baseinfo", Main) \
    X(queryUserAvailableBalanceUrl, "/user/fund_info", Main) \
    X(boundMobileUrl, "/user/mobile", Main) \
    X(asthmaServiceDetailUrl, "/user/order_detail", Main) \
    X(userRecordsListUrl, "/user/records/list", Main) \
    X(userRecoveryReportDayUrl, "/user/recovery/report/day", Main) \
    X(userRecoveryReportWeekUrl, "/user/recovery/report/week", Main) \
    X(executeRecoveryActionUrl, "/user/recovery/task", Main) \
    X(queryUserServiceInfoUrl, "/user/serviceInfo", Main) \
    X(userShareUrl, "/user/share", Main) \
    X(todayTaskUrl, "/user/task/daily", Main) \
    X(weatherDetailUrl, "/weather/detail", Main)

// clang-format on

// The one place where server addresses are made. Nothing is cached: both base addresses are decided
// on every call (build flavour, and in the in-house builds the server switch's current choice).
class KQWebHost {
public:
    // The macro rows write the bare name, Main or Secure, and the expansion puts "Base::" in
    // front. urlFor() treats whatever is not Main as Secure, so a third value needs a branch of
    // its own there.
    enum class Base { Main, Secure };
    // One row of the list. The texts are string literals from the macro, so an entry owns nothing
    // and is cheap to copy; an entry made by hand must point to text that outlives it.
    struct PathEntry {
        // The getter's name, made from the same macro argument as the getter itself, so the two
        // cannot drift apart. It is a label only: urlFor() does not read it.
        const char* selector;
        // Starts with "/", as urlFor() adds no separator. It may carry a fixed query key, as
        // "/file/batch?delete" does: further parameters are then joined with "&" and go after that
        // key, because the operations table recognises the request by the first key.
        const char* path;
        // Set row by row and not to be guessed from the path: "/payment/wbl" goes to the main
        // address, while "/payment/wml" goes to the secure one.
        Base base;
    };

    // An address from the server switch is passed on unchanged, so the switch has to keep to this
    // form. With a closing slash the URLs would contain "//ks-api".
    static QString getMainUrl();       // scheme, host and port, no trailing slash
    // Chosen apart from the main address: a switch that fills only serverIp leaves this one on the
    // built-in secure test server.
    static QString getMainPayUrl();    // the secure base address
    // The address shared by action-style operations. The action's name is not part of it, which is
    // why kqoperations::find() takes the name as a separate argument.
    static QString baseUrl();          // getMainUrl + "/ks-api/api/"
    // Has no closing slash, unlike baseUrl(). isActionUrl() accepts both forms, but code that
    // appends to the address must mind the difference.
    static QString securityBaseUrl();  // getMainPayUrl + "/ks-api/security/api"
    // Joins the main address, the prefix and the two arguments as they are, with no separator and
    // no escaping. With "/code_entry/" and "ab" the URL ends in "/ks-api/code_entry/ab", which the
    // "/code_entry/" entry of the operations table covers.
    static QString getCodeEntryUrl(const QString& codeEntry, const QString& category);

// Takes three arguments though it uses one, because a row hands over all three to whichever macro
// it is given.
#define KQ_WEBHOST_DECLARE(selector, path, base) static QString selector();
    // A getter name used twice is stopped here by the compiler as a repeated member. A path used
    // twice is not noticed, and both getters would return the same URL.
    KQ_WEBHOST_PATHS(KQ_WEBHOST_DECLARE)
#undef KQ_WEBHOST_DECLARE

    // The table behind the getters, in catalogue order.
    static const QList<PathEntry>& pathTable();
    // The URL of one table entry.
    static QString urlFor(const PathEntry& entry);

    // Used to build the URLs and, in the operations table's lookup, to cut them apart again.
    // baseUrl(), securityBaseUrl() and isActionUrl() spell the same text out in their own
    // literals, so a change here has to be made there as well. It has no closing slash because the
    // paths begin with one.
    static constexpr const char* kApiPrefix = "/ks-api";

    // The in-house builds' server switch: the chosen main and secure base addresses. The shell's
    // entry point fills it; until then those builds use the first built-in test server.
    struct ServerSwitch {
        // Returns a whole base address, not just an IP. It is called anew for each main URL in the
        // in-house builds, so it should be quick and return the choice of the moment; other builds
        // do not call it. Only a missing function leads to the built-in server: an empty string it
        // returns is used as it is.
        std::function<QString()> serverIp;
        // The same for the secure address, with its own check and its own built-in address. Fill
        // both together so that main and secure requests reach servers that belong together.
        std::function<QString()> serverPayIp;
    };
    // Returns the switch it replaces.
    static ServerSwitch setServerSwitch(ServerSwitch serverSwitch);
};
