// The rows of the read-only inquiry form: their measured heights and texts, the asthma control
// test's verdicts and the answers screen it opens.
#include "support/UiFixture.h"

#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "plan/ACTEvaluationViewController.h"
#include "support/UiHelpers.h"
#include "ui/buttons/BlockButton.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

// Height of the text wrapped to the given width, rounded up to a whole point. Used with a single
// character, it gives the height of one line to compare with.
double textHeight(const QString& t, double width, const QFont& f) {
    return std::ceil(kqtheme::sizeForText(t, width, f).height());
}

class RoFormCellsTest : public UiAppTest {};

// The row adds up to 15 above the title, 15 between title and content and 15 below, which is the
// 45 used for the long answer.
TEST_F(RoFormCellsTest, SymptomRowIsTitlePlusContentPlusMargins) {
    const double W = kqtheme::screenWidth();
    SubsequentVisitSymptomCell empty(QStringLiteral("过去手术史"), QString());
    const double th = empty.titleLabel()->height();
    EXPECT_GT(th, 0);
    // 50 is the 45 of margins plus the 5 kept for the missing answer.
    EXPECT_DOUBLE_EQ(empty.height(), th + 50) << "an empty answer still keeps its 5-point slot";

    const QString longAnswer = QString(QStringLiteral("反复咳嗽咳痰，夜间加重。")).repeated(12);
    SubsequentVisitSymptomCell full(QStringLiteral("咳嗽"), longAnswer);
    const double ch = full.contentLabel()->height();
    // The answer has 144 characters. It must be more than two lines high, measured against one
    // character at the same font and a width with 30 taken off.
    EXPECT_GT(ch, textHeight(QStringLiteral("咳"), W - 30, ThemeFont::ThemeFont14()) * 2) << "a long answer wraps";
    EXPECT_DOUBLE_EQ(full.height(), full.titleLabel()->height() + ch + 45);
    EXPECT_DOUBLE_EQ(full.contentLabel()->y(), 15 + full.titleLabel()->height() + 15);
    EXPECT_EQ(full.contentLabel()->text(), longAnswer);
}

// Frequency and dose are joined by a space, and a missing one leaves no stray space behind. A
// single date gets a label saying whether it is the start or the end, while two dates are joined
// by "到" without labels. A time of day is cut off, but a text that is no date, such as "不详",
// passes unchanged.
TEST_F(RoFormCellsTest, MedicineRowLinesAndPhoto) {
    struct Case {
        const char *frequency, *dose, *start, *end, *second, *date;
    };
    const Case cases[] = {
        {"每日2次", "1粒", "", "", "每日2次 1粒", ""},
        {"", "1粒", "2020-01-02", "", "1粒", "开始时间：2020-01-02"},
        {"每日2次", "", "", "2020-03-04", "每日2次", "结束时间：2020-03-04"},
        {"", "", "2020-01-02", "2020-03-04", "", "2020-01-02到2020-03-04"},
        // As the follow-up form sends them, with the picker's time of day: read as days.
        {"", "", "2020-01-02 16:17:56", "2020-03-04 16:17:56", "", "2020-01-02到2020-03-04"},
        {"", "", "不详", "2020-03-04 16:17:56", "", "不详到2020-03-04"},
    };
    for (const Case& c : cases) {
        SubsequentVisitMedicineModel m;
        m.medicineName = QStringLiteral("沙美特罗替卡松");
        m.frequency = c.frequency;
        m.dose = c.dose;
        m.startTime = c.start;
        m.endTime = c.end;
        SubsequentVisitTakeMedicineCell cell;
        cell.setMedicineModel(m);
        EXPECT_EQ(cell.frequencyLabel()->text(), QString::fromUtf8(c.second)) << c.frequency << c.dose;
        EXPECT_EQ(cell.dateLabel()->text(), QString::fromUtf8(c.date)) << c.start << c.end;
        // Each line is as high as its font's line (no descender cut), centred on its 14-point slot,
        // which an empty line keeps.
        for (platform::Label* line : {cell.frequencyLabel(), cell.dateLabel()})
            EXPECT_GE(line->height() + 0.5, QFontMetricsF(line->font()).height()) << qPrintable(line->text());
        // The label may be taller than its slot, so its centre is compared and not its top: 10 of
        // gap below the name plus 7, half of the 14-point slot. The tolerance of 1 allows for
        // rounding.
        const double freqCentre = cell.frequencyLabel()->y() + cell.frequencyLabel()->height() / 2.0;
        const double nameBottom = cell.nameLabel()->y() + cell.nameLabel()->height();
        EXPECT_NEAR(freqCentre, nameBottom + 10 + 7, 1.0) << "an empty line keeps its slot";
        const double dateCentre = cell.dateLabel()->y() + cell.dateLabel()->height() / 2.0;
        // From the centre of the date line it is 7 to the end of its slot and 15 more to the
        // bottom of the row, whether or not the line has text.
        EXPECT_NEAR(cell.height(), dateCentre + 7 + 15, 1.0);
    }

    const double W = kqtheme::screenWidth();
    SubsequentVisitMedicineModel noPhoto;
    noPhoto.medicineName = QStringLiteral("孟鲁司特");
    SubsequentVisitTakeMedicineCell a;
    a.setMedicineModel(noPhoto);
    // Without a photo address the image is hidden and the name takes its place, from 20 to 20
    // short of the right edge.
    EXPECT_TRUE(a.headerImage()->isHidden());
    EXPECT_EQ(a.nameLabel()->x(), 20);
    EXPECT_EQ(a.nameLabel()->width(), W - 40);

    SubsequentVisitMedicineModel withPhoto = noPhoto;
    withPhoto.medPicThumbnailAddress = QStringLiteral("http://127.0.0.1:1/t.jpg");
    SubsequentVisitTakeMedicineCell b;
    b.setMedicineModel(withPhoto);
    // The address alone decides: the image is shown and the text moves to 85 without waiting for a
    // picture to load.
    EXPECT_FALSE(b.headerImage()->isHidden());
    EXPECT_EQ(b.nameLabel()->x(), 85);
    EXPECT_EQ(b.dateLabel()->x(), 85);
}

