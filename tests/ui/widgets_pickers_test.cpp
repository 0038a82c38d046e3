// Selection state of the choice sheets and number pickers, and the numeric keypad.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/pickers/NumericKeyboard.h"
#include "ui/pickers/PickerSelection.h"
#include "ui/theme/KQTheme.h"

// Checked titles come back in the order of the options, not in the order they were checked:
// checking C and then A still reads back as A, C. The option list is passed in again for reading,
// because the flags know only positions.
TEST(MultipleSelectionFlags, ToggleKeepsOptionOrderAndPreselectionSkipsUnknownTitles) {
    const QStringList options{"A", "B", "C"};
    MultipleSelectionFlags flags(options.size());
    flags.checkTitles({"C", "missing", "A"}, options);   // a title no longer offered has no place
    EXPECT_EQ(flags.checkedTitles(options), (QStringList{"A", "C"}));
    flags.toggle(1);
    // The second toggle of position 1 undoes the first, so B does not show up in the result.
    flags.toggle(1);
    EXPECT_EQ(flags.checkedTitles(options), (QStringList{"A", "C"}));
    flags.toggle(0);
    EXPECT_EQ(flags.checkedTitles(options), (QStringList{"C"}));
    // Positions outside the options are never written.
    flags.toggle(-1);
    flags.toggle(3);
    // With three options the valid positions are 0 to 2. The tests try both neighbours, -1 and 3,
    // and one far outside. Reading at such a position answers false instead of failing, and the C
    // checked earlier is left as it was.
    flags.setChecked(1000, true);
    EXPECT_FALSE(flags.isChecked(-1));
    EXPECT_FALSE(flags.isChecked(3));
    EXPECT_EQ(flags.checkedTitles(options), (QStringList{"C"}));
}

// The checked positions lie on both sides of 100 (99, 100, 120, 149), so storage that stopped at a
// hundred flags or shared them between positions would show here.
TEST(MultipleSelectionFlags, MoreThanAHundredOptionsEachKeepTheirOwnFlag) {
    QStringList options;
    for (int i = 0; i < 150; ++i)
        options << QStringLiteral("option %1").arg(i);
    MultipleSelectionFlags flags(options.size());
    flags.checkTitles({"option 149", "option 99", "option 100"}, options);
    flags.toggle(120);
    EXPECT_EQ(flags.checkedTitles(options),
              (QStringList{"option 99", "option 100", "option 120", "option 149"}));
}

// Both ends belong to the range, so the row count is big - small + 1: 0 to 150 gives 151 rows and
// 1 to 100 gives 100. Row r stands for small + r, which makes row 99 of 1 to 100 the value 100. An
// inverted range such as 9 to 3 still has one row, and it holds the small value, 9.
TEST(NumberPicker, RangeOffersItsEndValue) {
    struct Case { qint64 small, big, rows, last; };
    for (const Case& c : {Case{0, 150, 151, 150}, Case{0, 200, 201, 200}, Case{1, 100, 100, 100},
                          Case{5, 5, 1, 5}, Case{9, 3, 1, 9}}) {
        SCOPED_TRACE(c.big);
        EXPECT_EQ(numberpicker::rowCount(c.small, c.big), c.rows);
        EXPECT_EQ(numberpicker::valueForRow(c.rows - 1, c.small), c.last);
    }
    // The row is the number minus the start of the range, limited to the existing rows. With a
    // start of 0 the two are equal, so 80 lies in row 80, while 999 ends in the last row and -5 in
    // the first.
    EXPECT_EQ(numberpicker::rowForSelectedNumber(80, 0, 150), 80);
    EXPECT_EQ(numberpicker::rowForSelectedNumber(150, 0, 150), 150);
    EXPECT_EQ(numberpicker::rowForSelectedNumber(999, 0, 150), 150);   // kept in range
    EXPECT_EQ(numberpicker::rowForSelectedNumber(-5, 0, 150), 0);
}

TEST(NumberPicker, DigitColumnsAlignThePreselectionRightAndDropLeadingZeros) {
    // The text fills the columns from the right. "45" leaves the first of three columns at 0,
    // "12345" keeps only its last three digits, and a character that is no digit counts as 0 in
    // its own column.
    EXPECT_EQ(numberpicker::digitsForNumber(3, "45"), (QVector<int>{0, 4, 5}));
    EXPECT_EQ(numberpicker::digitsForNumber(3, "12345"), (QVector<int>{3, 4, 5}));
    EXPECT_EQ(numberpicker::digitsForNumber(3, "4x5"), (QVector<int>{4, 0, 5}));
    EXPECT_EQ(numberpicker::digitsForNumber(3, ""), (QVector<int>{0, 0, 0}));
    // Only leading zeros are dropped, so {1, 0, 0} stays "100". Three zeros give an empty string
    // and not "0", which callers must take as no number entered.
    EXPECT_EQ(numberpicker::stringFromDigits({0, 4, 5}), "45");
    EXPECT_EQ(numberpicker::stringFromDigits({0, 0, 7}), "7");
    EXPECT_EQ(numberpicker::stringFromDigits({0, 0, 0}), "");
    EXPECT_EQ(numberpicker::stringFromDigits({1, 0, 0}), "100");
}

