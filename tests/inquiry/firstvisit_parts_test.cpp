// First-visit building blocks: answer records as form objects, the question row's sizing and the
// temperature wheels.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "inquiry/ChestPainModel.h"
#include "inquiry/CoughModel.h"
#include "inquiry/DyspneaModel.h"
#include "inquiry/FeverModel.h"
#include "inquiry/HemoptysisModel.h"
#include "inquiry/TemperatureActionSheetPicker.h"
#include "inquiry/TitileDetailCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/View.h"
#include "support/UiFixture.h"
#include "ui/categories/UIViewCategories.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {

// Only the tests that build cells and pickers use this fixture; the answer records are plain data
// and are tested without it.
class FirstVisitPartsTest : public UiAppTest {};

TEST(FirstVisitAnswers, FreshRecordsSendNothingAndOnlyAnsweredFieldsTravel) {
    EXPECT_TRUE(CoughModel{}.formObject().isEmpty());
    EXPECT_TRUE(FeverModel{}.formObject().isEmpty());
    EXPECT_TRUE(ChestPainModel{}.formObject().isEmpty());
    EXPECT_TRUE(DyspneaModel{}.formObject().isEmpty());
    EXPECT_TRUE(HemoptysisModel{}.formObject().isEmpty());

    // The optional fields tell an unanswered question from one confirmed empty: breathSymptom is
    // set to an empty text and is sent, while untouched fields are left out. The remark is set as
    // well but does not belong to this object.
    FeverModel fever;
    fever.timeOfDuration = QStringLiteral("持续性");
    fever.breathSymptom = QString("");   // confirmed with nothing ticked
    fever.remark = QStringLiteral("目的");
    fever.reason = QStringLiteral("感冒");
    fever.reason = QStringLiteral("油烟");   // a second answer replaces the first
    EXPECT_EQ(fever.formObject(),
              QJsonObject({{"duringTime", "持续性"}, {"breathSymptom", ""}, {"reason", "油烟"}}));

    ChestPainModel chest;
    // A list answer behaves differently from a text answer: an empty list is left out completely,
    // and a filled one is sent as a single text joined with commas.
    chest.painSite = QStringList{};
    EXPECT_TRUE(chest.formObject().isEmpty());
    chest.painSite = QStringList{"左胸", "胸骨后"};
    EXPECT_EQ(chest.formObject().value("painSite").toString(), "左胸,胸骨后");
}

TEST(FirstVisitAnswers, MultipleChoiceJoinsInOptionOrder) {
    const QStringList options{"干咳无痰", "咳痰", "白天严重", "夜间严重"};
    EXPECT_EQ(firstvisit::joinInOptionOrder(options, {"咳痰", "干咳无痰"}), "干咳无痰,咳痰");
    // Duplicates collapse to one entry and 其他, which is no option of the list, is dropped. The
    // result follows the options and never the order of ticking.
    EXPECT_EQ(firstvisit::joinInOptionOrder(options, {"夜间严重", "其他", "夜间严重"}), "夜间严重");
    EXPECT_EQ(firstvisit::joinInOptionOrder(options, {}), "");
}

TEST_F(FirstVisitPartsTest, QuestionRowGrowsWithItsAnswerAndFallsBackTo44) {
    const double W = kqtheme::screenWidth();
    TitileDetailCell cell(platform::TableViewCellStyle::Value1, "row");
    // The height of one line in the answer column, which is half the screen less 30 wide. The row
    // adds 30 to the text height and never falls below 44.
    const double line = NSString::getHeighFont("部位", ThemeFont::ThemeFont15(), float(W / 2 - 30)).height();
    EXPECT_NEAR(cell.height(), std::max(44.0, line + 30), 1);
    EXPECT_EQ(cell.width(), qRound(W));

    const QString answer = QStringLiteral("感冒,冷空气,抽烟,运动,进食,感冒,冷空气,抽烟,运动");
    const double a = kqtheme::sizeForText(answer, W / 2 - 30, cell.detailLabel()->font()).height();
    // Guards the test itself: if the answer did not wrap into several lines, the growth checked
    // below would not be tested.
    ASSERT_GT(a, 2 * line);   // several lines
    // Taken before the answer is set, because the title must keep its place while the row grows
    // around it.
    const QRectF titleBefore = platform::View::frame(cell.titleLabel());
    cell.setDetailText(answer);
    EXPECT_NEAR(cell.height(), a + 30, 1);
    const QRectF detail = platform::View::frame(cell.detailLabel());
    EXPECT_NEAR(detail.center().y(), cell.height() / 2.0, 1);
    EXPECT_EQ(platform::View::frame(cell.titleLabel()), titleBefore);
    EXPECT_EQ(cell.detailLabel()->text(), answer);

    // Without a text the row returns to exactly 44, so a cleared answer does not keep the tall
    // row.
    cell.setDetailText(QString());
    EXPECT_EQ(cell.height(), 44);
    EXPECT_TRUE(cell.detailLabel()->text().isEmpty());
}

