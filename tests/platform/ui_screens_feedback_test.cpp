// Alerts, action sheets, the progress indicator, the message bar, the keyboard notifications and
// the animation switch.
#include "support/UiHelpers.h"

#include "platform/foundation/Notify.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ImageLabel.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::AlertController;
using platform::Animation;
using platform::MessageBar;
using platform::ProgressHUD;
using platform::ViewController;
using platform::Window;

namespace {
// Resets the UI before and after each test, since the window, the current alert, the progress
// indicator and the message bar are reached through static calls and would carry over from one
// test to the next.
class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetUi(); }
    void TearDown() override { test::resetUi(); }
};
} // namespace

TEST_F(FeedbackTest, AlertButtonsInOrderAndTheChosenIndex) {
    auto* screen = new ViewController();
    test::openInNavigation(screen);
    struct Case {
        const char* tap;
        int index;
    };
    // The index follows the order of the buttons: cancel is 0 and the others count on from 1, so
    // 稍后, second in the list of others, gives 2.
    for (const Case c : {Case{"取消", 0}, Case{"删除", 1}, Case{"稍后", 2}}) {
        SCOPED_TRACE(c.tap);
        QList<int> chosen;
        // The test does not delete the alert. The guarded pointer turns null once the alert is
        // destroyed, which the wait at the end of the loop body looks for.
        QPointer<AlertController> alert =
            AlertController::showAlert("提示", "确定删除吗？", "取消", {"删除", "稍后"}, [&chosen](int i) { chosen.append(i); });
        const test::AlertTexts texts = test::currentAlertTexts();
        ASSERT_TRUE(texts.shown);
        EXPECT_EQ(texts.title, "提示");
        EXPECT_EQ(texts.message, "确定删除吗？");
        EXPECT_EQ(texts.buttons, (QStringList{"取消", "删除", "稍后"}));
        EXPECT_TRUE(test::findOnScreen<QPushButton>("删除")->isVisible());
        // The presenter stays on display under an alert.
        EXPECT_TRUE(screen->isVisible());
        ASSERT_TRUE(test::tapAlertButton(c.tap));
        // The choices are gathered in a list, so a handler that ran twice for one tap would fail
        // here.
        EXPECT_EQ(chosen, QList<int>{c.index});
        // The alert has stopped being the current one by the time the tap returns, while the
        // object itself may be destroyed a little later; hence the wait below.
        EXPECT_EQ(AlertController::current(), nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return alert.isNull(); }));
    }
    EXPECT_FALSE(test::tapAlertButton("取消"));
}

TEST_F(FeedbackTest, ActionHandlersRunAfterTheAlertHasGoneSoTheyCanShowMore) {
    auto* screen = new ViewController();
    test::openInNavigation(screen);
    auto* alert = new AlertController("注册", QString());
    QStringList seen;
    alert->addAction("取消", AlertController::ActionStyle::Cancel);
    // The handler gets the position at which its action was added: 取消 came first and is 0, so this
    // one is 1.
    alert->addAction("注册", AlertController::ActionStyle::Default, [&seen](int i) {
        seen.append(QString("handler %1").arg(i));
        // A second alert from the handler shows, since the first is no longer presented.
        AlertController::showAlert("第二个", "", "好", {});
    });
    // The completion runs after the handler of the chosen action and gets the same index, which
    // gives "handler 1" and then "completion 1".
    alert->setCompletion([&seen](int i) { seen.append(QString("completion %1").arg(i)); });
    QLineEdit* field = alert->addTextField([](QLineEdit* f) { f->setPlaceholderText("手机号"); });
    alert->show();
    test::typeText(field, "13800000000");
    EXPECT_EQ(alert->textFields().first()->text(), "13800000000");
    ASSERT_TRUE(test::tapAlertButton("注册"));
    EXPECT_EQ(seen, (QStringList{"handler 1", "completion 1"}));
    // The second alert was put up inside the first one's handler, and it has to outlast the
    // completion that ran after it.
    EXPECT_EQ(test::currentAlertTexts().title, "第二个");
    EXPECT_TRUE(test::tapAlertButton("好"));

    // A disabled action cannot be chosen.
    auto* gated = new AlertController("t", "m");
    gated->addAction("确定");
    gated->setActionEnabled(0, false);
    gated->show();
    // The refused tap leaves the alert on display, so the test ends with it still current and
    // TearDown clears it away.
    EXPECT_FALSE(gated->tapButton("确定"));
    EXPECT_EQ(AlertController::current(), gated);
}

