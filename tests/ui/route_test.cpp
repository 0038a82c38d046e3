// Typed routes: a route's screen is built with the route's values and pushed on the stack of the
// screen or view it is opened from, else on the stack the user sees; with no stack nothing opens.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "support/UiHelpers.h"
#include "core/route/Routes.h"

namespace {

struct ProbeRoute {
    QString value;
};
struct UnknownProbeRoute {};

class ProbeScreen : public platform::ViewController {
public:
    QString value;
};

class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetUi();
        route::add<ProbeRoute>([this](const ProbeRoute& r) {
            auto* s = new ProbeScreen;
            s->value = r.value;
            made = s;
            ++built;
            return s;
        });
    }
    void TearDown() override { test::resetUi(); }

    // The probe on top of `stack`, or nullptr.
    static ProbeScreen* probeOn(platform::NavigationController* stack) {
        return dynamic_cast<ProbeScreen*>(stack->topViewController());
    }

    QPointer<platform::ViewController> made;   // the last screen the route built
    int built = 0;
};

TEST_F(Routes, OpensOnTheStackOfTheScreenOrViewItIsOpenedFrom) {
    platform::NavigationController* shown = test::openInNavigation(new platform::ViewController);
    // A second stack, not the one the user sees.
    auto* root = new platform::ViewController;
    std::unique_ptr<platform::NavigationController> other(new platform::NavigationController(root));
    QWidget* inside = new QWidget(root->view());

    platform::ViewController* opened = route::open(root, ProbeRoute{QStringLiteral("from a screen")});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, made.data());
    ASSERT_EQ(probeOn(other.get()), opened);
    EXPECT_EQ(probeOn(other.get())->value, QStringLiteral("from a screen"));
    EXPECT_TRUE(probeOn(other.get())->hidesBottomBarWhenPushed());

    ASSERT_NE(route::open(inside, ProbeRoute{QStringLiteral("from a view")}), nullptr);
    EXPECT_EQ(probeOn(other.get())->value, QStringLiteral("from a view"));
    EXPECT_EQ(other->viewControllers().size(), 3);
    EXPECT_EQ(shown->viewControllers().size(), 1);
}

TEST_F(Routes, WithoutAStackOfItsOwnOpensOnTheStackTheUserSees) {
    platform::NavigationController* shown = test::openInNavigation(new platform::ViewController);
    platform::ViewController loose;   // on no stack

    ASSERT_NE(route::open(static_cast<QWidget*>(nullptr), ProbeRoute{QStringLiteral("null")}), nullptr);
    ASSERT_NE(probeOn(shown), nullptr);
    EXPECT_EQ(probeOn(shown)->value, QStringLiteral("null"));

    ASSERT_NE(route::open(&loose, ProbeRoute{QStringLiteral("loose")}), nullptr);
    EXPECT_EQ(probeOn(shown)->value, QStringLiteral("loose"));
    EXPECT_EQ(shown->viewControllers().size(), 3);
}

TEST_F(Routes, WithNoStackAtAllNothingOpensAndTheScreenIsDeleted) {
    // resetUi leaves the window without a root: no stack anywhere.
    EXPECT_EQ(route::open(static_cast<QWidget*>(nullptr), ProbeRoute{QStringLiteral("nowhere")}), nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(made.isNull());
}

TEST_F(Routes, AnUnknownRouteOpensNothing) {
    platform::NavigationController* shown = test::openInNavigation(new platform::ViewController);
    EXPECT_TRUE(route::has<ProbeRoute>());
    EXPECT_FALSE(route::has<UnknownProbeRoute>());
    EXPECT_EQ(route::make(UnknownProbeRoute{}), nullptr);
    EXPECT_EQ(route::open(shown, UnknownProbeRoute{}), nullptr);
    EXPECT_EQ(shown->viewControllers().size(), 1);
}

} // namespace
