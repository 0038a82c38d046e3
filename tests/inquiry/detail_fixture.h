#pragma once
// The fixture of the inquiry screen tests: the sandbox session with the demo user signed in, a
// clean interface before and after each test, and the progress messages shown.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

class InquiryScreenTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
        user = demoUser();
        testsupport::logInOnSession(user);
    }
    void TearDown() override {
        platform::dispatch::waitForBackground();
        runEventLoop(20);
        test::resetUi();
        if (auto* w = platform::Window::shared()) w->reset();
        platform::ProgressHUD::resetForTests();
        runEventLoop(10);
        AppTest::TearDown();
    }
    // Whether the progress indicator showed the entry ("error:<text>", "success:<text>", ...).
    static bool hudShowed(const QString& entry) {
        return test::waitUntil([&] { return KQUtils::hudHistory().contains(entry); });
    }
    DemoUser user;
};
