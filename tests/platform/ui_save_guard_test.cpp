// The save guard: a save or submit button takes one press per change of its screen.
#include "support/UiHelpers.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/SaveGuard.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using platform::Button;
using platform::SaveGuard;

namespace {

// A screen with a value field, a save button that starts a save each press, and a plain area.
class Form : public platform::ViewController {
public:
    void viewDidLoad() override {
        field = new QLineEdit(view());
        field->setGeometry(10, 100, 200, 30);
        save = new Button(Button::ButtonType::Custom, view());
        save->setTitle(QStringLiteral("完成"));
        save->setGeometry(10, 200, 200, 40);
        save->addTarget(platform::ControlEvent::TouchUpInside, [this](Button* b) {
            ++saves;
            SaveGuard::begin(b);
        });
    }
    QLineEdit* field = nullptr;
    Button* save = nullptr;
    int saves = 0;
};

class SaveGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetUi();
        test::showPhoneWindow();
        platform::Animation::setInstant(true);
        form = new Form;
        nav = new platform::NavigationController(form);
        platform::Window::shared()->setRootViewController(nav);
        testsupport::runEventLoop(0);
    }
    void TearDown() override { test::resetUi(); }
    void press() {
        QTest::mouseClick(form->save, Qt::LeftButton, Qt::NoModifier, form->save->rect().center());
        testsupport::runEventLoop(0);
    }
    Form* form = nullptr;
    platform::NavigationController* nav = nullptr;
};

// Saving or saved, the button takes no press: not while the request runs, not once the reply
// is in (the enabled look is back), not as a double click.
TEST_F(SaveGuardTest, HeldThroughTheSaveAndAfterItsReply) {
    press();
    ASSERT_EQ(form->saves, 1);
    EXPECT_FALSE(form->save->isEnabled());
    press();
    SaveGuard::done(form->save);   // the reply is in
    EXPECT_TRUE(form->save->isEnabled());
    press();
    QTest::mouseDClick(form->save, Qt::LeftButton, Qt::NoModifier, form->save->rect().center());
    QTest::keyClick(form->save, Qt::Key_Space);
    testsupport::runEventLoop(0);
    EXPECT_EQ(form->saves, 1);
    EXPECT_TRUE(SaveGuard::isHeld(form->save));
}

// What lets go: a failed save, a change on the same screen, the screen showing again; a tap on
// the bare screen or on the button's own bar is no change.
TEST_F(SaveGuardTest, LetsGoOnFailureChangeOrReturn) {
    press();
    SaveGuard::failed(form->save);
    press();
    EXPECT_EQ(form->saves, 2) << "a failed save may be tried again";

    SaveGuard::done(form->save);
    QTest::mouseClick(form->view(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 400));
    press();
    EXPECT_EQ(form->saves, 2) << "a tap on the bare screen changes nothing";

    form->field->setFocus();
    QTest::keyClicks(form->field, QStringLiteral("7"));
    press();
    EXPECT_EQ(form->saves, 3) << "typing a new value makes a new save";

    SaveGuard::done(form->save);
    auto* cover = new platform::ViewController;
    nav->pushViewController(cover, false);
    testsupport::runEventLoop(0);
    EXPECT_TRUE(SaveGuard::isHeld(form->save));
    nav->popViewControllerAnimated(false);
    testsupport::runEventLoop(0);
    press();
    EXPECT_EQ(form->saves, 4) << "a screen shown again saves again";
}

} // namespace
