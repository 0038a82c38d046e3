// Factor chips, progress views, the interface categories, the small labels and the edit screen.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Controls.h"
#include "support/AppFixture.h"
#include "support/UiFixture.h"
#include "support/UiHelpers.h"
#include "ui/buttons/BlockButton.h"
#include "ui/categories/KQLabels.h"
#include "ui/categories/UIViewCategories.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/controls/ProgressViews.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// Exercises controls and helper categories through their public calls: a test builds its own
// views, drives them with setters or simulated taps, then reads back state, path geometry or
// rendered pixels. The class adds nothing to UiAppTest, so no views pass from one test to the next
// through it. What outlives a test is process-wide, such as the clipboard and the shared measuring
// label. Effects that arrive later, such as animation ends, queued blocks and screen changes, are
// awaited with test::waitUntil inside an ASSERT, so a test stops there instead of checking a
// half-finished state.
class ControlsTest : public UiAppTest {};

TEST_F(ControlsTest, FactorChipTapRuleAndPalette) {
    HealthFactorView chip;
    chip.resize(80, 100);
    chip.show();
    EXPECT_FALSE(chip.isSelected());
    EXPECT_EQ(chip.roundViewColor(), platform::Color::rgb(38, 177, 125));
    EXPECT_TRUE(chip.checkImageView()->isHidden());
    EXPECT_EQ(chip.nameLabel()->text(), QString());
    int calls = 0;
    // The block runs synchronously inside the tap, which is why the counter can be read on the
    // next line without waiting. It captures locals by reference, so it must not outlive this
    // test.
    chip.setSelectBlock([&](HealthFactorView* v) {
        EXPECT_EQ(v, &chip);
        ++calls;
    });
    // canDisSelect NO: the first tap selects and reports; a tap on a selected chip does nothing.
    EXPECT_TRUE(test::tap(chip.tapButton()));
    EXPECT_TRUE(chip.isSelected());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(chip.checkImageView()->isHidden());
    chip.tap();
    EXPECT_TRUE(chip.isSelected());
    EXPECT_EQ(calls, 1);
    // canDisSelect YES toggles.
    chip.setCanDisSelect(true);
    chip.tap();
    EXPECT_FALSE(chip.isSelected());
    EXPECT_EQ(calls, 2);
    // The add chip always shows its image.
    chip.setViewType(1);
    // The chip was deselected by the last tap, so the visible picture can only come from the view
    // type. Setting the selection to false once more checks that the setter does not hide it
    // again.
    EXPECT_FALSE(chip.checkImageView()->isHidden());
    chip.setIsSelected(false);
    EXPECT_FALSE(chip.checkImageView()->isHidden());

    const auto palette = HealthFactorView::healthFactorColorList();
    // Stops the test on a wrong size, because the checks below index up to 6. A caller with more
    // chips than colours wraps by modulo: chip 7 gives 7 % 7 = 0, the first colour again.
    ASSERT_EQ(palette.size(), 7);
    EXPECT_EQ(palette[0], platform::Color::rgb(135, 185, 175));
    EXPECT_EQ(palette[7 % 7], palette[0]);
    EXPECT_EQ(palette[6], platform::Color::rgb(213, 164, 86));
}

TEST_F(ControlsTest, CircularProgressClampsAndShapesTheRing) {
    // The ring fits the shorter side: a 160 x 100 view gives diameter 100 and radius 50. The
    // thickness ratio is a share of that radius, so 0.2 makes a band 10 wide.
    CircularProgressView v(QRectF(0, 0, 160, 100));
    EXPECT_EQ(v.thicknessRatio(), 0.37);
    EXPECT_EQ(v.showText(), 1);
    v.setProgress(1.7);
    EXPECT_EQ(v.progress(), 1);
    v.setProgress(-0.2);
    EXPECT_EQ(v.progress(), 0);
    v.setThicknessRatio(3);
    EXPECT_EQ(v.thicknessRatio(), 1);
    v.setThicknessRatio(0.2);   // t = 10 on a ring of radius 50

    // Progress 0 with rounded ends: a disc of diameter t at the top.
    QRectF b = v.progressPath(QSizeF(160, 100)).boundingRect();
    EXPECT_NEAR(b.width(), 10, 0.01);
    EXPECT_NEAR(b.height(), 10, 0.01);
    EXPECT_NEAR(b.center().x(), 80, 0.01);
    EXPECT_NEAR(b.top(), 0, 0.01);
    // Without rounded ends nothing gives zero progress a width, so the path collapses instead of
    // leaving the disc of diameter 10.
    v.setRoundedHead(0);
    EXPECT_NEAR(v.progressPath(QSizeF(160, 100)).boundingRect().width(), 0, 0.01);
    // Full progress: the ring of radius 50 in the middle of the view.
    v.setProgress(1);
    b = v.progressPath(QSizeF(160, 100)).boundingRect();
    // The ring is centred on the longer side: (160 - 100) / 2 = 30 points stay free on the left.
    EXPECT_NEAR(b.left(), 30, 0.01);
    EXPECT_NEAR(b.width(), 100, 0.01);
    EXPECT_NEAR(b.height(), 100, 0.01);

    v.setProgress(0.125);
    // 0.125 and 12.5 are both exact in binary, so this is a true tie and not a rounding accident;
    // a formatter that rounds half up would give 13.
    EXPECT_EQ(v.progressText(), "12");   // "%.0f" of 12.5: half to even
    // An invalid colour switches the text off: progressText() then returns an empty string
    // although the progress is still 0.125.
    v.setTextColor(QColor());
    EXPECT_EQ(v.progressText(), QString());
}

