// Choice sheets and the custom alert: results, order of callbacks, confirm and cancel.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/KQTheme.h"
#include "support/UiHelpers.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

// Animations are instant, so a tap on a sheet has its full effect before the next line runs. Only
// the deletion of a closed sheet is deferred; tear-down runs it so that no sheet is left over for
// the next test.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Animation::setInstant(true);
        test::showPhoneWindow();
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks the sheet up by type below the key window, which also proves that show() attached it
    // there. The answer is null when there is none. A closed sheet is still found until its
    // deferred delete has run.
    template <class T> static T* shown() { return kqtheme::keyWindow()->findChild<T*>(); }
    // The row's rectangle is in the table's coordinates, but the click goes to the content widget
    // inside it. Mapping the point from one to the other keeps the hit right even when the content
    // is scrolled.
    static void tapRow(KQOptionTable* table, int row) {
        QWidget* c = table->content();
        QTest::mouseClick(c, Qt::LeftButton, {}, c->mapFrom(table, table->rowRect(row).center()));
    }
};

// The log belongs to the test and is shared with the sheet's blocks. One list for both shows the
// order between block and delegate calls, which separate lists would hide.
struct SingleRecorder : SingleSelectionActionViewDelegate {
    QStringList* log;
    explicit SingleRecorder(QStringList* l) : log(l) {}
    void selectSingleSelectionData(const QString& data, int index, SingleSelectionActionView*, QWidget*) override {
        *log << QStringLiteral("delegate:%1:%2").arg(data).arg(index);
    }
    void dismissSingleSelectionActionView() override { *log << "dismiss"; }
};

