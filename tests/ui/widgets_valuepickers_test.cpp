// The value picker, the range picker pop-up, the action-sheet number pickers and how every
// action sheet reports a cancel.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "support/QtPrinters.h"
#include "support/UiHelpers.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/ActionSheetPickers.h"
#include "ui/pickers/KQPickerView.h"
#include "ui/pickers/StartTimePickerView.h"

namespace {

// Value pickers appear either in the shared pop-up manager or as sheets of their own. Both the
// manager and the window outlive a test, so the UI is reset before and after each one.
class ValuePickers : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetUi();
        test::showPhoneWindow();
    }
    void TearDown() override {
        // This also closes a panel that a failed assertion left open. The deferred deletes run
        // last, after the closing has posted them.
        KQPopupViewManager::sharedInstance().setPositionY(-1, false, false, 0);
        KQPopupViewManager::sharedInstance().popView();
        test::resetUi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ValuePickers, PickerViewReportsEachColumnsOwnSelection) {
    QList<QStringList> results;
    int cancels = 0;
    // The call both builds the panel and pushes it into the pop-up manager, which is why the tests
    // look at the manager to see whether it is open.
    KQPickerView* panel = KQPickerView::showPickerViewWithTitle(
        "选择用量", {{"1", "2", "3"}, {"1", "2", "3"}}, [&](const QStringList& s) { results << s; },
        [&] { ++cancels; });
    auto& manager = KQPopupViewManager::sharedInstance();
    EXPECT_EQ(manager.view(), panel);
    EXPECT_EQ(panel->geometry(), QRect(0, 667 - 256, 375, 256));
    EXPECT_FALSE(manager.canTouchPop());
    // The arguments are the row and then the column. Both columns hold the same texts, so only the
    // selection tells them apart: row 1 in the first gives "2", and the untouched second stays at
    // "1". Reading one column's row for both would give "2", "2".
    panel->pickView()->selectRow(1, 0);
    ASSERT_TRUE(test::tap(panel->doneButton()));
    EXPECT_EQ(results, (QList<QStringList>{{"2", "1"}}));
    EXPECT_FALSE(manager.isShown());
    EXPECT_EQ(cancels, 0);
}