TEST(RangePicker, ResultJoinsNumberAndUnitUnlessNoDurationIsChosen) {
    const QStringList units{"无", "分钟", "小时", "日"};
    // The arguments are the unit's index, the number and the unit names: index 2 with number 3
    // gives "3小时". The first unit means no duration, so index 0 empties the result whatever the
    // number is, and a number of 0 empties it whatever the unit is.
    EXPECT_EQ(rangepicker::resultString(2, 3, units), "3小时");
    EXPECT_EQ(rangepicker::resultString(0, 3, units), "");
    EXPECT_EQ(rangepicker::resultString(2, 0, units), "");
    EXPECT_EQ(rangepicker::resultString(9, 3, units), "");   // no such unit
}

namespace {
// Digits are kept in the order they arrive, while deletes are only counted. A test can therefore
// check both that a key reported and that it did not report as the other kind.
struct RecordingKeypadDelegate : NumericKeyboardDelegate {
    QList<int> digits;
    int backspaces = 0;
    void numberKeyboardInput(int number, NumericKeyboard*) override { digits << number; }
    void numberKeyboardBackspace(NumericKeyboard*) override { ++backspaces; }
};
} // namespace

// The keypad takes its size from the screen, so the tests pin the screen to 375 by 667 points
// before building one. The override is global state and is replaced by a default-constructed size
// after each test.
class NumericKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { kqtheme::setScreenSizeOverride({375, 667}); }
    void TearDown() override { kqtheme::setScreenSizeOverride({}); }
};

TEST_F(NumericKeyboardTest, SizeFollowsTheScreenWidthWhateverFrameIsPassed) {
    NumericKeyboard keypad(QRectF(0, 0, 100, 216));
    // Four rows of 58.59375 make the 234.375 points behind the height of 234 below. The 100 by 216
    // frame passed in has no influence.
    EXPECT_DOUBLE_EQ(keypad.keyHeight(), 58.59375);
    EXPECT_EQ(keypad.width(), 375);
    EXPECT_EQ(keypad.height(), 234);   // 234.375 points on whole pixels
    EXPECT_EQ(keypad.keyWithTag(10), nullptr);
    // Tag 11 is the middle key of the last row: x is a third of 375, and y is three rows of
    // 58.59375, or 175.78, rounded to 176. Tag 10 would be the place to its left, which has no
    // key.
    EXPECT_EQ(keypad.keyWithTag(11)->geometry().topLeft(), QPoint(125, 176));
}

TEST_F(NumericKeyboardTest, DigitKeysReportTheirDigitAndZeroIsTagEleven) {
    NumericKeyboard keypad;
    RecordingKeypadDelegate d;
    keypad.setDelegate(&d);
    // Tags 1 to 9 equal their digits, but tag 11 reports 0, so a tag must not be passed on as the
    // digit.
    for (int tag : {1, 5, 9, 11})
        QTest::mouseClick(keypad.keyWithTag(tag), Qt::LeftButton);
    // The empty lower-left place does nothing.
    QTest::mouseClick(&keypad, Qt::LeftButton, {}, QPoint(10, keypad.height() - 10));
    EXPECT_EQ(d.digits, (QList<int>{1, 5, 9, 0}));
    EXPECT_EQ(d.backspaces, 0);
}

TEST_F(NumericKeyboardTest, DeleteSendsOnceOnTouchDownAndRepeatsWhileHeld) {
    NumericKeyboard keypad;
    RecordingKeypadDelegate d;
    keypad.setDelegate(&d);
    QAbstractButton* del = keypad.keyWithTag(12);
    QTest::mousePress(del, Qt::LeftButton);
    // The first delete is sent by the press itself, before any event loop runs. The wait below
    // then sees further deletes arrive without another mouse event.
    EXPECT_EQ(d.backspaces, 1);
    EXPECT_TRUE(keypad.isRepeatingDelete());
    QTRY_COMPARE_WITH_TIMEOUT(d.backspaces, 3, 5000);
    // Lifting the finger outside the key ends the repeat as well.
    QTest::mouseRelease(del, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(keypad.isRepeatingDelete());

    d.backspaces = 0;
    // The release comes before the first repeat is due, so a tap deletes exactly once.
    QTest::mouseClick(del, Qt::LeftButton);   // a short tap
    EXPECT_EQ(d.backspaces, 1);
    EXPECT_FALSE(keypad.isRepeatingDelete());
}

// Taps while no delegate listens go nowhere and leave nothing pending: a delegate set afterwards
// hears only its own taps.
TEST_F(NumericKeyboardTest, TapsWithoutADelegateAreNotKeptForALaterOne) {
    NumericKeyboard keypad;
    QTest::mouseClick(keypad.keyWithTag(3), Qt::LeftButton);
    // The delete key is tried as well as a digit, because its press would otherwise start a repeat
    // that could reach the delegate set below.
    QTest::mouseClick(keypad.keyWithTag(12), Qt::LeftButton);
    EXPECT_FALSE(keypad.isRepeatingDelete());
    RecordingKeypadDelegate d;
    keypad.setDelegate(&d);
    QTest::mouseClick(keypad.keyWithTag(5), Qt::LeftButton);
    EXPECT_EQ(d.digits, QList<int>{5});
    EXPECT_EQ(d.backspaces, 0);
}