// A tap on a row is already the choice; there is no confirm step. The text block runs first, then
// the index block, then the delegate, and the dismissal comes last.
TEST_F(SheetTest, SingleChoiceReportsBlocksThenDelegateThenCloses) {
    QStringList log;
    SingleRecorder delegate(&log);
    auto* sheet = new SingleSelectionActionView(QString(), {"轻度", "中度", "重度"});
    sheet->actionBlock = [&](const QString& t) { log << "block:" + t; };
    sheet->indexActionBlock = [&](qint64 i) { log << QStringLiteral("index:%1").arg(i); };
    sheet->setDelegate(&delegate);
    EXPECT_FLOAT_EQ(sheet->titleHeight, 0);   // no title, no title area
    sheet->show();
    ASSERT_EQ(shown<SingleSelectionActionView>(), sheet);
    // Three rows: a 132-point list 8 above a 44-point bar 8 above the bottom.
    EXPECT_EQ(sheet->tableView()->geometry(), QRect(7, 667 - 8 - 44 - 8 - 132, 361, 132));
    // QRect::bottom() is the last row of pixels inside the rectangle, so one is added to get the
    // edge.
    EXPECT_EQ(sheet->toolView()->geometry().bottom() + 1, 667 - 8);
    // The sheet deletes itself after closing. The QPointer turns null at that moment, whereas the
    // plain pointer must not be used any more.
    QPointer<SingleSelectionActionView> guard = sheet;
    tapRow(sheet->tableView(), 1);
    EXPECT_EQ(log, (QStringList{"block:中度", "index:1", "delegate:中度:1", "dismiss"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(SheetTest, SingleChoiceCancelAndDimmedAreaOnlyDismiss) {
    // Round 0 taps the cancel button and round 1 the dimmed area above the list. Both must look
    // the same to the caller: a dismissal and no result.
    for (int how = 0; how < 2; ++how) {
        QStringList log;
        SingleRecorder delegate(&log);
        auto* sheet = new SingleSelectionActionView("标题", {"A", "B"});
        sheet->actionBlock = [&](const QString&) { log << "block"; };
        sheet->setDelegate(&delegate);
        sheet->show();
        if (how == 0)
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(100, 50));
        EXPECT_EQ(log, (QStringList{"dismiss"})) << how;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SheetTest, SingleChoicePreselectionOfAMissingTitleSelectsNothing) {
    auto* sheet = new SingleSelectionActionView(QString(), {"A", "B"});
    sheet->setSelectString("B");
    EXPECT_EQ(sheet->selectIndexPath, 1);
    // An unknown title clears the earlier choice of B; it does not leave it in place. The index is
    // optional so that no selection cannot be confused with row 0.
    sheet->setSelectString("gone");
    EXPECT_FALSE(sheet->selectIndexPath.has_value());
    // A sheet that was never shown is not closed either, so nothing else would delete it.
    delete sheet;
}

TEST_F(SheetTest, SingleChoiceWithManyOptionsScrollsAtFullHeight) {
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QString::number(i);
    auto* sheet = new SingleSelectionActionView("t", many);
    // Twenty rows of 44 points would need 880, more than the 667 of the screen. The list is
    // therefore limited to the screen's height and has to scroll.
    EXPECT_TRUE(sheet->tableView()->isScrollEnabled());
    EXPECT_EQ(sheet->tableView()->height(), 667);
    delete sheet;
}

// The titles are joined into one entry, so a report with nothing checked appears as "delegate:"
// and stays distinct from no report.
struct MultiRecorder : MultipleActionViewDelegate {
    QStringList* log;
    explicit MultiRecorder(QStringList* l) : log(l) {}
    void selectViewDatas(const QStringList& d, MultipleActionView*, QWidget*) override {
        *log << "delegate:" + d.join(',');
    }
    void dismissMultipleActionView() override { *log << "dismiss"; }
};

TEST_F(SheetTest, MultipleChoiceReportsCheckedTitlesInOptionOrder) {
    QStringList log;
    MultiRecorder delegate(&log);
    auto* sheet = new MultipleActionView("症状", {"A", "B", "C", "D"});
    sheet->actionBlock = [&](const QStringList& l) { log << "block:" + l.join(','); };
    sheet->setDelegate(&delegate);
    // The preselection leaves A and C checked. The taps below add D, remove A and switch B on and
    // off again, so C and D remain.
    sheet->setSelectArray({"C", "no longer offered", "A"});
    sheet->show();
    ASSERT_EQ(shown<MultipleActionView>(), sheet);
    tapRow(sheet->tableView(), 3);
    tapRow(sheet->tableView(), 0);   // unchecks A
    tapRow(sheet->tableView(), 1);
    tapRow(sheet->tableView(), 1);   // twice: unchecked again
    EXPECT_TRUE(log.isEmpty());      // the sheet stays open while toggling
    // Only the confirm button reports. Block and delegate get the same list, in option order,
    // before the dismissal.
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"block:C,D", "delegate:C,D", "dismiss"}));
}

TEST_F(SheetTest, MultipleChoiceConfirmWithNothingCheckedAndCancel) {
    QStringList log;
    MultiRecorder delegate(&log);
    auto* sheet = new MultipleActionView(QString(), {"A"});
    sheet->actionBlock = [&](const QStringList& l) { log << QStringLiteral("block:%1").arg(l.size()); };
    sheet->setDelegate(&delegate);
    // Without a title the marker fills the bar's middle.
    EXPECT_EQ(sheet->titleLabel(), nullptr);
    EXPECT_EQ(sheet->markerLabel()->height(), 54);
    sheet->show();
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    // Confirming with nothing checked is still a result: block and delegate are called with an
    // empty list. A cancel, as in the second half, sends the dismissal alone.
    EXPECT_EQ(log, (QStringList{"block:0", "delegate:", "dismiss"}));
    // The first sheet is deleted before the second is built, as both use the same delegate and the
    // same log.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    log.clear();
    auto* other = new MultipleActionView("t", {"A"});
    other->actionBlock = [&](const QStringList&) { log << "block"; };
    other->setDelegate(&delegate);
    other->show();
    QTest::mouseClick(other->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"dismiss"}));
}

TEST_F(SheetTest, MultipleChoiceWithMoreThanAHundredOptions) {
    QStringList many;
    for (int i = 0; i < 130; ++i)
        many << QString::number(i);
    auto* sheet = new MultipleActionView("t", many);
    QStringList got;
    sheet->actionBlock = [&](const QStringList& l) { got = l; };
    sheet->setSelectArray({"129", "101"});
    // Toggling by index before the sheet is shown adds to the preselection. The three indexes lie
    // above 100 and are given out of order, yet the result is sorted by position.
    sheet->toggleOption(120);
    sheet->show();
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(got, (QStringList{"101", "120", "129"}));
}