TEST_F(ValuePickers, PickerViewCancelAndNilBlocks) {
    int successes = 0, cancels = 0;
    KQPickerView* panel = KQPickerView::showPickerViewWithTitle(
        "选择用量", {{"0.5", "1"}, {"片", "粒"}}, [&](const QStringList&) { ++successes; }, [&] { ++cancels; });
    // A tap on the dimmed area neither closes the panel nor runs a block.
    QTest::mouseClick(&KQPopupViewManager::sharedInstance(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(KQPopupViewManager::sharedInstance().isShown());
    // Cancel runs only the cancel block, and it closes the panel as Done does.
    ASSERT_TRUE(test::tap(panel->cancelButton()));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(KQPopupViewManager::sharedInstance().isShown());

    // Both blocks are empty, so the panel has to check a block before calling it.
    KQPickerView* quiet = KQPickerView::showPickerViewWithTitle("选择用量", {{"1"}}, {}, {});
    ASSERT_TRUE(test::tap(quiet->doneButton()));   // only closes
    EXPECT_FALSE(KQPopupViewManager::sharedInstance().isShown());
}

// The test's own block writes into the same events list, which makes the order between delegate
// and block visible.
struct RecordingRangeDelegate : StartTimePickerViewDelegate {
    QStringList events;
    void selectViewData(const QString& data, StartTimePickerView*, QWidget*) override { events << "select:" + data; }
    void dismissStartTimePickerView() override { events << "dismiss"; }
};

TEST_F(ValuePickers, RangePickerJoinsNumberAndUnit) {
    const QStringList units{"无", "分钟", "小时", "日", "周", "月", "年"};
    auto* picker = new StartTimePickerView("呼吸困难持续时间", units, 1, 100);
    // Column 1 holds the numbers. From 1 to 100 there are 100 rows, the last of them row 99 with
    // the text "100".
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(1), 100);
    EXPECT_EQ(picker->pickerView()->titleForRow(99, 1), "100");
    RecordingRangeDelegate d;
    picker->setDelegate(&d);
    picker->actionBlock = [&](const QString& r) { d.events << "block:" + r; };
    picker->show();
    // Column 0 holds the units and column 1 the numbers. Row 2 is 小时 in the first and 1 + 2 = 3 in
    // the second, because the range starts at 1.
    picker->pickerView()->selectRow(2, 0);
    picker->pickerView()->selectRow(2, 1);
    ASSERT_TRUE(test::tap(picker->confirmButton()));
    // The delegate hears the result before the block, then the dismissal.
    EXPECT_EQ(d.events, (QStringList{"select:3小时", "block:3小时", "dismiss"}));
}

TEST_F(ValuePickers, RangePickerReportsNoDurationAndCancelsQuietly) {
    const QStringList units{"无", "分钟", "小时"};
    struct Case { qint64 low; int unit, numberRow; QString expected; };
    // An empty result has two causes: the first unit, as in the first case, or the number 0, as in
    // the second, where the range starts at 0 and row 0 is chosen. In the third, row 5 of the same
    // range is the number 5.
    for (const Case& c : {Case{1, 0, 4, ""}, Case{0, 2, 0, ""}, Case{0, 1, 5, "5分钟"}}) {
        // A picker that is never shown can live on the stack. The one shown further down is
        // created with new, as closing it takes care of its deletion.
        StartTimePickerView picker("", units, c.low, 10);
        picker.pickerView()->selectRow(c.unit, 0);
        picker.pickerView()->selectRow(c.numberRow, 1);
        EXPECT_EQ(picker.currentResult(), c.expected);
        EXPECT_EQ(picker.titleLabel(), nullptr);
    }
    // An inverted range offers no numbers and reports no duration.
    StartTimePickerView inverted("", units, 5, 1);
    // A real unit is chosen, so the empty result can only come from the range.
    inverted.pickerView()->selectRow(1, 0);
    EXPECT_EQ(inverted.currentResult(), "");

    auto* picker = new StartTimePickerView("", units, 1, 10);
    RecordingRangeDelegate d;
    picker->setDelegate(&d);
    picker->actionBlock = [&](const QString&) { d.events << "block"; };
    picker->show();
    // Dismissing this way reports no value, neither to the delegate nor to the block.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, 10));   // outside the panel
    EXPECT_EQ(d.events, QStringList{"dismiss"});
}

TEST_F(ValuePickers, NumberPickerOffersTheEndValue) {
    QObject target;
    QVariant got;
    QWidget origin;
    QWidget* gotOrigin = nullptr;
    // The numbers are the preselected value and the two ends of the range. The target has to stay
    // alive while the sheet is open, since the action is sent only as long as the target exists.
    auto* p = ActionSheetNumberPicker::showPickerWithTitle("选择舒张压", 80, 0, 150, &target,
                                                           [&](const QVariant& v, QWidget* o) { got = v; gotOrigin = o; },
                                                           &origin);
    platform::PickerView* wheel = p->picker();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->numberOfRowsInComponent(0), 151);
    EXPECT_EQ(wheel->titleForRow(150, 0), "150");
    // The range starts at 0, so the preselected 80 is also row 80.
    EXPECT_EQ(wheel->selectedRow(0), 80);
    wheel->selectRow(150, 0);
    ASSERT_TRUE(test::tap(p->doneButton()));
    // The value arrives as a 64-bit integer in the variant, not as the text shown on the wheel.
    // The origin view is handed back unchanged, so a caller can tell which control opened the
    // sheet.
    EXPECT_EQ(got.value<qint64>(), 150);
    EXPECT_EQ(gotOrigin, &origin);
}

