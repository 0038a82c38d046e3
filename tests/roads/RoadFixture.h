#pragma once
// Road tests: the whole program in its phone-sized window (offscreen), started as `kestova` starts
// it, against the in-process sandbox with its seed data. A road is driven only through what a user
// sees: taps on the widgets that show a text, typing into the visible fields, the tab bar and the
// back button of the real navigation stack. Each road checks what the screens show and what the
// sandbox stored.
//
//   class PefRoad : public RoadTest {};
//   TEST_F(PefRoad, TypedReadingIsStored) {
//       startApp();                 // nobody signed in: the guide, then the tabs
//       ASSERT_TRUE(tapText("我的"));
//       ...
//   }
#include "support/ScreenFixture.h"

#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "sandbox/RecordKinds.h"
#include "support/HttpClient.h"

#include "account/MyInfoDetailViewController.h"
#include "chat/ChatViewController.h"
#include "chat/KQMessageInputView.h"
#include "ui/web/CommonWebViewController.h"
#include "home/NimbHomeViewController.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/KQSheetParts.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "home/NimbHomeNavigationBar.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/services/outside/PaymentStandIn.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/WebView.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/KQApplicationConfiguration.h"
#include "shell/launch/GuidanceView.h"
#include "shell/launch/LaunchAdView.h"
#include "platform/foundation/ScreenRegistry.h"
#include "shell/tabbar/MainTabBarViewController.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QUrlQuery>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <functional>
#include <memory>