TEST_F(FeedbackTest, ActionSheetNumbersCancelLastAndTheDimAreaCancels) {
    auto* screen = new ViewController();
    test::openInNavigation(screen);
    QList<int> chosen;
    // A sheet counts differently from an alert, because cancel comes last: 相册 is 0, 拍照 is 1 and 取消
    // is 2.
    AlertController::showActionSheet("选择图片源", "取消", QString(), {"相册", "拍照"}, [&](int i) { chosen.append(i); });
    test::AlertTexts texts = test::currentAlertTexts();
    EXPECT_TRUE(texts.actionSheet);
    EXPECT_EQ(texts.buttons, (QStringList{"相册", "拍照", "取消"}));
    ASSERT_TRUE(test::tapAlertButton("拍照"));
    EXPECT_EQ(chosen, QList<int>{1});

    chosen.clear();
    // The third argument, empty in the call before, goes ahead of the others: 删除 is 0, 保存图片 is 1
    // and 取消 is 2. A click on the dim area therefore reports 2, the same as cancel.
    AlertController::showActionSheet(QString(), "取消", "删除", {"保存图片"}, [&](int i) { chosen.append(i); });
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"删除", "保存图片", "取消"}));
    QWidget* dim = test::findOnScreen("alertDim");
    ASSERT_NE(dim, nullptr);
    QTest::mouseClick(dim, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_EQ(chosen, QList<int>{2});
    EXPECT_EQ(AlertController::current(), nullptr);
}

TEST_F(FeedbackTest, AlertWithoutAnyScreenStillShows) {
    // The window is shown without a root screen, so the alert has no screen to present it and must
    // still show, take a tap and report its index.
    Window::shared()->makeKeyAndVisible();
    ASSERT_EQ(Window::shared()->rootViewController(), nullptr);
    int chosen = -1;
    AlertController::showAlert("提示", "无界面", "好", {}, [&](int i) { chosen = i; });
    ASSERT_TRUE(test::currentAlertTexts().shown);
    EXPECT_TRUE(test::tapAlertButton("好"));
    EXPECT_EQ(chosen, 0);
}