TEST_F(ValuePickers, DigitPickerAlignsRightAndDropsLeadingZeros) {
    QObject target;
    QStringList got;
    // The same action serves the pickers below, so the list collects their results in order. Its
    // size at the end shows whether one of the later sheets reported something.
    auto action = [&](const QVariant& v, QWidget*) { got << v.toString(); };
    auto* p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "45", &target, action, nullptr);
    EXPECT_EQ(p->picker()->numberOfComponents(), 3);
    // "45" in three columns becomes 0, 4, 5. A wheel's row is its digit, so these are also the
    // selected rows.
    EXPECT_EQ(p->picker()->selectedRow(0), 0);
    EXPECT_EQ(p->picker()->selectedRow(1), 4);
    EXPECT_EQ(p->picker()->selectedRow(2), 5);
    ASSERT_TRUE(test::tap(p->doneButton()));

    p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "", &target, action, nullptr);
    // Only the last column is moved, giving 0, 0, 7 and hence "7".
    p->picker()->selectRow(7, 2);
    ASSERT_TRUE(test::tap(p->doneButton()));
    p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "", &target, action, nullptr);
    // With the three wheels left at 0, Done still calls the action, with an empty string. This is
    // how a caller tells it from a cancel, which makes no call.
    ASSERT_TRUE(test::tap(p->doneButton()));
    EXPECT_EQ(got, (QStringList{"45", "7", ""}));

    // Cancelling never calls the target; a target that is gone or answers nothing gets nothing.
    p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "12", &target, action, nullptr);
    ASSERT_TRUE(test::tap(p->cancelButton()));
    auto* gone = new QObject;
    p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "12", gone, action, nullptr);
    // The target goes away while the sheet is open, so the sheet must notice its deletion and not
    // keep using a plain pointer.
    delete gone;
    ASSERT_TRUE(test::tap(p->doneButton()));
    p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "12", &target, {}, nullptr);
    ASSERT_TRUE(test::tap(p->doneButton()));
    // The three results from before are still the only ones: neither the cancel, the deleted
    // target nor the empty action added any.
    EXPECT_EQ(got.size(), 3);
}

TEST_F(ValuePickers, DigitPickerDrawsTheSelectedDigitInGreen) {
    QObject target;
    auto* p = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "45", &target, [](const QVariant&, QWidget*) {}, nullptr);
    // Pixels of the app's green (38,177,125) in a band of a column's wheel, as drawn.
    auto greenPixels = [](QWidget* wheel, double centreY, double height) {
        const QImage img = wheel->grab().toImage();
        // The grabbed image may have more pixels than the widget has points, as on a high-density
        // screen. The band is given in points and scaled by this factor.
        const double scale = img.height() / double(wheel->height());
        int n = 0;
        for (int y = int((centreY - height / 2) * scale); y < int((centreY + height / 2) * scale); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // A band near the edge can reach beyond the image, so the row is clamped to stay
                // readable.
                const QColor c = img.pixelColor(x, std::clamp(y, 0, img.height() - 1));
                // The app's green passes with 177 - 38 = 139 and 177 - 125 = 52. Grey, black and
                // white have differences of 0 and are not counted, while the margins still admit
                // softened edges of a digit.
                if (c.green() - c.red() > 80 && c.green() - c.blue() > 30) ++n;
            }
        return n;
    };
    QWidget* wheel = p->picker()->wheelForComponent(1);
    ASSERT_NE(wheel, nullptr);
    // The selected row is drawn in the wheel's middle and its neighbours 44 points above and
    // below. A band of 40 therefore stays within one row and picks up nothing from the next.
    const double mid = wheel->height() / 2.0;
    EXPECT_GT(greenPixels(wheel, mid, 40), 0) << "the preselected 4";
    EXPECT_EQ(greenPixels(wheel, mid + 44, 40), 0) << "the 5 below it";
    // The user picks the row below: it turns green, the one it left does not stay so.
    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(wheel->width() / 2, int(mid + 44)));
    // The selection has changed as soon as the click returns, but the drawing may follow later.
    // The check for green is therefore repeated for a while before it fails.
    ASSERT_EQ(p->picker()->selectedRow(1), 5);
    KS_TRY_VERIFY(greenPixels(wheel, wheel->height() / 2.0, 40) > 0);
    // The 4 now lies one row above the middle. The check comes after the new digit has turned
    // green, so it does not look at the old picture.
    EXPECT_EQ(greenPixels(wheel, wheel->height() / 2.0 - 44, 40), 0) << "the 4 above";
    ASSERT_TRUE(test::tap(p->cancelButton()));
}

// A bare action sheet with both actions set, as a caller of the base would make it.
class TwoActionSheet : public AbstractActionSheetPicker {
public:
    TwoActionSheet(QObject* target, Action success, Action cancel, QWidget* origin)
        : AbstractActionSheetPicker(target, std::move(success), std::move(cancel), origin) {}

protected:
    // The base asks a subclass for the widget to show and for the value that Done reports. An
    // empty widget and a fixed number are enough here, since only the closing is tested.
    QWidget* configuredPickerView(double) override { return new QWidget; }
    QVariant selectedValue() override { return 7; }
};

// The first two count as a cancel and the last as a confirmation.
enum class Close { CancelButton, DimmedArea, Done };

