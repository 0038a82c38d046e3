#pragma once
// The fixtures of the tests stand in four rungs, each built on the one below:
//   AppTest       (AppFixture.h)        an offscreen app, a temporary home, an in-process sandbox
//   SignedInTest  (SignedInFixture.h)   the app on the sandbox's session, the demo user signed in
//   ScreenTest    (ScreenFixture.h)     a screen pushed on a navigation stack in the window
//   RoadTest      (roads/RoadFixture.h) the whole program in its window, driven as a user drives it
// Beside them, UiAppTest (UiFixture.h) is the app rung with the interface taken down around each
// test, for widgets that need no server. The devices have one fake each: FakeRecorder.h (the
// voice recorder) and FakePhotoPicker.h (the photo picker).
#include "support/AppFixture.h"
#include "support/SessionFixture.h"

#include "core/endpoints/KQOperations.h"
#include "platform/foundation/Dispatch.h"

// Signed in: the server switch on the in-process sandbox and the demo user signed in (`user`).
class SignedInTest : public AppTest {
protected:
    // A rung above may start with nobody signed in and sign in later (signInAsDemo).
    enum class Start { SignedIn, SignedOut };
    explicit SignedInTest(Start start = Start::SignedIn) : start_(start) {}

    void SetUp() override {
        AppTest::SetUp();
        kqoperations::resetUndeclaredSeen();
        server().clearUnidentifiedWrites();
        testsupport::useSandboxSession(server().baseUrl());
        if (start_ == Start::SignedIn) signInAsDemo();
    }
    // Background work and replies settle, every screen goes and the user is signed out. Every
    // operation the app sent is declared, and every write it sent carried its entry's identifier.
    void TearDown() override {
        platform::dispatch::waitForBackground();
        testsupport::endUiSession();
        EXPECT_EQ(kqoperations::undeclaredSeen().join(QStringLiteral(", ")).toStdString(), "")
            << "operations sent without a declaration in kqoperations";
        EXPECT_EQ(server().unidentifiedWrites().join(QStringLiteral(", ")).toStdString(), "")
            << "writes that reached the server without an identifier";
        AppTest::TearDown();
    }
    // The demo user's identity and tokens on the session, as the login hand-over stores them.
    DemoUser signInAsDemo() {
        user = demoUser();
        testsupport::logInOnSession(user);
        return user;
    }
    // Another user of the device: the sandbox's account of that mobile (made when missing) with
    // fresh tokens; nobody is signed in by this.
    DemoUser userOfMobile(const QString& mobile) {
        DemoUser u;
        u.mobile = mobile;
        u.password = QStringLiteral("kestova123");
        u.userId = server().db().userIdForMobile(mobile);
        if (u.userId.isEmpty()) u.userId = server().createUser(mobile, u.password);
        const auto tokens = server().db().issueTokens(u.userId);
        u.accessToken = tokens.accessToken;
        u.refreshToken = tokens.refreshToken;
        return u;
    }

    DemoUser user;   // the signed-in demo user (empty while nobody is)

private:
    Start start_;
};