// The ring shows a picture kept for its appearance and size: it is the ring drawn for what the view
// holds now, never the picture of an earlier progress, colour or size, and it is drawn as the ring
// itself is drawn on the background beneath it.
TEST_F(ControlsTest, CircularProgressShowsTheRingOfItsCurrentAppearance) {
    // Goes through the widget's normal painting, and so through the kept picture, while the next
    // helper calls drawRing directly. Both use the same size, format and white background, since
    // QImage equality compares whole images and any other difference would hide what is being
    // tested.
    auto shown = [](CircularProgressView& v) {
        QImage out(v.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        v.render(&out);
        return out;
    };
    auto drawn = [](const CircularProgressView& v) {
        QImage out(v.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter p(&out);
        v.drawRing(p, QSizeF(v.size()));
        return out;
    };
    auto ring = [](double progress, QSize size = QSize(160, 120)) {
        auto* v = new CircularProgressView(QRectF(QPointF(0, 0), size));
        v->setProgress(progress);
        v->setThicknessRatio(13.0 / 90.0);
        v->setProgressTopGradientColor(QColor(38, 177, 125));
        v->setProgressBottomGradientColor(QColor(117, 220, 204));
        return std::unique_ptr<CircularProgressView>(v);
    };
    auto v = ring(0.3);
    const QImage atThird = shown(*v);
    EXPECT_EQ(shown(*v), atThird);   // drawn again from the kept picture
    v->setProgress(0.7);
    const QImage atSeventh = shown(*v);
    EXPECT_NE(atSeventh, atThird);
    // The reference is a fresh view that never held 0.3, so anything left over from the earlier
    // progress would show up as a difference.
    EXPECT_EQ(atSeventh, drawn(*ring(0.7)));   // pixel for pixel
    v->setProgressTopGradientColor(QColor(200, 40, 40));
    // Only one gradient colour changed here, with progress and size as before, so the colour alone
    // must be enough to replace the kept picture.
    EXPECT_NE(shown(*v), atSeventh);
    v->setShowText(1);
    v->setTextColor(Qt::black);
    EXPECT_EQ(shown(*v), drawn(*v));
    auto wide = ring(0.7, QSize(200, 120));
    EXPECT_EQ(shown(*wide), drawn(*wide));
    // Views wider or taller than their ring, the ring's edge on a half point too, with the shadow
    // (the pictures keep the ring's columns alone).
    for (const QSize size : {QSize(200, 120), QSize(375, 160), QSize(201, 120), QSize(120, 181)}) {
        // The free space beside the ring is half the difference of the sides: 201 x 120 puts its
        // left edge at 40.5, 375 x 160 at 107.5, and 120 x 181 puts its top at 30.5. 200 x 120
        // gives a whole 40 for comparison. A picture placed on a rounded position would differ
        // from the direct drawing in the half-point cases.
        auto other = ring(0.7, size);
        other->setShowShadow(true);
        EXPECT_EQ(shown(*other), drawn(*other)) << size.width() << "x" << size.height();
    }
}

TEST_F(ControlsTest, LineProgressAndGauge) {
    LineProgressView line;
    EXPECT_EQ(line.total(), 100);
    EXPECT_EQ(line.radius(), 30);
    line.setCompleted(10, true);   // duration 0: set at once
    EXPECT_EQ(line.completed(), 10);
    EXPECT_FALSE(line.isAnimating());
    line.setAnimationDuration(0.2);
    line.setCompleted(40, true);
    EXPECT_TRUE(line.isAnimating());
    // completed() holds the target as soon as it is set, while drawnCompleted() follows the
    // animation and reaches 40 only at its end. Code that needs what is on screen must read the
    // latter.
    EXPECT_EQ(line.completed(), 40);
    ASSERT_TRUE(test::waitUntil([&] { return !line.isAnimating(); }));
    EXPECT_EQ(line.drawnCompleted(), 40);

    KQCircleProgressView gauge;
    EXPECT_EQ(gauge.kd(), 15);
    gauge.setKd(100);
    // kd has an upper limit: 100 is stored as 20.
    EXPECT_EQ(gauge.kd(), 20);
    gauge.setZ(0.5f);
    // The stroke end is z held at 0 or above, plus 0.001, and at most 1. So 0.5 gives 0.501,
    // 0.9995 gives 1.0005 and is cut to 1, and -0.5 becomes 0 and gives 0.001.
    EXPECT_NEAR(gauge.strokeEnd(), 0.501, 1e-6);
    gauge.setZ(0.9995f);
    EXPECT_EQ(gauge.strokeEnd(), 1);
    gauge.setZ(-0.5f);
    EXPECT_NEAR(gauge.strokeEnd(), 0.001, 1e-9);
}

// Keeps both messages in one list, so that their order can be checked as well as their number.
struct RecordingLineDelegate : LineProgressViewDelegate {
    QStringList events;
    void LineProgressViewAnimationDidStart(LineProgressView*) override { events << "start"; }
    void LineProgressViewAnimationDidStop(LineProgressView*) override { events << "stop"; }
};
// Leaves the start message to the base class, which therefore has to keep a default body for it:
// making that method pure virtual would stop this from compiling.
struct StopOnlyLineDelegate : LineProgressViewDelegate {
    int stops = 0;
    void LineProgressViewAnimationDidStop(LineProgressView*) override { ++stops; }
};

TEST_F(ControlsTest, LineProgressReportsAnimationStartAndStopToItsDelegate) {
    auto rec = std::make_shared<RecordingLineDelegate>();
    LineProgressView line;
    line.setDelegate(rec);
    line.setCompleted(5, true);   // no duration: no animation, nothing reported
    EXPECT_TRUE(rec->events.isEmpty());

    // Long enough that the animation is certainly still running when the next call replaces it.
    line.setAnimationDuration(10);
    line.setCompleted(50, true);
    EXPECT_EQ(rec->events, (QStringList{"start"}));
    line.setCompleted(80, true);   // replaces the running one: it stops, the new one starts
    EXPECT_EQ(rec->events, (QStringList{"start", "stop", "start"}));

    // The new duration counts for the next animation only; the one started with 10 is still
    // running when the delegate changes. Its stop is therefore reported to the new delegate, and
    // the second stop comes when the short animation ends.
    line.setAnimationDuration(0.05);
    auto stopOnly = std::make_shared<StopOnlyLineDelegate>();
    line.setDelegate(stopOnly);   // answers only the stop message
    line.setCompleted(20, true);
    EXPECT_EQ(stopOnly->stops, 1);   // the long one, replaced
    ASSERT_TRUE(test::waitUntil([&] { return stopOnly->stops == 2; }));
    EXPECT_FALSE(line.isAnimating());
    EXPECT_EQ(line.drawnCompleted(), 20);
    EXPECT_EQ(rec->events.size(), 3);   // the old delegate hears nothing more
}

TEST_F(ControlsTest, FrameShadowIndicatorAndImageCategories) {
    QWidget v;
    platform::View::setFrame(&v, QRectF(10, 20, 100, 50));
    UIView::setX(&v, 5);
    UIView::setHeight(&v, 80);
    // Each setter changes one part of the frame and keeps the rest: x goes from 10 to 5 and the
    // height from 50 to 80, while y and width stay.
    EXPECT_EQ(platform::View::frame(&v), QRectF(5, 20, 100, 80));
    EXPECT_EQ(UIView::width(&v), 100);

    struct Case { int direction; QSizeF offset; };
    // Directions 0 to 3 move the shadow left, right, up and down by the given shadow width, here
    // 3.
    for (const Case& c : {Case{0, {-3, 0}}, Case{1, {3, 0}}, Case{2, {0, -3}}, Case{3, {0, 3}}}) {
        UIView::makeShadowAndCorderWithCornerRadius(&v, 4, Qt::red, 1, Qt::black, 3, 0.5, c.direction);
        EXPECT_EQ(UIView::shadowStyle(&v).shadowOffset, c.offset);
    }
    // Direction 4 matches none of the four, so the offset keeps the (0, 3) of the last loop pass
    // even though the width is now 5. The corner radius is still updated, and the shadow path is
    // the view's own bounds, starting at 0, 0 and not at its frame position.
    UIView::makeShadowAndCorderWithCornerRadius(&v, 6, Qt::blue, 2, Qt::black, 5, 0.4, 4);
    const auto s = UIView::shadowStyle(&v);
    EXPECT_EQ(s.shadowOffset, QSizeF(0, 3));   // unchanged
    EXPECT_EQ(s.cornerRadius, 6);
    EXPECT_EQ(s.shadowPath, QRectF(0, 0, 100, 80));

    auto* ind = UIView::getIndicatorView(&v);
    EXPECT_TRUE(ind->isHidden());
    UIView::showIndicatorView(&v, true);
    // The indicator is made once per view and found again on later calls. Showing it twice neither
    // adds a second one nor has to be matched by two hides.
    EXPECT_EQ(UIView::getIndicatorView(&v), ind);
    UIView::showIndicatorView(&v, true);
    EXPECT_TRUE(ind->isAnimating());
    UIView::showIndicatorView(&v, false);
    EXPECT_FALSE(ind->isAnimating());
    EXPECT_EQ(v.findChildren<platform::ActivityIndicator*>().size(), 1);

    EXPECT_EQ(UIImage::imageWithColor(Qt::red).size(), QSize(1, 1));
    const QImage tinted = UIImage::kq_setTintColor(Qt::green, UIImage::imageWithColor(Qt::black, QSizeF(4, 3))).toImage();
    EXPECT_EQ(tinted.size(), QSize(4, 3));
    EXPECT_EQ(tinted.pixelColor(2, 1), QColor(Qt::green));

    // Text heights grow with the wrapped lines.
    const QFont f = platform::Font::system(14);
    const QSizeF one = NSString::getHeighFont("abc", f, 300);
    // A space after every fifth letter turns the 200 letters into 40 short words, giving the text
    // places to wrap at width 100.
    const QSizeF many = NSString::getHeighFont(QString(200, 'a').replace(QRegularExpression("(.{5})"), "\\1 "), f, 100);
    EXPECT_GT(many.height(), 3 * one.height());
}

TEST_F(ControlsTest, QueueTimerAndVerticalAlignment) {
    std::vector<int> order;
    NSObject::executeMainQueue([&] { order.push_back(2); }, 0);
    NSObject::executeMainQueue([&] { order.push_back(1); });
    // Neither form runs its block inline, not even with a delay of 0; both need the event loop to
    // turn. The wait below checks that both have run, not which came first.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 2; }));

    int fired = 0;
    platform::Timer timer(10, true, [&] { ++fired; });
    timer.start();
    NSTimer::resume(&timer);   // never paused: nothing
    EXPECT_FALSE(NSTimer::pauseDictionary(&timer).value("IsPaused Key").toBool());
    NSTimer::pause(&timer);
    // Pauses do not add up: after two of them a single resume sets the timer running again.
    NSTimer::pause(&timer);
    EXPECT_TRUE(NSTimer::pauseDictionary(&timer).value("IsPaused Key").toBool());
    NSTimer::resume(&timer);
    EXPECT_FALSE(timer.isPaused());
    timer.invalidate();
    NSTimer::pause(&timer);
    // An invalidated timer cannot be paused, so the flag stays as the last resume left it.
    EXPECT_FALSE(NSTimer::pauseDictionary(&timer).value("IsPaused Key").toBool());

    platform::Label label;
    label.setFont(platform::Font::system(14));
    label.resize(200, 100);
    label.setNumberOfLines(3);
    label.setText("one line");
    UILabel::alignTop(&label);
    // The text is padded up to the line limit: 3 lines less the 1 in use leaves 2 fillers,
    // appended for top and put in front for bottom. Each filler line holds a space. With a limit
    // of 0 there is nothing to fill up to, and the text stays as it is.
    EXPECT_EQ(label.text(), "one line\n \n ");
    label.setText("x");
    UILabel::alignBottom(&label);
    EXPECT_EQ(label.text(), " \n \nx");
    label.setNumberOfLines(0);
    label.setText("y");
    UILabel::alignTop(&label);
    EXPECT_EQ(label.text(), "y");
}

TEST_F(ControlsTest, SmallLabelsAndCells) {
    KQPasteLabel paste;
    paste.setText("13800000000");
    paste.handleTap(false);
    EXPECT_EQ(paste.editMenu(), nullptr);
    paste.handleTap(true);
    ASSERT_NE(paste.editMenu(), nullptr);
    ASSERT_EQ(paste.editMenu()->actions().size(), 1);
    // Triggers the action directly, so the menu's copy step is tested without clicking in a popup.
    paste.editMenu()->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "13800000000");

    KQThemeLabel theme;
    theme.resize(80, 20);
    theme.show();
    EXPECT_TRUE(test::tap(&theme));   // no block: nothing
    int taps = 0;
    theme.setTouchBlock([&] { ++taps; });
    EXPECT_TRUE(test::tap(&theme));
    EXPECT_EQ(taps, 1);

    // The one measuring label: a text wraps within the width, a larger font measures larger, and a
    // measurement does not depend on what was measured before it.
    const QFont small = platform::Font::system(14), large = platform::Font::system(30);
    const QSizeF one = KQSingletonLabel::sizeOfText("a", small, 20);
    const QSizeF wrapped = KQSingletonLabel::sizeOfText("a b c d e f g h", small, 20);
    EXPECT_GE(wrapped.height(), 3 * one.height());
    EXPECT_LE(wrapped.width(), 20);
    EXPECT_GT(KQSingletonLabel::sizeOfText("a", large, 20).height(), 1.5 * one.height());
    // The result is dropped on purpose: the call leaves another text, font and width behind in the
    // shared label, and the next line must still measure exactly what the first call did.
    KQSingletonLabel::sizeOfText("a b c d e f g h i j k l", large, 300);
    EXPECT_EQ(KQSingletonLabel::sizeOfText("a", small, 20), one);
    EXPECT_FALSE(KQSingletonLabel::sharedInstance()->isVisible());

    // The factory hands back a raw pointer, and the caller takes ownership here.
    std::unique_ptr<platform::TextField> field(KQUIFactory::mobileTextField());
    EXPECT_EQ(field->keyboardType(), platform::KeyboardType::PhonePad);
    std::unique_ptr<platform::Label> prompt(KQUIFactory::promptLabel());
    // A QFont is sized in pixels or in points and reports -1 for the other, so either one being
    // positive is enough.
    EXPECT_EQ(prompt->font().pixelSize() > 0 || prompt->font().pointSizeF() > 0, true);

    LinedImageView lined;
    lined.resize(100, 40);
    // The line is created by awakeFromNib, not by the constructor, so a view built in code has
    // none until that is called. It then sits flush with the bottom edge, at 40.
    EXPECT_EQ(lined.bottomLine(), nullptr);
    lined.awakeFromNib();
    ASSERT_NE(lined.bottomLine(), nullptr);
    EXPECT_EQ(lined.bottomLine()->y() + lined.bottomLine()->height(), 40);
}

TEST_F(ControlsTest, EditScreenSavesOrRefusesEmptyText) {
    auto* root = new platform::ViewController;
    auto* nav = test::openInNavigation(root);
    struct Case { QString alert; QString typed; bool popped; };
    // Empty text is refused only when an alert text is set: without one it is saved and the screen
    // closes, with one the screen stays open.
    for (const Case& c : {Case{{}, {}, true}, Case{"请输入姓名", {}, false}, Case{"请输入姓名", " 张三 ", true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        auto* edit = new CommonEditViewController;
        edit->setTitleString("修改姓名");
        edit->setTextFieldValue("李四");
        edit->setAlertString(c.alert);
        QStringList got;
        edit->setCompletionBlock([&](const QString& t) { got << t; });
        nav->pushViewController(edit, false);
        ASSERT_TRUE(test::waitUntil([&] { return edit->isVisible(); }));
        // The initial value and title arrive when the screen has appeared.
        EXPECT_EQ(edit->textField()->text(), "李四");
        EXPECT_EQ(edit->title(), "修改姓名");
        EXPECT_EQ(KQUtils::hairlinesOfView(edit->topView()).size(), 2);   // the lined band
        edit->textField()->setText(c.typed);
        QPointer<CommonEditViewController> alive(edit);
        edit->save();
        if (c.popped) {
            // The surrounding spaces must reach the block untouched. From here on the edit screen
            // may already be gone, so this branch looks only at the collected text and the
            // navigation stack.
            EXPECT_EQ(got, QStringList{c.typed});   // exactly as typed
            ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == root; }));
        } else {
            EXPECT_TRUE(got.isEmpty());
            ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
            EXPECT_EQ(test::currentAlertTexts().title, c.alert);
            EXPECT_EQ(test::currentAlertTexts().buttons, QStringList{"确定"});
            ASSERT_TRUE(test::tapAlertButton("确定"));
            EXPECT_EQ(nav->topViewController(), edit);
            // A refused save leaves the edit screen on top, so it is removed by hand to let the
            // next case start from the root again.
            nav->popViewControllerAnimated(false);
        }
    }
}

} // namespace