TEST_F(SheetTest, CustomAlertButtonsReportTheirIndex) {
    struct Case { QStringList titles; int tap; int buttons; };
    // The fields are the titles, the button to tap and the number of buttons expected. The last
    // case passes three titles and gets two buttons, so a third title is not offered.
    for (const Case& c : {Case{{"确定"}, 0, 1}, Case{{"取消", "确定"}, 1, 2}, Case{{"a", "b", "c"}, 0, 2}}) {
        QList<qint64> got;
        auto* alert = new KQCustomAlertView("提示", "确认您的性别，提交后不能修改", c.titles);
        alert->showWithButtonActionBlock([&](qint64 i) { got << i; });
        ASSERT_EQ(shown<KQCustomAlertView>(), alert);
        ASSERT_EQ(alert->buttons().size(), c.buttons);
        QTest::mouseClick(alert->buttons()[c.tap], Qt::LeftButton);
        EXPECT_EQ(got, (QList<qint64>{c.tap}));
        // The closed alert has to be deleted within the round; otherwise the lookup by type in the
        // next round could still find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shown<KQCustomAlertView>(), nullptr);
    }
}

TEST_F(SheetTest, CustomAlertBackgroundTapFollowsTheDismissType) {
    QList<qint64> got;
    auto* forced = new KQCustomAlertView("t", "m", {"ok"});
    // Dismiss type 1 makes the alert ignore taps on its background, so the user has to press a
    // button. The tap at (5, 5) is far from the card in the middle.
    forced->showWithDismissType(1, [&](qint64 i) { got << i; });
    QTest::mouseClick(forced->backgroundButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown<KQCustomAlertView>(), forced);
    // Closing from code works for such an alert too, and does not run the button block: the list
    // is still empty at the end of the test.
    forced->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* notice = new KQCustomAlertView("什么是PEF", "m", {});
    notice->showWithButtonActionBlock([&](qint64 i) { got << i; });
    // No button: the card ends 40 below the message.
    EXPECT_EQ(notice->contentView()->height(),
              notice->messageLabel()->geometry().bottom() + 1 + 40);
    // An alert shown without a dismiss type closes on a background tap, which is the only way out
    // for the user here because it has no buttons.
    QTest::mouseClick(notice->backgroundButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown<KQCustomAlertView>(), nullptr);
    EXPECT_TRUE(got.isEmpty());
}

// The logo stands behind the title's right end: its picture keeps clear of the titles' text, so no
// title ends on it (the "?" of "什么是PEF?" once sat on the heart).
TEST_F(SheetTest, CustomAlertLogoLeavesTheTitlesFree) {
    for (const char* title : {"什么是PEF?", "温馨提示", "基础评估", "提醒"}) {
        auto* alert = new KQCustomAlertView(QString::fromUtf8(title), "m", {});
        QWidget* logo = alert->contentView()->findChild<QWidget*>(QStringLiteral("logo"));
        ASSERT_NE(logo, nullptr);
        const QImage picture = kqtheme::imageNamed(QStringLiteral("alertView_logo")).toImage();
        ASSERT_FALSE(picture.isNull());
        // The picture's width serves as "nothing found yet". The inner break leaves only the loop
        // over y; the outer loop stops because its condition sees that firstInk has changed.
        int firstInk = picture.width();
        for (int x = 0; x < picture.width() && firstInk == picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qAlpha(picture.pixel(x, y)) > 0) { firstInk = x; break; }
        // The column found is in pixels of the picture. Dividing by the picture's width and
        // multiplying by the logo's turns it into a position on the card, whatever the picture's
        // resolution.
        const double inkLeft = logo->x() + double(firstInk) / picture.width() * logo->width();
        platform::Label* label = alert->titleLabel();
        // The text is taken to be centred in its label, so its right end is the label's middle
        // plus half the text's width. The label's own right edge would be too far out, since the
        // label may be wider than its text.
        const double textRight = label->x() + label->width() / 2.0 + QFontMetricsF(label->font()).horizontalAdvance(label->text()) / 2;
        EXPECT_GT(inkLeft, textRight + 2) << title;
        delete alert;
    }
}

TEST_F(SheetTest, CustomAlertCardScalesWithTheScreen) {
    auto* alert = new KQCustomAlertView("t", "m", {"a", "b"});
    // The exact sizes are fractions, while widgets have whole pixels, hence the tolerance of one.
    EXPECT_NEAR(alert->contentView()->width(), 277.73, 1);
    EXPECT_NEAR(alert->buttons()[0]->height(), 42.19, 1);
    delete alert;
}

} // namespace
