// The routes of the whole program: each declared route (core/route/RouteList.h) has its screen or
// its opener once every entry point ran, and each route given a screen builds one from its plain
// values.
#include "core/route/RouteList.h"
#include "platform/ui/screens/ViewController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Routes, EveryDeclaredRouteHasItsScreenInTheProgram) {
    const QStringList declared = route::declared();
    ASSERT_FALSE(declared.isEmpty());
    EXPECT_EQ(declared.size(), QSet<QString>(declared.cbegin(), declared.cend()).size()) << "a route is listed twice";
    EXPECT_EQ(route::missing(), QStringList()) << "routes without a screen: " << route::missing().join(", ").toStdString();
    EXPECT_EQ(route::checkAll(), 0);
}

// Each route with a screen (not an opener) builds it from the route's default values; only the PEF
// set-up may decline (no second one while one is on show or once the user has set PEF up).
TEST(Routes, EachScreenRouteBuildsAScreen) {
    QStringList none;
    int screens = 0;
#define KESTOVA_ROUTE_BUILDS(R)                                                                         \
    if (route::detail::find(std::type_index(typeid(R)))) {                                             \
        ++screens;                                                                                     \
        std::unique_ptr<platform::ViewController> made(route::make(R{}));                              \
        if (!made) none << QStringLiteral(#R);                                                         \
    }
    KESTOVA_ROUTES(KESTOVA_ROUTE_BUILDS)
#undef KESTOVA_ROUTE_BUILDS
    EXPECT_GT(screens, 60);
    none.removeAll(QStringLiteral("InitializePEFRoute"));
    EXPECT_EQ(none, QStringList()) << "routes that built no screen: " << none.join(", ").toStdString();
}

// The screens the session presents over the root and the plan purchase of a link come by their routes.
TEST(Routes, TheSessionsScreensAndThePlanPurchaseAreRoutes) {
    auto madeClass = [](platform::ViewController* made) {
        std::unique_ptr<platform::ViewController> owned(made);
        return owned ? QString::fromLatin1(owned->metaObject()->className()) : QString();
    };
    EXPECT_EQ(madeClass(route::make(LoginRoute{})), "LoginViewController");
    EXPECT_EQ(madeClass(route::make(RegistrationRoute{})), "RegiestViewController");
    EXPECT_EQ(madeClass(route::make(CompleteInfoRoute{true, {}})), "CompleteInfoViewController");
    EXPECT_EQ(madeClass(route::make(InitialBasicInfoRoute{})), "AthsmaHistoryViewController");
    EXPECT_EQ(madeClass(route::make(FollowedDoctorsRoute{})), "WechatAttentionDoctorsViewController");
    EXPECT_EQ(madeClass(route::make(PurchaseRehabilitationRoute{.doctorId = "D1"})), "PurchaseRehabilitationViewController");
    EXPECT_EQ(madeClass(route::make(PurchaseRehabilitationRoute{.doctorTeamId = "T1"})), "PurchaseRehabilitationViewController");
    // What takes a question or a request first is an opener, not a screen built at once.
    EXPECT_EQ(route::make(StartAsthmaInquiryRoute{}), nullptr);
    EXPECT_TRUE(route::has<StartAsthmaInquiryRoute>());
    EXPECT_TRUE(route::has<CreateFreeClinicRoute>());
    EXPECT_TRUE(route::has<SecretaryChatRoute>());
    EXPECT_EQ(route::make(RehabilitationOrderRoute{.doctorId = "D1"}), nullptr);
    EXPECT_TRUE(route::has<RehabilitationOrderRoute>());
}

} // namespace
