// The round-option band: choice rules in both forms, preset selections, tap forwarding and layout.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/views/View.h"
#include "support/UiFixture.h"

namespace {

// Drives the round-option band through its factory functions, tapOption and a real mouse click,
// then reads the outcome back from the selection getters, isOptionChecked, the option frames and a
// delegate that records titles. The several-choice form is checked for a list in the order of
// tapping, the one-choice form for a single title. Events and layout meet in the band itself: each
// test passes it a stack widget as host.
class SelectImageLabelViewTest : public UiAppTest {};

struct Recorder : SelectImageLabelViewDelegate {
    QStringList taps;
    void selectImageLabelView(const QString& title, SelectImageLabelView*, QWidget*) override { taps << title; }
};

TEST_F(SelectImageLabelViewTest, SeveralChoiceKeepsTheOrderOfChoosing) {
    QWidget host;
    host.resize(375, 400);
    auto* band = SelectImageLabelView::initMultiSelectViewWithOriginY(40, {"咳嗽", "喘息", "胸闷", "气短"}, {}, {}, &host);
    Recorder rec;
    band->setDelegate(&rec);
    host.show();
    // A real click on the option's own view has to end in the same path as tapOption: 胸闷 comes
    // first both in the selection and among the recorded taps.
    QTest::mouseClick(band->optionView(2), Qt::LeftButton);   // the circle
    band->tapOption(0);
    band->tapOption(3);
    EXPECT_EQ(band->selectedArray(), QStringList({"胸闷", "咳嗽", "气短"}));
    band->tapOption(0);   // unchecks
    EXPECT_EQ(band->selectedArray(), QStringList({"胸闷", "气短"}));
    EXPECT_FALSE(band->isOptionChecked(0));
    EXPECT_TRUE(band->isOptionChecked(2));
    // 咳嗽 is listed twice because unchecking is forwarded too; the delegate gets the title, not the
    // new state.
    EXPECT_EQ(rec.taps, QStringList({"胸闷", "咳嗽", "气短", "咳嗽"}));

    // A preset selection checks what it finds and is kept as given.
    band->setSelectedArray({"喘息", "其他"});
    EXPECT_EQ(band->selectedArray(), QStringList({"喘息", "其他"}));
    EXPECT_TRUE(band->isOptionChecked(1));
    EXPECT_FALSE(band->isOptionChecked(2));
}

TEST_F(SelectImageLabelViewTest, OneChoiceMovesTheCheckAndIgnoresUnknownTitles) {
    QWidget host;
    auto* band = SelectImageLabelView::initWithOriginY(0, {"是", "否"}, {}, {Qt::red, Qt::blue}, &host);
    Recorder rec;
    band->setDelegate(&rec);
    band->tapOption(1);
    band->tapOption(0);
    EXPECT_EQ(band->selectedString(), "是");
    EXPECT_TRUE(band->isOptionChecked(0));
    EXPECT_FALSE(band->isOptionChecked(1));
    band->tapOption(0);   // the checked option changes nothing and tells nobody
    EXPECT_EQ(band->selectedString(), "是");
    EXPECT_EQ(rec.taps, QStringList({"否", "是"}));
    // Unlike the several-choice form, which keeps the unlisted 其他, this form drops a title it has
    // no option for.
    band->setSelectedString("也许");
    EXPECT_EQ(band->selectedString(), "是");
    band->setSelectedString("否");
    EXPECT_TRUE(band->isOptionChecked(1));
    EXPECT_FALSE(band->isOptionChecked(0));
}

TEST_F(SelectImageLabelViewTest, LayoutRowsAndTheTwoOptionSymptomForm) {
    QWidget host;
    auto* band = SelectImageLabelView::initMultiSelectViewWithOriginY(30, {"a", "b", "c", "d"}, {}, {}, &host);
    const QRectF frame = platform::View::frame(band);
    EXPECT_EQ(frame.y(), 30);
    EXPECT_EQ(frame.width(), 375);
    // Two rows: the fourth option starts the second row, in the first column.
    const QRectF first = platform::View::frame(band->optionView(0));
    const QRectF fourth = platform::View::frame(band->optionView(3));
    EXPECT_EQ(first.size(), QSizeF(60, 60));
    // Three options fit in a row, so index 3 lands in column 0 of row 1.
    EXPECT_DOUBLE_EQ(fourth.x(), first.x());
    EXPECT_GT(fourth.y(), first.bottom());
    EXPECT_GT(frame.height(), fourth.bottom());

    auto* empty = SelectImageLabelView::initWithOriginY(0, {}, {}, {}, &host);
    EXPECT_EQ(platform::View::frame(empty).height(), 20);

    auto* pair = SelectImageLabelView::initWithOriginY(0, {"有", "无"}, {}, {}, &host);
    pair->setFromSymptom(true);
    const QRectF left = platform::View::frame(pair->optionView(0));
    const QRectF right = platform::View::frame(pair->optionView(1));
    EXPECT_EQ(left.size(), QSizeF(50, 50));
    EXPECT_EQ(left.x(), 80);
    // With a width of 375 the right option must end at x = 295, mirroring the left one's margin of
    // 80.
    EXPECT_EQ(375 - right.right(), 80);
}

}   // namespace