// Road: the whole program on the screen rung, started with nobody signed in (the fourth rung).
class RoadTest : public ScreenTest {
protected:
    RoadTest() : ScreenTest(Start::SignedOut) {}
    void SetUp() override {
        ScreenTest::SetUp();
        test::showPhoneWindow();
    }
    void TearDown() override {
        closeApp();
        ScreenTest::TearDown();
        if (m_paymentApp) {
            platform::PaymentClient::setShared(nullptr);
            m_paymentApp.reset();
        }
    }
    // The payment app as the program has it on this machine: an alert asks to confirm or cancel.
    void usePaymentApp() {
        m_paymentApp = std::make_unique<platform::PaymentStandIn>(
            [](const QString& subject, const QString& amount, std::function<void(bool)> answer) {
                platform::AlertController::showAlert(QStringLiteral("支付宝（本地模拟）"), subject + QStringLiteral("\n￥") + amount,
                                                     QStringLiteral("取消"), {QStringLiteral("确认支付")},
                                                     [answer](int index) { answer(index == 1); });
            });
        platform::PaymentClient::setShared(m_paymentApp.get());
    }
    // Taps into the screen's visible text box (a remark, a description) and types `text` there;
    // gives the box, or null when the screen shows none.
    static QPlainTextEdit* typeIntoTextBox(const QString& text) {
        QPlainTextEdit* box = nullptr;
        test::waitUntil([&] {
            for (QPlainTextEdit* e : topScreen()->view()->findChildren<QPlainTextEdit*>())
                if (e->isVisible()) box = e;
            return box != nullptr;
        });
        if (!box) return nullptr;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, box->viewport()->rect().center());
        QTest::keyClicks(box, text);
        settle();
        return box;
    }
    // Taps the confirmed order's "确认支付", which opens the payment app on it.
    static bool openThePaymentApp() {
        QWidget* pay = nullptr;
        test::waitUntil([&] {
            for (QWidget* w : platform::Window::keyWindow()->widget()->findChildren<QAbstractButton*>())
                if (w->isVisible() && test::widgetText(w).endsWith(QStringLiteral("确认支付"))) pay = w;
            return pay != nullptr;
        });
        if (!pay) return false;
        QTest::mouseClick(pay, Qt::LeftButton, Qt::NoModifier, pay->rect().center());
        settle();
        return true;
    }
    // Pays the confirmed order on screen with the payment app (the first channel) and waits for
    // the result.
    static bool payInTheApp() {
        return openThePaymentApp() && tapAlertButton(QStringLiteral("确认支付")) && waitForText(QStringLiteral("支付成功"));
    }
    // Ends the program's window and its start-up state; what is stored on the device stays.
    static void closeApp() {
        platform::dispatch::waitForBackground();
        runEventLoop(30);
        QWidget* root = platform::Window::shared()->widget();
        for (QWidget* w : root->findChildren<GuidanceView*>()) delete w;
        for (QWidget* w : root->findChildren<LaunchAdView*>()) delete w;
        test::resetUi();
        MainTabBarViewController::resetSharedInstanceForTesting();
        platform::Window::shared()->reset();
        AppDelegate::resetForTesting();
        KQApplicationConfiguration::resetForTesting();
        platform::ProgressHUD::resetForTests();
        platform::MessageBar::resetForTests();
        runEventLoop(10);
    }

    // Starts the program as `kestova` does. A visitor's guide is skipped the way a user skips it.
    // `launchOptions`: what the launch was given (a tapped notification, as `kestova --push` gives it).
    void startApp(const QVariantMap& launchOptions = {}) {
        AppDelegate& app = AppDelegate::sharedInstance();
        app.applicationDidFinishLaunchingWithOptions(launchOptions);
        app.applicationDidBecomeActive();
        runEventLoop(20);
        for (GuidanceView* g : platform::Window::shared()->widget()->findChildren<GuidanceView*>())
            g->skipAction();
        for (LaunchAdView* a : platform::Window::shared()->widget()->findChildren<LaunchAdView*>())
            a->hide();
        test::waitUntil([] { return topScreen() != nullptr && topScreen()->isVisible(); });
        settle();
    }
    // Starts the program with the demo user already signed in on this device (a start after an
    // earlier login): its tokens are in the user defaults before the launch.
    AppTest::DemoUser startSignedInAsDemo() {
        const DemoUser u = signInAsDemo();
        NimbUser::sharedInstance().setMobilNumber(u.mobile);
        startApp();
        return u;
    }

    // The screen a user sees on top: the last presented screen, and inside a tab bar or a
    // navigation stack the screen on top of the shown one.
    // A finished, paid inquiry of `userId` with the first seeded doctor, and its rating screen pushed
    // as the end of an inquiry opens it; the inquiry's id, or empty when the screen did not show.
    QString openRatingOfAFinishedInquiry(const QString& userId) {
        QString doctorId;
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, 1, false))
            doctorId = d.value(QStringLiteral("doctorId")).toString();
        const QString inquiryId = server().db().saveRecord(
            userId, sandbox::kind::inquiry,
            QJsonObject{{"doctorId", doctorId}, {"state", "finished"}, {"paid", true}, {"inquiryType", 14}}, QStringLiteral("inquiryId"));
        startSignedInAsDemo();
        platform::ViewController* rate = platform::ScreenRegistry::shared().create(QStringLiteral("EvaluateViewController"));
        if (!rate) return QString();
        rate->setProperty("inquiryId", inquiryId);
        rate->setProperty("inquiryType", qint64(14));
        rate->setHidesBottomBarWhenPushed(true);
        MainTabBarViewController::displayedNavigationController()->pushViewController(rate, false);
        return waitForScreen(QStringLiteral("EvaluateViewController")) ? inquiryId : QString();
    }
    static platform::ViewController* topScreen() {
        platform::ViewController* v = platform::Window::shared()->topViewController();
        for (int depth = 0; v && depth < 8; ++depth) {
            if (auto* nav = qobject_cast<platform::NavigationController*>(v)) {
                if (!nav->topViewController()) break;
                v = nav->topViewController();
            } else if (auto* tabs = qobject_cast<platform::TabBarController*>(v)) {
                if (!tabs->selectedViewController()) break;
                v = tabs->selectedViewController();
            } else {
                break;
            }
        }
        return v;
    }
    static QString topClass() {
        platform::ViewController* s = topScreen();
        return s ? s->className() : QString();
    }
    // Waits until the screen on top is of that class.
    static bool waitForScreen(const QString& className, int ms = testsupport::kWaitMs) {
        return test::waitUntil([&] { return topClass() == className; }, ms);
    }
    // The same, failing the test with the class that is on top instead.
    static bool expectScreen(const QString& className, int ms = testsupport::kWaitMs) {
        const bool ok = waitForScreen(className, ms);
        if (!ok) ADD_FAILURE() << "on top: " << qPrintable(topClass()) << ", not " << qPrintable(className);
        return ok;
    }
    // Back, screen by screen, to the root of the shown tab's stack.
    static void backToRoot() {
        while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    }
    // Lets replies, animations and deferred work settle.
    static void settle(int ms = 30) {
        platform::Animation::finishAll();
        runEventLoop(ms);
        platform::dispatch::waitForBackground();
        runEventLoop(0);
    }

    // The visible widget showing exactly `text` (labels, buttons, fields; tab buttons by name),
    // the topmost one first (alerts and presented screens cover the screens below them).
    static QWidget* shown(const QString& text) {
        QWidget* root = platform::Window::keyWindow()->widget();
        QList<QWidget*> all = root->findChildren<QWidget*>();
        for (int i = all.size() - 1; i >= 0; --i) {
            QWidget* w = all.at(i);
            if (!w->isVisible() || !isReallyVisible(w)) continue;
            if (w->objectName() == text || test::widgetText(w) == text) return w;
        }
        return nullptr;
    }
    // Whether some visible widget shows a text containing `part`.
    static bool showsTextContaining(const QString& part) {
        for (const QString& t : test::visibleTexts(nullptr))
            if (t.contains(part)) return true;
        return false;
    }
    static bool waitForText(const QString& text, int ms = testsupport::kWaitMs) {
        return test::waitUntil([&] { return shown(text) != nullptr; }, ms);
    }
    // Waits for the text, taps it where a user would (its middle) and lets the screen react.
    static bool tapText(const QString& text, int ms = testsupport::kWaitMs) {
        if (!waitForText(text, ms)) return false;
        tapAt(shown(text));
        settle();
        return true;
    }
    // A click in the middle of `w` as the window delivers it: to the topmost widget under that
    // point that takes mouse input (a label that lets clicks through passes them to its parent;
    // a widget covering `w` gets the click instead).
    // Coach marks shown over the screen are tapped away first, as a user taps through them.
    static void tapAt(QWidget* w) {
        QWidget* win = w->window();
        const QPoint p = w->mapTo(win, w->rect().center());
        QWidget* target = win->childAt(p);
        for (int marks = 0; target && coachMarkOf(target) && !coachMarkOf(w) && marks < 10; ++marks) {
            QWidget* mark = coachMarkOf(target);
            QTest::mouseClick(mark, Qt::LeftButton, Qt::NoModifier, mark->rect().center());
            settle();
            target = win->childAt(p);
        }
        // A message sliding over the bar hides what lies under it for a moment: a user waits for it.
        if (target && messageBarOf(target) && !messageBarOf(w)) {
            test::waitUntil([&] { return !win->childAt(p) || !messageBarOf(win->childAt(p)); });
            target = win->childAt(p);
        }
        if (!target) target = win;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(win, p));
    }
    static QWidget* messageBarOf(QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<platform::MessageBar*>(w)) return w;
        return nullptr;
    }
    static QWidget* coachMarkOf(QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w->objectName() == QLatin1String("VTCoachMarksView")) return w;
        return nullptr;
    }
    // The visible line edit whose placeholder (or name) is `placeholder`.
    static QLineEdit* field(const QString& placeholder) {
        QWidget* root = platform::Window::keyWindow()->widget();
        QList<QLineEdit*> all = root->findChildren<QLineEdit*>();
        for (int i = all.size() - 1; i >= 0; --i) {
            QLineEdit* e = all.at(i);
            if (e->isVisible() && isReallyVisible(e) && (e->placeholderText() == placeholder || e->objectName() == placeholder))
                return e;
        }
        return nullptr;
    }
    // Clicks into the field, deletes what it holds and types the text as key presses (a full mobile
    // field takes no digit over a selection).
    static bool typeInto(const QString& placeholder, const QString& text) {
        if (!test::waitUntil([&] { return field(placeholder) != nullptr; })) return false;
        QLineEdit* e = field(placeholder);
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, e->rect().center());
        e->selectAll();
        if (e->hasSelectedText()) QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        runEventLoop(0);
        return true;
    }
    // Types the keyword into a search strip ("输入搜索内容") and presses the search key. Chinese comes
    // in through the input method: committed into the field as a whole.
    static bool searchFor(const QString& keyword) {
        if (!typeInto(QStringLiteral("输入搜索内容"), QString())) return false;
        QLineEdit* e = field(QStringLiteral("输入搜索内容"));
        e->selectAll();
        e->insert(keyword);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
        return true;
    }
    // Waits until no visible widget shows the text.
    static bool gone(const QString& text) {
        return test::waitUntil([&] { settle(10); return !shown(text); });
    }
    // Goes back one screen with the navigation bar's back button.
    static bool tapBack() {
        auto* nav = MainTabBarViewController::displayedNavigationController();
        if (!nav) return false;
        const int depth = nav->viewControllers().size();
        // The screen's own back item (a custom left button) or the bar's back button.
        QWidget* back = nullptr;
        for (const char* name : {"leftBarButton0", "backButton"}) {
            for (QWidget* w : nav->view()->findChildren<QWidget*>(QString::fromLatin1(name)))
                if (w->isVisible()) back = w;
            if (back) break;
        }
        if (back) {
            QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
        } else {
            nav->popViewControllerAnimated(false);
        }
        settle();
        return nav->viewControllers().size() < depth;
    }
    // Selects a tab by its title, as a tap on the tab bar does.
    static bool tapTab(const QString& title) { return tapText(title); }

    // The alert on top and its buttons.
    static bool waitForAlert(int ms = testsupport::kWaitMs) {
        return test::waitUntil([] { return test::currentAlertTexts().shown; }, ms);
    }
    static bool tapAlertButton(const QString& title) {
        if (!waitForAlert()) return false;
        const bool ok = test::tapAlertButton(title);
        settle();
        return ok;
    }

    // Requests the sandbox received under that name ("QueryUserMe", "POST /ks-api/...").
    std::size_t receivedCount(const QString& name) { return server().received(name).size(); }

    // Taps the point in the middle of the widget showing `text`, as a finger would (tapText does).
    static bool tapOnScreen(const QString& text, int ms = testsupport::kWaitMs) { return tapText(text, ms); }
    // Ends the program's window and starts it again on the same device (its stored session, user
    // defaults and caches stay), as a user who closes and reopens the app.
    void restartApp() {
        closeApp();
        test::showPhoneWindow();
        startApp();
    }
    // Turns the mouse wheel down over the scroll view until it reaches its end (at most `notches`).
    static void scrollToEnd(QWidget* scrollView, int notches = 80) {
        if (!scrollView) return;
        for (int i = 0; i < notches; ++i) {
            const QPoint at = scrollView->rect().center();
            QWheelEvent wheel(QPointF(at), QPointF(scrollView->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(scrollView, &wheel);
            settle(0);
            if (!wheel.isAccepted()) break;   // nothing left to scroll
        }
        settle();
    }

private:
    // Visible and inside the window's shown area (not scrolled away or under a sibling's clip).
    static bool isReallyVisible(QWidget* w) {
        QWidget* top = platform::Window::keyWindow()->widget();
        const QRect inTop(w->mapTo(top, QPoint(0, 0)), w->size());
        return inTop.intersects(top->rect()) && !w->visibleRegion().isEmpty();
    }

protected:
    // The objects the sandbox's object storage holds ("<bucket>/<key>") under a key prefix.
    QStringList storedObjectKeys(const QString& prefix = QString()) { return sandbox::oss::listKeys(server().dataDir(), prefix); }
    // True while the storage holds the object of a public address ("<base>/oss/<bucket>/<key>").
    bool storesObject(const QString& address) {
        const qsizetype at = address.indexOf(QLatin1String("/oss/"));
        return at >= 0 && storedObjectKeys().contains(address.mid(at + 5));
    }
    // Taps the visible widget of that object name (a picture-only button has no text to find it by).
    static bool tapNamed(const QString& objectName, int ms = testsupport::kWaitMs) {
        QWidget* found = nullptr;
        test::waitUntil([&] {
            found = nullptr;
            for (QWidget* w : platform::Window::keyWindow()->widget()->findChildren<QWidget*>(objectName))
                if (w->isVisible() && isReallyVisible(w)) found = w;
            return found != nullptr;
        }, ms);
        if (!found) return false;
        tapAt(found);
        settle();
        return true;
    }
    // Taps the window at a point of `w` (in w's coordinates) as the window delivers it.
    static void tapPointIn(QWidget* w, const QPoint& point) {
        QWidget* win = w->window();
        const QPoint p = w->mapTo(win, point);
        QWidget* target = win->childAt(p);
        if (!target) target = win;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(win, p));
        settle();
    }

    // Taps where the text shows once it rests, as a finger does: on whatever lies on top at that
    // point (a transparent button over a label takes the tap). A list still moving (a refresh
    // springing back) takes a touch as a stop, not a tap: a user taps once it rests.
    static bool tapWhenResting(const QString& text) {
        if (!waitForText(text)) return false;
        settle();
        QPointer<QWidget> label = shown(text);
        QWidget* top = platform::Window::keyWindow()->widget();
        QPoint last(-1, -1);
        test::waitUntil([&] {
            settle(50);
            if (!label || !label->isVisible()) return true;
            const QPoint now = label->mapTo(top, QPoint(0, 0));
            const bool resting = now == last;
            last = now;
            return resting;
        });
        label = shown(text);
        if (!label) return false;
        const QPoint at = label->mapTo(top, label->rect().center());
        if (QWindow* handle = top->windowHandle()) {
            // Through the window, as the system delivers a tap: the widget on top takes it.
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QWidget* target = top->childAt(at);
            if (!target) target = label;
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, at));
        }
        settle();
        return true;
    }
    // The message button at the top of the home screen.
    // Taps the text once it shows; a coach mark that covers the screen first (once, when the home has
    // settled, a mark shows where the scan button is) is tapped away as a user does.
    static bool tapPastCoachMarks(const QString& text) {
        auto shownMark = []() -> QWidget* {
            for (QWidget* m : platform::Window::keyWindow()->widget()->findChildren<QWidget*>(QStringLiteral("VTCoachMarksView")))
                if (m->isVisible()) return m;
            return nullptr;
        };
        if (!test::waitUntil([&] { return shown(text) || shownMark(); })) return false;
        for (int i = 0; i < 5 && shownMark(); ++i) {
            QWidget* mark = shownMark();
            QTest::mouseClick(mark, Qt::LeftButton, Qt::NoModifier, mark->rect().center());
            settle(100);
            test::waitUntil([&] { return shownMark() != mark; }, 2000);
        }
        return tapText(text);
    }
    // Home asks a user without the basic assessment first; the user declines it.
    static void declineTheAssessment() {
        for (int i = 0; i < 4; ++i) {
            if (!test::waitUntil([] { return test::currentAlertTexts().shown; }, 1500)) break;
            const QStringList buttons = test::currentAlertTexts().buttons;
            if (buttons.contains(QStringLiteral("不评估"))) tapAlertButton(QStringLiteral("不评估"));
            else if (buttons.contains(QStringLiteral("取消"))) tapAlertButton(QStringLiteral("取消"));
            else break;
        }
    }
    static bool tapHomeMessageButton() {
        for (auto* bar : platform::Window::shared()->widget()->findChildren<NimbHomeNavigationBar*>()) {
            if (!bar->isVisible()) continue;
            auto* button = bar->messageView()->findChild<QPushButton*>();
            if (!button) return false;
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            settle();
            return true;
        }
        return false;
    }

    // Taps where `w` shows: the event goes to the widget a real click there reaches (a row's or a
    // tile's button over its caption, an option's own label).
    static void clickWhereShown(QWidget* w) {
        tapAt(w);
        settle();
    }
    // The same for the widget showing `text`, once it shows.
    static bool tapWhere(const QString& text) {
        if (!waitForText(text)) return false;
        clickWhereShown(shown(text));
        return true;
    }
    // Taps row `row` of the option sheet on the screen (its rows are drawn, not widgets).
    static bool tapSheetRow(int row) {
        KQOptionTable* sheet = nullptr;
        if (!test::waitUntil([&] {
                for (auto* t : platform::Window::keyWindow()->widget()->findChildren<KQOptionTable*>())
                    if (t->isVisible() && t->rowCount() > row) sheet = t;   // covered by its own rows
                return sheet != nullptr;
            }))
            return false;
        settle(100);
        const QPoint at = sheet->rowRect(row).center();
        QWidget* target = sheet->childAt(at);
        if (!target) target = sheet;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(sheet, at));
        settle();
        return true;
    }
    // The home screen's list scrolled to its end.
    static void scrollHomeToEnd() {
        auto* home = qobject_cast<NimbHomeViewController*>(MainTabBarViewController::sharedInstance()->homeVC());
        ASSERT_NE(home, nullptr);
        home->tableView()->setContentOffset(home->tableView()->maximumContentOffset());
        settle();
    }
    // After a PEF save the advice screen may follow the server's grading; "取消" leads back.
    static void leaveAdviceIfShown() {
        ASSERT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("AddPEFViewController"); }));
        if (qobject_cast<HealthAlertViewController*>(topScreen())) {
            ASSERT_TRUE(tapText(QStringLiteral("取消")));
        }
        ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));
    }

    // The web page screen on top, or nullptr.
    static CommonWebViewController* shownPage() { return qobject_cast<CommonWebViewController*>(topScreen()); }
    // Runs a script in the page and answers its result (an invalid value when the engine gives none).
    static QVariant runScript(platform::WebView* view, const QString& script) {
        QVariant result;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant& v) { result = v; done = true; });
        test::waitUntil([&] { return done; }, 10000);
        return result;
    }
    // The asthma file the sandbox stores for the user.
    QJsonObject storedFile(const QString& userId) {
        return server().db().user(userId).value_or(QJsonObject()).value(QStringLiteral("asthmaFile")).toObject();
    }

    // The visible home navigation bar, or nullptr.
    static NimbHomeNavigationBar* homeBar() {
        for (NimbHomeNavigationBar* bar : platform::Window::shared()->widget()->findChildren<NimbHomeNavigationBar*>())
            if (bar->isVisible()) return bar;
        return nullptr;
    }
    // Opens the message centre from the home bar's message button and taps the conversation showing
    // `rowText`, once the list's pull has answered.
    bool openConversation(const QString& rowText) {
        const QString kPull = QStringLiteral("GET /ks-api/message_center/list");
        const auto pulls = receivedCount(kPull);
        if (!tapTab(QStringLiteral("首页"))) return false;
        if (!test::waitUntil([] { return homeBar() != nullptr; }) || !tapHomeMessageButton()) return false;
        if (!waitForScreen(QStringLiteral("NoticeCenterViewController"))) {
            ADD_FAILURE() << "on top: " << qPrintable(topClass()) << ", not NoticeCenterViewController";
            return false;
        }
        test::waitUntil([&] { return receivedCount(kPull) > pulls; });
        settle(200);
        // A row the list moved under the finger (a late reload) opens nothing: the user taps again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!tapWhenResting(rowText)) return false;
            if (test::waitUntil([] { return topClass() != QLatin1String("NoticeCenterViewController"); }, 3000)) return true;
        }
        return false;
    }

    // The doctor side acts through the sandbox's loopback debug pages, called as a developer calls
    // them; answers the page's data (a failing page fails the test).
    QJsonObject doctorDoes(const QString& page, const QUrlQuery& query = {}) {
        const auto call = testsupport::debugPage(server(), page, query);
        if (!call->isFinished() || call->result() != QLatin1String("1")) {
            ADD_FAILURE() << page.toStdString() << ": " << call->body().constData();
            return {};
        }
        return call->json().value(QStringLiteral("data")).toObject();
    }
    // The id of the seeded doctor of that name, empty when there is none.
    QString seededDoctorId(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d.value(QStringLiteral("doctorId")).toString();
        return {};
    }

    // The chat screen on top, or nullptr.
    static ChatViewController* chatOnTop() { return qobject_cast<ChatViewController*>(topScreen()); }
    // Types into the chat's text bar (Chinese comes in through the input method, as a committed
    // string) and sends with the return key.
    static void typeAndSend(const QString& text) {
        ASSERT_NE(chatOnTop(), nullptr);
        QPlainTextEdit* field = chatOnTop()->messageInputView()->kqtextView();
        ASSERT_TRUE(test::waitUntil([&] { return field->isVisible(); }));
        QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, field->viewport()->rect().center());
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(field, &typed);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    // Logs out from the Me tab's details screen and confirms.
    static void logOut() {
        ASSERT_TRUE(tapTab(QStringLiteral("我的")));
        ASSERT_TRUE(tapText(QStringLiteral("userInfoButton")));
        ASSERT_TRUE(waitForText(QStringLiteral("退出登录")));
        auto* details = qobject_cast<MyInfoDetailViewController*>(topScreen());
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(test::tap(details->logoutCell()->cellButton()));
        ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
        ASSERT_TRUE(test::waitUntil([] { return KQUtils::currentUserId().isEmpty(); }));
        settle(1500);
    }

private:
    std::unique_ptr<platform::PaymentStandIn> m_paymentApp;
};
