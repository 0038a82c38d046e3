// Prepares the start-up yardstick's "logged in with a cached home" case (bench/startup.sh -c):
// seeds the sandbox state folder, issues a session for the demo user, and writes an app home in
// which that user is logged in and has a cached home record (a plan user with the curve, banners
// and all six rows), so that a start shows the home rows before any reply.
//
//   bench_home_cache_prep SANDBOX_DATA_DIR APP_HOME
#include "bench_home.h"
#include "core/session/NimbUser.h"
#include "home/NimbHomeModel.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <QJsonArray>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SANDBOX_DATA_DIR APP_HOME\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    const QString userId = [&] {
        sandbox::Server server(QString::fromLocal8Bit(argv[1]));
        const QString id = server.db().userIdForMobile(QStringLiteral("13800000000"));
        const auto tokens = server.db().issueTokens(id);
        platform::paths::setHome(QString::fromLocal8Bit(argv[2]));
        NimbUser& user = NimbUser::sharedInstance();
        user.setUserId(id);
        user.setAccessToken(tokens.accessToken);
        user.setRefreshToken(tokens.refreshToken);
        return id;
    }();
    if (userId.isEmpty()) {
        std::fprintf(stderr, "home_cache_prep: no demo user in the sandbox seed\n");
        return 1;
    }
    QJsonArray weeks;
    for (const char* code : {"2", "1", "1", "0"})
        weeks.append(QJsonObject{{QStringLiteral("controlInfo"), QString::fromLatin1(code)},
                                 {QStringLiteral("firstDayOfWeek"), QStringLiteral("2026-12-01")}});
    QJsonArray banners;
    for (int i = 1; i <= 3; ++i)
        banners.append(QJsonObject{{QStringLiteral("mediaUrl"), QStringLiteral("http://127.0.0.1:9/b%1.png").arg(i)},
                                   {QStringLiteral("title"), QStringLiteral("banner %1").arg(i)}});
    const QJsonObject record{
        {QStringLiteral("asthmaService"), true},
        {QStringLiteral("actTest"), true},
        {QStringLiteral("login"), true},
        {QStringLiteral("currentDaySign"), true},
        {QStringLiteral("lastMeasurePEF"), 380},
        {QStringLiteral("pefAccidentLevel"), QStringLiteral("部分控制")},
        {QStringLiteral("tokenMedicineCountDown"), 0},
        {QStringLiteral("symptom"), QStringLiteral("轻度")},
        {QStringLiteral("planControlGraphsInfos"), weeks},
        {QStringLiteral("promotionPageTopList"), banners},
        {QStringLiteral("userRecoveryPlan"), QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("bench")},
                                                         {QStringLiteral("taskExist"), true},
                                                         {QStringLiteral("finishPlanNum"), 2},
                                                         {QStringLiteral("planNum"), 5}}},
        {QStringLiteral("weatherDigestInfo"), QJsonObject{{QStringLiteral("cityName"), QStringLiteral("杭州")},
                                                          {QStringLiteral("kesiIndex"), QStringLiteral("72")},
                                                          {QStringLiteral("kesiLevel"), QStringLiteral("轻度影响")},
                                                          {QStringLiteral("tip"), QStringLiteral("外出请佩戴口罩。")}}},
    };
    if (!home::replaceCachedHomeModel(userId, record)) return 1;
    platform::UserDefaults::standard().synchronize();
    return 0;
}
