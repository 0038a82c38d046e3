#pragma once
// The fixture of interface tests that need an app test's home and server: every screen, alert,
// indicator and message bar is taken down before and after each test (test::resetUi).
#include "support/AppFixture.h"
#include "support/UiHelpers.h"

class UiAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        test::resetUi();
    }
    void TearDown() override {
        test::resetUi();
        AppTest::TearDown();
    }
};