// The scores sit on both sides of each limit: 14 and 15, then 19 and 20. Moving a limit by one
// point fails a case.
TEST_F(RoFormCellsTest, ActVerdictsByScoreAndLongTextGrowsTheRow) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0分/哮喘非常严重，没有得到控制，应该尽快就诊"},
        {14, "14分/哮喘非常严重，没有得到控制，应该尽快就诊"},
        {15, "15分/哮喘未得到控制，提示需要升级治疗以达到理想控制"},
        {19, "19分/哮喘未得到控制，提示需要升级治疗以达到理想控制"},
        {20, "20分/哮喘良好控制"},
        {25, "25分/哮喘良好控制"},
    };
    for (const auto& [score, text] : cases)
        EXPECT_EQ(SubsequentVisitACTEvaluationCell::verdictForScore(score), QString::fromUtf8(text)) << score;

    SubsequentVisitACTEvaluationCell shortCell;
    shortCell.setCellTitle(QStringLiteral("总得分"));
    shortCell.setCellContent(QStringLiteral("20分/哮喘良好控制"));
    SubsequentVisitACTEvaluationCell longCell;
    longCell.setCellTitle(QStringLiteral("总得分"));
    // A score of 3 falls in the lowest band, whose verdict is long enough to wrap, while the short
    // cell has the verdict for 20.
    longCell.setCellContent(SubsequentVisitACTEvaluationCell::verdictForScore(3));
    EXPECT_DOUBLE_EQ(longCell.height(), longCell.cellContentLabel()->height() + 30);
    EXPECT_GT(longCell.height(), shortCell.height()) << "the long verdict wraps within two thirds of the width";
    // The content may use two thirds of the screen less 30 of margins; the extra 1 allows for
    // rounding.
    EXPECT_LE(longCell.cellContentLabel()->width(), kqtheme::screenWidth() * 2 / 3 - 30 + 1);
}

// The cell sits in the view of a screen inside a navigation, and tapping it must push the answers
// screen there with the dictionary the cell was given.
TEST_F(RoFormCellsTest, ActRowOpensTheAnswersOfItsTest) {
    auto* opener = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(opener);
    auto* cell = new SubsequentVisitACTEvaluationCell(opener->view());
    cell->show();
    const QJsonObject act{{"pointSum", 18}, {"breathTrouble", "每天1次"}};
    cell->setActDictionary(act);
    cell->setCellContent(SubsequentVisitACTEvaluationCell::verdictForScore(18));
    ASSERT_TRUE(test::tap(cell->clickButton()));
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    auto* answers = qobject_cast<ACTEvaluationViewController*>(nav->topViewController());
    ASSERT_NE(answers, nullptr);
    // Builds the list from the dictionary. Of its two entries "pointSum" is left out as the total,
    // so just the "breathTrouble" answer remains.
    answers->getActList();
    ASSERT_EQ(answers->actList().size(), 1) << "the total is not an answer";
    EXPECT_EQ(answers->actList()[0].actContent, "每天1次");
    // The answers screen shows them in the form's question rows.
    platform::TableView table;
    // The table serves as an argument only. The answers screen is asked directly for its rows, so
    // nothing has to be laid out or shown.
    ASSERT_EQ(answers->numberOfRowsInSection(table, 0), 1);
    EXPECT_NE(qobject_cast<SubsequentVisitSymptomCell*>(answers->cellForRow(table, {0, 0})), nullptr);
}

// Texts are taken as they are, a whole number has no decimal part, arrays and objects become
// compact JSON, and null becomes an empty text.
TEST_F(RoFormCellsTest, AnswersOfEveryJsonKindReadAsText) {
    EXPECT_EQ(roform::answerText(QJsonValue("有")), "有");
    EXPECT_EQ(roform::answerText(QJsonValue(3)), "3");
    EXPECT_EQ(roform::answerText(QJsonValue(37.5)), "37.5");
    EXPECT_EQ(roform::answerText(QJsonValue(true)), "true");
    EXPECT_EQ(roform::answerText(QJsonArray{"咳嗽", "发热"}), "[\"咳嗽\",\"发热\"]");
    EXPECT_EQ(roform::answerText(QJsonObject{{"a", 1}}), "{\"a\":1}");
    EXPECT_EQ(roform::answerText(QJsonValue()), "");
}

TEST_F(RoFormCellsTest, PlainTextRowIsAtLeastOneLineHigh) {
    // The braces matter: with round brackets around QString() the line would declare a function
    // and not a cell.
    SubsequentVisitPlainTextCell empty{QString()};
    // 14 for one line plus 30 of margins, so a row without text is still 44 high.
    EXPECT_DOUBLE_EQ(empty.height(), 14 + 30);
    SubsequentVisitPlainTextCell text(QString(QStringLiteral("医生建议规律用药。")).repeated(10));
    EXPECT_DOUBLE_EQ(text.height(), text.contentLabel()->height() + 30);
    EXPECT_GT(text.height(), 44);
}

} // namespace