// GoogleTest's ASSERT macros return from the function they stand in, so the helper has to return
// void. A failure here ends the helper but not the calling test.
void closeSheet(AbstractActionSheetPicker* sheet, Close how) {
    switch (how) {
    case Close::CancelButton: ASSERT_TRUE(test::tap(sheet->cancelButton())); break;
    case Close::DimmedArea: QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10)); break;
    case Close::Done: ASSERT_TRUE(test::tap(sheet->doneButton())); break;
    }
    // The sheet can still be read at this point because its deletion waits for the event loop.
    // After events have been processed the pointer must not be used.
    EXPECT_TRUE(sheet->isClosing());
}

TEST_F(ValuePickers, ActionSheetsCallTheirCancelActionOnceAndOnlyWhenNotConfirmed) {
    for (Close how : {Close::CancelButton, Close::DimmedArea, Close::Done}) {
        SCOPED_TRACE(int(how));
        // The expected counts below follow from this flag: a cancel gives one cancel call and no
        // success, and Done the reverse.
        const bool cancelled = how != Close::Done;
        QObject target;
        QWidget origin;

        // The base: the cancel action gets the origin view, as the success action does.
        int successes = 0, cancels = 0;
        QWidget* cancelOrigin = nullptr;
        // The cancel action receives an invalid variant, as there is no value to report. The
        // origin variable starts as null and stays so after Done, which shows that the action was
        // not run.
        auto* sheet = new TwoActionSheet(
            &target, [&](const QVariant&, QWidget*) { ++successes; },
            [&](const QVariant& v, QWidget* o) { ++cancels; cancelOrigin = o; EXPECT_FALSE(v.isValid()); }, &origin);
        sheet->showActionSheetPicker();
        closeSheet(sheet, how);
        // This must come before events are processed, while the sheet still exists. It also covers
        // Done, where a late cancel must not follow the success.
        sheet->cancelAction();   // a second close of a closing sheet sends nothing
        test::processEvents();
        EXPECT_EQ(cancels, cancelled ? 1 : 0);
        EXPECT_EQ(successes, cancelled ? 0 : 1);
        EXPECT_EQ(cancelOrigin, cancelled ? &origin : nullptr);

        // The date and string sheets hand it on to their cancel blocks, once, also after the
        // sheet is gone.
        int dateCancels = 0, dateDones = 0, stringCancels = 0, stringDones = 0;
        // The variable is declared first because the cancel block captures it by reference and
        // compares it with the sheet it is given. By the time a tap runs the block, the call has
        // returned and the variable is set.
        ActionSheetDatePicker* date = nullptr;
        date = ActionSheetDatePicker::showPickerWithTitle(
            "测量时间", platform::DatePicker::Mode::Date, QDateTime::currentDateTime(), {}, {},
            [&](ActionSheetDatePicker*, const QDateTime&) { ++dateDones; },
            [&](ActionSheetDatePicker* p) { ++dateCancels; EXPECT_EQ(p, date); }, &origin);
        closeSheet(date, how);
        // The count is checked directly after the tap, so the block must have run during the
        // closing and not from a later event.
        EXPECT_EQ(dateCancels, cancelled ? 1 : 0);
        auto* strings = ActionSheetStringPicker::showPickerWithTitle(
            "选择您的身高", {"170cm", "171cm"}, 1, [&](ActionSheetStringPicker*, int, const QString&) { ++stringDones; },
            [&](ActionSheetStringPicker*) { ++stringCancels; }, nullptr);
        closeSheet(strings, how);
        EXPECT_EQ(stringCancels, cancelled ? 1 : 0);
        test::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The counts are read again after the sheets have been deleted, so a second cancel sent by
        // the closing or by a destructor would show up.
        EXPECT_EQ(dateCancels, cancelled ? 1 : 0);
        EXPECT_EQ(stringCancels, cancelled ? 1 : 0);
        EXPECT_EQ(dateDones, cancelled ? 0 : 1);
        EXPECT_EQ(stringDones, cancelled ? 0 : 1);
    }

    // A target that is gone gets no cancel either.
    int cancels = 0;
    auto* gone = new QObject;
    // The success action is empty and only the cancel action could be heard. The target is deleted
    // while the sheet is open, and the cancel is then dropped just as a result would be.
    auto* sheet = new TwoActionSheet(gone, {}, [&](const QVariant&, QWidget*) { ++cancels; }, nullptr);
    sheet->showActionSheetPicker();
    delete gone;
    ASSERT_TRUE(test::tap(sheet->cancelButton()));
    EXPECT_EQ(cancels, 0);
}

} // namespace