TEST_F(FeedbackTest, ProgressIndicatorTextsKindsAndDismissal) {
    Window::shared()->makeKeyAndVisible();
    // This is a floor for the display time, not the time itself: a longer text may stay longer, so
    // the wait for self-dismissal below is far more generous than 0.1 s.
    ProgressHUD::setMinimumDismissTimeInterval(0.1);
    struct Case {
        std::function<void()> show;
        ProgressHUD::Kind kind;
        QString text;
        // Holds for success, error and info, which leave by themselves. Status and progress
        // describe work still going on and stay until they are dismissed.
        bool dismissesItself;
    };
    const Case cases[] = {
        {[] { ProgressHUD::show("加载中"); }, ProgressHUD::Kind::Status, "加载中", false},
        {[] { ProgressHUD::showProgress(0.5, "上传中"); }, ProgressHUD::Kind::Progress, "上传中", false},
        {[] { ProgressHUD::showSuccess("注销成功"); }, ProgressHUD::Kind::Success, "注销成功", true},
        {[] { ProgressHUD::showError("请检查您的网络连接"); }, ProgressHUD::Kind::Error, "请检查您的网络连接", true},
        {[] { ProgressHUD::showInfo("授权成功"); }, ProgressHUD::Kind::Info, "授权成功", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.show();
        EXPECT_TRUE(ProgressHUD::isVisible());
        EXPECT_EQ(test::hudText(), c.text);
        EXPECT_EQ(ProgressHUD::currentKind(), c.kind);
        EXPECT_EQ(test::findOnScreen<QLabel>("hudText")->text(), c.text);
        if (c.dismissesItself) {
            EXPECT_TRUE(test::waitUntil([] { return !ProgressHUD::isVisible(); }, 3000));
        } else {
            // Gives a mistaken dismissal one round of events to happen before the indicator is
            // checked again.
            test::processEvents();
            EXPECT_TRUE(ProgressHUD::isVisible());
            ProgressHUD::dismiss();
            EXPECT_FALSE(ProgressHUD::isVisible());
        }
        EXPECT_EQ(test::hudText(), "");
    }

    // A newer message replaces one that was about to be dismissed.
    ProgressHUD::show("处理中");
    // This delay was started for 处理中. The show that follows has to cancel it, or the new message
    // 删除中 would vanish after 0.05 s.
    ProgressHUD::dismissWithDelay(0.05);
    ProgressHUD::show("删除中");
    // The condition is never true, so this is a plain wait that lasts well past the 0.05 s delay;
    // its result does not matter.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(test::hudText(), "删除中");
    bool done = false;
    ProgressHUD::dismissWithDelay(0.05, [&done] { done = true; });
    EXPECT_TRUE(test::waitUntil([&done] { return done; }));
    EXPECT_FALSE(ProgressHUD::isVisible());

    // It stays above screens presented after it.
    ProgressHUD::show("加载中");
    auto* root = new ViewController();
    test::openInNavigation(root);
    root->presentViewController(new ViewController(), false);
    QWidget* hud = test::findOnScreen("progressHUD");
    ASSERT_NE(hud, nullptr);
    // Qt stacks sibling widgets in the order of the parent's child list, so the last child is the
    // one drawn on top, here even above a screen presented after it.
    EXPECT_EQ(Window::shared()->widget()->children().last(), hud);
}

TEST_F(FeedbackTest, ProgressIndicatorDisplayTime) {
    ProgressHUD::setMinimumDismissTimeInterval(2.0);
    // A text of two characters needs less time than the minimum, so the minimum of 2.0 s is what
    // counts.
    EXPECT_DOUBLE_EQ(ProgressHUD::displayDurationForString("成功"), 2.0);
    ProgressHUD::setMinimumDismissTimeInterval(0.0);
    // With the minimum out of the way the length decides: 10 characters give 1.1 s, while 500
    // characters stop at the upper limit of 5.0 s.
    EXPECT_NEAR(ProgressHUD::displayDurationForString(QString(10, 'x')), 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(ProgressHUD::displayDurationForString(QString(500, 'x')), 5.0);
}

TEST_F(FeedbackTest, MessageBarShowsQueuesHidesAndTaps) {
    Window::shared()->makeKeyAndVisible();
    int taps = 0;
    // The endless duration keeps the first message up until it is tapped, so no timer can swap the
    // two messages before the checks on the queue are done.
    MessageBar::showMessage("签到奖励", "恭喜您获得 5 金币", MessageBar::Type::Success, MessageBar::kEndless, [&taps] { ++taps; });
    MessageBar::showMessage("任务更新", "晚上的任务出来了！", MessageBar::Type::Success, 0.05);
    ASSERT_NE(MessageBar::current(), nullptr);
    EXPECT_EQ(MessageBar::current()->title(), "签到奖励");
    EXPECT_EQ(MessageBar::current()->subtitle(), "恭喜您获得 5 金币");
    EXPECT_EQ(MessageBar::queuedCount(), 1);
    EXPECT_EQ(MessageBar::current()->geometry().top(), 0);
    // One tap does two things: it runs the message's handler and takes the message away, which
    // lets the queued one move up. That one then leaves by itself after its 0.05 s.
    ASSERT_TRUE(test::tap(test::findOnScreen("messageBar")));
    EXPECT_EQ(taps, 1);
    ASSERT_NE(MessageBar::current(), nullptr);
    EXPECT_EQ(MessageBar::current()->title(), "任务更新");
    EXPECT_TRUE(test::waitUntil([] { return MessageBar::current() == nullptr; }, 3000));
}

TEST_F(FeedbackTest, KeyboardNotificationsFollowTextFocus) {
    auto* screen = new ViewController();
    auto* first = new QLineEdit(screen->view());
    auto* second = new QLineEdit(screen->view());
    auto* button = new QPushButton("ok", screen->view());
    first->setGeometry(10, 100, 200, 30);
    second->setGeometry(10, 140, 200, 30);
    button->setGeometry(10, 180, 80, 30);
    test::openInNavigation(screen);
    QWidget* win = Window::shared()->widget();
    win->activateWindow();
    QApplication::setActiveWindow(win);
    // Qt gives a widget the keyboard focus when its window is the active one, so the focus changes
    // below would not happen without this.
    ASSERT_TRUE(test::waitUntil([win] { return win->isActiveWindow(); }));
    // Activation may already have put the focus (and the keyboard) on the first field: start from
    // the button, so that focusing the field below is a change whatever happened before.
    button->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::waitUntil([button] { return button->hasFocus(); }));

    QStringList posted;
    platform::KeyboardInfo lastInfo;
    // Declared after the list and the info that the observers write to, so that it is destroyed
    // before them at the end of the test.
    QObject owner;
    auto record = [&](const char* name) {
        // The name is captured by value because it is a parameter that is gone once this returns.
        // The list and the info are shared by reference between the four observers.
        return [&posted, &lastInfo, name](const platform::KeyboardInfo& info) {
            posted.append(QString::fromLatin1(name));
            lastInfo = info;
        };
    };
    notify::observe<platform::KeyboardWillShow>(&owner, record("willShow"));
    notify::observe<platform::KeyboardDidShow>(&owner, record("didShow"));
    notify::observe<platform::KeyboardWillHide>(&owner, record("willHide"));
    notify::observe<platform::KeyboardDidHide>(&owner, record("didHide"));

    // This machine shows no on-screen keyboard: editing begins, and nothing of the window is covered.
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(test::waitUntil([&] { return posted.contains("didShow"); }));
    EXPECT_EQ(posted, (QStringList{"willShow", "didShow"}));
    EXPECT_DOUBLE_EQ(lastInfo.height, 0.0);
    EXPECT_DOUBLE_EQ(lastInfo.duration, 0.25);
    // A height of 0 puts the top of the keyboard on the bottom edge of the 667 high window, which
    // leaves an empty strip.
    EXPECT_EQ(lastInfo.frameEnd, QRectF(0, 667, 375, 0));
    EXPECT_TRUE(platform::KeyboardObserver::isVisible());
    EXPECT_DOUBLE_EQ(platform::KeyboardObserver::height(), 0.0);

    // Where a keyboard shows on the screen, the notifications tell what it covers.
    platform::KeyboardObserver::setSimulatedHeight(216);
    // The focus leaves the field and comes back, so that the keyboard is announced anew, this time
    // with the simulated height.
    button->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::waitUntil([&] { return posted.contains("didHide"); }));
    posted.clear();
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(test::waitUntil([&] { return posted.contains("didShow"); }));
    // The info was copied when the notification came, so the simulated height can be changed
    // before the checks.
    platform::KeyboardObserver::setSimulatedHeight(-1);
    EXPECT_DOUBLE_EQ(lastInfo.height, 216.0);
    // The top edge is 667 - 216 = 451, and the frame reaches from there down to the bottom of the
    // window.
    EXPECT_EQ(lastInfo.frameEnd, QRectF(0, 667 - 216, 375, 216));

    // Moving between text fields keeps the keyboard up.
    posted.clear();
    second->setFocus(Qt::TabFocusReason);
    // A round of events lets a late hide notification arrive; without it the check below could
    // pass too early.
    test::processEvents();
    EXPECT_FALSE(posted.contains("willHide"));

    posted.clear();
    platform::endEditing(screen->view());
    EXPECT_TRUE(test::waitUntil([&] { return posted.contains("didHide"); }));
    EXPECT_EQ(posted, (QStringList{"willHide", "didHide"}));
    EXPECT_FALSE(platform::KeyboardObserver::isVisible());

    // Focus on something that is not a text input shows no keyboard.
    posted.clear();
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocus(Qt::TabFocusReason);
    test::processEvents();
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(FeedbackTest, InstantSwitchFinishesRunningAnimations) {
    Animation::setInstant(false);
    int steps = 0;
    bool done = false;
    // The animation would take 10 s, so the completion can have run by the check below just
    // because the switch to instant finished it.
    QAbstractAnimation* a = Animation::run(10.0, [&steps](double) { ++steps; }, [&done] { done = true; });
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(done);
    Animation::setInstant(true);
    EXPECT_TRUE(done);
    EXPECT_EQ(Animation::runningCount(), 0);

    // When instant, a new animation ends before the call returns.
    bool now = false;
    // There is no running animation to hand back, so the result is null and a caller must check it
    // before use. An empty step function is accepted.
    EXPECT_EQ(Animation::run(10.0, {}, [&now] { now = true; }), nullptr);
    EXPECT_TRUE(now);
    QWidget w;
    Animation::property(&w, "pos", QPoint(30, 40), 5.0);
    EXPECT_EQ(w.pos(), QPoint(30, 40));

    // A destroyed context drops the completion.
    Animation::setInstant(false);
    bool dropped = true;
    auto* context = new QObject();
    // The flag starts as true and the completion would clear it. Turning instant on after the
    // context is gone would run that completion if it were still attached.
    Animation::run(10.0, {}, [&dropped] { dropped = false; }, context);
    delete context;
    Animation::setInstant(true);
    EXPECT_TRUE(dropped);
}

TEST_F(FeedbackTest, MissingImagesAreNullAndNamesStayInTheImagesFolder) {
    EXPECT_TRUE(platform::imageNamed("no_such_image_here").isNull());
    // A name that climbs out of the images folder gives a null image, just as an unknown or an
    // empty name does, so callers have one case to handle.
    EXPECT_TRUE(platform::imageNamed("../../etc/passwd").isNull());
    EXPECT_TRUE(platform::imageNamed("").isNull());
    EXPECT_TRUE(platform::iconNamed("no_such_image_here").isNull());
}

TEST_F(FeedbackTest, CoveringImagesAreMadeAtTheSizeShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkpath("images"));
    auto png = [&](const char* name, QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(dir.filePath(QString("images/%1.png").arg(name)), "PNG"));
    };
    png("wide", {800, 400});
    png("small", {20, 10});
    QFile svg(dir.filePath("images/tall.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="600"><rect width="300" height="600" fill="#2FC28C"/></svg>)");
    svg.close();
    // The resource folder is taken from the environment, which the whole process shares. Without
    // putting the old value back, later tests would look in a temporary folder that is deleted
    // when this test ends.
    const QByteArray previous = qgetenv("KESTOVA_RESOURCES");
    qputenv("KESTOVA_RESOURCES", QFile::encodeName(dir.path()));

    // The place is in logical units and the expected size in real pixels. Covering keeps the
    // picture's shape and fills both sides: 800 x 400 over 100 x 100 shrinks to a quarter, 200 x
    // 100. The last case needs 300 x 200 real pixels, and a 300 wide drawing twice as high as wide
    // gives 300 x 600.
    const struct {
        const char* name;
        QSize place;
        qreal ratio;
        QSize pixels;
    } cases[] = {
        {"wide", {100, 100}, 1, {200, 100}},    // a larger picture is read scaled down, covering the place
        {"wide", {100, 100}, 2, {400, 200}},    // ... in the screen's pixels
        {"small", {100, 100}, 1, {20, 10}},     // a smaller one is never blown up
        {"tall", {100, 100}, 1, {100, 200}},    // a drawing is rendered at the size
        {"tall", {150, 100}, 2, {300, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ratio));
        const QPixmap pm = platform::imageNamedCovering(c.name, c.place, c.ratio);
        // QPixmap::size counts real pixels and is not divided by the ratio, which is why it can be
        // compared with the table directly.
        EXPECT_EQ(pm.size(), c.pixels);
        EXPECT_EQ(pm.devicePixelRatio(), c.ratio);
    }
    EXPECT_TRUE(platform::imageNamedCovering("missing", {100, 100}, 1).isNull());
    // The path leads to a file that exists, so the null result shows that the name was refused,
    // not that the picture was missing.
    EXPECT_TRUE(platform::imageNamedCovering("../images/wide", {100, 100}, 1).isNull());
    EXPECT_TRUE(platform::imageNamedCovering("wide", {}, 1).isNull());

    // qgetenv returns an empty array for an unset variable as well as for an empty one, so both
    // end up unset here.
    if (previous.isEmpty())
        qunsetenv("KESTOVA_RESOURCES");
    else
        qputenv("KESTOVA_RESOURCES", previous);
}

// An image label draws a drawing stretched over itself, as a scaled-contents label with the same
// picture does, without holding its pixels; a raster picture stays the label's pixmap.
TEST_F(FeedbackTest, ImageLabelsDrawTheirDrawingStretchedWithoutPixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkpath("images"));
    QFile svg(dir.filePath("images/band.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10"><rect width="20" height="10" fill="#2FC28C"/><rect x="20" width="20" height="10" fill="#FF4C4C"/></svg>)");
    svg.close();
    QImage raster(8, 8, QImage::Format_RGB32);
    raster.fill(Qt::blue);
    ASSERT_TRUE(raster.save(dir.filePath("images/dot.png"), "PNG"));
    const QByteArray previous = qgetenv("KESTOVA_RESOURCES");
    qputenv("KESTOVA_RESOURCES", QFile::encodeName(dir.path()));
    // Emptied once the folder has changed, so that no picture remembered from the earlier folder
    // is used, and again at the end, so that pictures of this folder do not stay behind.
    platform::clearImageCache();

    platform::ImageLabel band(QStringLiteral("band"));
    band.setStyleSheet(QStringLiteral("background:white;"));
    // The 40 x 10 drawing is stretched 5 times across and 3 times down. Its colour change at x 20
    // lands at 100, so the pixels read at 50 and 150 lie well inside the two halves.
    band.resize(200, 30);
    EXPECT_TRUE(band.drawsVector());
    EXPECT_TRUE(band.pixmap().isNull()) << "a drawing keeps no pixels";
    const QImage drawn = band.grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(50, 15)), QColor(0x2F, 0xC2, 0x8C)) << "the left half, stretched";
    EXPECT_EQ(QColor(drawn.pixel(150, 15)), QColor(0xFF, 0x4C, 0x4C)) << "the right half, stretched";

    platform::ImageLabel dot(QStringLiteral("dot"));
    // A raster picture takes the other path: the label keeps the pixmap and stretches it through
    // scaled contents.
    EXPECT_FALSE(dot.drawsVector());
    EXPECT_FALSE(dot.pixmap().isNull());
    EXPECT_TRUE(dot.hasScaledContents());
    platform::ImageLabel missing(QStringLiteral("../images/band"));
    EXPECT_FALSE(missing.drawsVector()) << "names stay in the images folder";

    platform::clearImageCache();
    if (previous.isEmpty())
        qunsetenv("KESTOVA_RESOURCES");
    else
        qputenv("KESTOVA_RESOURCES", previous);
}

TEST_F(FeedbackTest, LongAlertTextsGrowTheCardInsteadOfBeingCut) {
    auto* screen = new ViewController();
    test::openInNavigation(screen);
    const QString longText = QString::fromUtf8("开始哮喘管理之前，为了让医生和系统更好地了解您哮喘状态，需要对您的哮喘进行一个基础评估。");
    // The same long text serves as title and message, so both labels have to wrap and the card has
    // to grow for the two together.
    QPointer<AlertController> alert = AlertController::showAlert(longText, longText, "取消", {"好"}, [](int) {});
    ASSERT_TRUE(test::currentAlertTexts().shown);
    for (const char* name : {"alertTitle", "alertMessage"}) {
        SCOPED_TRACE(name);
        auto* label = test::findOnScreen<QLabel>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        // heightForWidth gives the height the wrapped text needs at the label's present width;
        // anything less would cut off the last lines. Waiting allows for a layout that settles
        // after the alert is shown.
        EXPECT_TRUE(test::waitUntil([&] { return label->height() >= label->heightForWidth(label->width()); }))
            << label->height() << " < " << label->heightForWidth(label->width());
    }
    ASSERT_TRUE(test::tapAlertButton("取消"));
}