TEST_F(FirstVisitPartsTest, TemperatureWheelsOfferUpTo40Point9AndAlwaysStartAtThePreset) {
    test::showPhoneWindow();
    QObject target;
    QStringList reported, blockSeen;
    // Every showing uses the same limits: whole degrees from 37 to 41 with 38 preset, tenths from
    // 0 to 9 with 0 preset. The result arrives twice, through the callback tied to target and
    // through the block.
    auto show = [&] {
        return TemperatureActionSheetPicker::showPickerWithTitle(
            "发热体温", 37, 41, 38, 0, 9, 0, &target,
            [&](const QVariant& v, QWidget*) { reported << v.toString(); },
            nullptr, [&](const QString& v) { blockSeen << v; });
    };
    // A QPointer turns null if the picker is destroyed, so a closed picker is not reached through
    // a stale address.
    QPointer<TemperatureActionSheetPicker> picker = show();
    platform::PickerView* wheels = picker->picker();
    ASSERT_TRUE(wheels);
    // The upper limit of the whole degrees is not offered: 37 to 41 gives the four rows 37, 38, 39
    // and 40. The tenths include their limit, so 0 to 9 gives ten rows.
    ASSERT_EQ(wheels->numberOfRowsInComponent(0), 4);
    ASSERT_EQ(wheels->numberOfRowsInComponent(1), 10);
    EXPECT_EQ(wheels->titleForRow(0, 0), "37");
    EXPECT_EQ(wheels->titleForRow(3, 0), "40");
    EXPECT_EQ(wheels->titleForRow(9, 1), ".9");
    EXPECT_EQ(wheels->selectedRow(0), 1);
    EXPECT_EQ(wheels->selectedRow(1), 0);
    // Whole degrees right-aligned in ThemeFont20, the tenths left-aligned in ThemeFont16, so that
    // "38" and ".0" meet at the line between the wheels.
    QFont font;
    Qt::Alignment alignment;
    ASSERT_TRUE(picker->titleStyleForComponent(*wheels, 0, font, alignment));
    EXPECT_EQ(font, ThemeFont::ThemeFont20());
    EXPECT_EQ(alignment, Qt::AlignRight);
    ASSERT_TRUE(picker->titleStyleForComponent(*wheels, 1, font, alignment));
    EXPECT_EQ(font, ThemeFont::ThemeFont16());
    EXPECT_EQ(alignment, Qt::AlignLeft);
    // Measures where the text is really drawn. It scans a band a tenth of the wheel's height
    // around the middle, for instance rows 90 to 110 of 200, and takes pixels darker than grey 160
    // as text. The results are fractions of the width, so the screen's pixel ratio does not
    // matter.
    auto inkColumns = [](QWidget* wheel) {   // the leftmost and rightmost columns drawn in the middle row
        const QImage shot = wheel->grab().toImage();
        const int y0 = shot.height() / 2 - shot.height() / 20, y1 = shot.height() / 2 + shot.height() / 20;
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = y0; y <= y1; ++y)
                if (qGray(shot.pixel(x, y)) < 160) { left = std::min(left, x); right = std::max(right, x); }
        return std::pair{double(left) / shot.width(), double(right) / shot.width()};
    };
    const auto [wholeLeft, wholeRight] = inkColumns(wheels->wheelForComponent(0));
    const auto [tenthsLeft, tenthsRight] = inkColumns(wheels->wheelForComponent(1));
    EXPECT_GT(wholeLeft, 0.6) << "the whole degrees sit at the wheel's right";
    EXPECT_LT(tenthsRight, 0.4) << "the tenths at its left";
    // Row 3 is 40 and row 9 is .9, so confirming must report 40.9, the highest value on offer, to
    // the callback and to the block.
    wheels->selectRow(3, 0);
    wheels->selectRow(9, 1);
    picker->doneAction();
    EXPECT_EQ(reported, QStringList{"40.9"});
    EXPECT_EQ(blockSeen, QStringList{"40.9"});

    // A new showing starts at 38.0 again; 39 and .0 keep the decimal digit.
    picker = show();
    EXPECT_EQ(picker->picker()->selectedRow(0), 1);
    EXPECT_EQ(picker->picker()->selectedRow(1), 0);
    // Row 2 is 39 and the tenths stay on .0; the report must read 39.0 and not 39.
    picker->picker()->selectRow(2, 0);
    picker->doneAction();
    EXPECT_EQ(reported.last(), "39.0");

    // Cancel reports nothing; a gone target hears nothing, nor does the block.
    picker = show();
    picker->cancelAction();
    EXPECT_EQ(reported.size(), 2);
    auto* gone = new QObject;
    picker = TemperatureActionSheetPicker::showPickerWithTitle(
        "t", 37, 41, 38, 0, 9, 0, gone, [&](const QVariant& v, QWidget*) { reported << v.toString(); }, nullptr,
        [&](const QString& v) { blockSeen << v; });
    // The target goes away while the picker is still open. Confirming must then report nothing, so
    // the counts stay at the two earlier results.
    delete gone;
    picker->doneAction();
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(blockSeen.size(), 2);
}

} // namespace
