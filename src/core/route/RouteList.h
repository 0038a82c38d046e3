#pragma once
// Every route of the program, in one list: a route struct declared in core/route/<Feature>Routes.h
// joins it here (KESTOVA_ROUTES, one X(Route) each), so that the program can tell, once every entry
// point ran, which route no feature gives a screen or an opener for. Expanding the list (a test, the
// check below) sees every route type: the headers come with it.
#include "core/route/AccountRoutes.h"
#include "core/route/ChatRoutes.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/FollowupRoutes.h"
#include "core/route/HealthdataRoutes.h"
#include "core/route/HomeRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/MedicineRoutes.h"
#include "core/route/PayRoutes.h"
#include "core/route/PefRoutes.h"
#include "core/route/PlanRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "core/route/QrcodeRoutes.h"
#include "core/route/SymptomsRoutes.h"
#include "core/route/WeatherRoutes.h"

#include <QStringList>

#define KESTOVA_ROUTES(X) \
    X(LoginRoute) X(RegistrationRoute) X(CompleteInfoRoute) X(MyInfoRoute) X(MyInfoTaskListRoute) X(MyInfoDetailRoute) \
    X(SetupPasswordRoute) \
    X(ChatRoute) X(SecretaryChatRoute) X(NoticeCenterRoute) \
    X(KnowledgeRoute) X(WebPageRoute) X(DiseaseDetailRoute) X(CommonQuestionsRoute) X(CommonQuestionListRoute) \
    X(InformationListRoute) \
    X(SelectDiseaseRoute) \
    X(DoctorDetailRoute) X(DoctorProfileRoute) X(DoctorTeamDetailRoute) X(EvaluateRoute) \
    X(FollowedDoctorsRoute) X(MyDoctorListRoute) X(ConsultDoctorRoute) X(SearchedDoctorAndTeamRoute) \
    X(SearchedDoctorListRoute) X(SearchContentRoute) \
    X(OfflineConsultConfirmRoute) X(OfflineConsultDetailRoute) X(ServiceDetailRoute) X(AppointPlusRoute) \
    X(ApplyConsultationRoute) X(SelectSubsequentVisitRoute) \
    X(HealthPlanDatasRoute) X(MainSignRoute) X(ImageHistoryRoute) X(BloodPressureRoute) X(HeartRateRoute) \
    X(BreathingRoute) X(HealthDayRoute) X(UserHealthImageRoute) \
    X(HomeRoute) X(HomeScanRoute) X(HomeHealthDataRoute) X(RecommendDoctorCardRoute) X(TaskUpdateRoute) \
    X(InquiryAdviceRoute) X(InquiryFormRoute) X(SelectVisitTypeRoute) X(FirstVisitRoute) X(HealthAskForHelpRoute) \
    X(AsthmaInquiryRoute) X(StartAsthmaInquiryRoute) X(CreateFreeClinicRoute) X(ConsultRecordListRoute) \
    X(TodayFreeInquiryRoute) \
    X(MedicineRecordRoute) X(AddMedicineRoute) X(FirstAddMedicineRoute) X(DrugHistoryAddRoute) X(DrugHistoryRoute) \
    X(AsthmaServiceDetailRoute) X(PurchaseRehabilitationRoute) X(ConfirmOrderRoute) X(PurchaseResultRoute) \
    X(CreateOrderRoute) X(DoctorGiftRoute) X(MyPropertyRoute) X(OrderListRoute) \
    X(RehabilitationOrderRoute) \
    X(AddPEFRoute) X(PEFRoute) X(InitializePEFRoute) \
    X(ACTEvaluationRoute) X(HealthPlanDetailRoute) X(HealthTaskRoute) X(TodayTaskRoute) \
    X(DoctorFeedBackRoute) X(WeekEvaluationRoute) \
    X(DiseaseSelfTestRoute) X(BasicHealthDataRoute) X(ChildrenAsthmaTypeRoute) X(InitialBasicInfoRoute) \
    X(HealthFileRoute) X(HealthProfileRoute) \
    X(CodeScannerRoute) \
    X(AddSymptomRoute) X(AsthmaTriggersRoute) X(SymptomRecordRoute) X(AcuteAttackRecordRoute) \
    X(WeatherRoute)

namespace route {

// The routes of the list that no feature gives (by struct name, in the list's order).
QStringList missing();

// Once every entry point ran: logs each route no feature gives and returns how many there are.
qsizetype checkAll();

// The names of every route of the list.
QStringList declared();

} // namespace route
