#include "doctor/DoctorFeature.h"

#include "doctor/AnnouncementViewController.h"
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorEvaluateViewController.h"
#include "doctor/DoctorHooks.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "doctor/DoctorProfileViewController.h"
#include "doctor/DoctorRoutes.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/EvaluateViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/SearchContentViewController.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "doctor/SelectDoctorDetailViewController.h"
#include "doctor/WechatAttentionDoctorsViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerDoctorFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AnnouncementViewController>(QStringLiteral("AnnouncementViewController"));
    screens.add<ConsultDoctorViewController>(QStringLiteral("ConsultDoctorViewController"));
    screens.add<DoctorDetailedViewController>(QStringLiteral("DoctorDetailedViewController"));
    screens.add<DoctorEvaluateViewController>(QStringLiteral("DoctorEvaluateViewController"));
    screens.add<DoctorIntrudutionViewController>(QStringLiteral("DoctorIntrudutionViewController"));
    screens.add<DoctorProfileViewController>(QStringLiteral("DoctorProfileViewController"));
    screens.add<DoctorTeamDetailViewController>(QStringLiteral("DoctorTeamDetailViewController"));
    screens.add<EvaluateViewController>(QStringLiteral("EvaluateViewController"));
    screens.add<MyDoctorListViewController>(QStringLiteral("MyDoctorListViewController"));
    screens.add<SearchContentViewController>(QStringLiteral("SearchContentViewController"));
    screens.add<SearchedDoctorAndTeamViewController>(QStringLiteral("SearchedDoctorAndTeamViewController"));
    screens.add<SearchedDoctorListViewController>(QStringLiteral("SearchedDoctorListViewController"));
    screens.add<SelectDoctorDetailViewController>(QStringLiteral("SelectDoctorDetailViewController"));
    screens.add<WechatAttentionDoctorsViewController>(QStringLiteral("WechatAttentionDoctorsViewController"));
    installDoctorHooks();
    registerDoctorRoutes();
}
