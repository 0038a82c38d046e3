#include "RoadFixture.h"

#include "doctor/ConsultDoctorViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/ui/views/Pickers.h"
#include "ui/pickers/KQPickerView.h"
#include "sandbox/RecordKinds.h"

#include <QFontMetricsF>
#include <QMutex>
#include <QTimeZone>

namespace {

// The amount picker on display.
KQPickerView* shownAmountPicker() {
    for (KQPickerView* p : platform::Window::keyWindow()->widget()->findChildren<KQPickerView*>())
        if (p->isVisible()) return p;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (KQPickerView* p : top->findChildren<KQPickerView*>())
            if (p->isVisible()) return p;
    return nullptr;
}

// Messages the program logs while a test runs.
QMutex gLogMutex;
QStringList gLog;
QtMessageHandler gPreviousHandler = nullptr;
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker lock(&gLogMutex);
        gLog << message;
    }
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}

class SmallThingsRoad : public RoadTest {
protected:
    void TearDown() override {
        if (gPreviousHandler || m_capturing) qInstallMessageHandler(gPreviousHandler);
        gPreviousHandler = nullptr;
        RoadTest::TearDown();
    }
    void captureLog() {
        {
            QMutexLocker lock(&gLogMutex);
            gLog.clear();
        }
        gPreviousHandler = qInstallMessageHandler(collect);
        m_capturing = true;
    }
    static QStringList logged() {
        QMutexLocker lock(&gLogMutex);
        return gLog;
    }
    bool m_capturing = false;
};

// A fresh start (nothing on the device yet) queries no table before it exists.
TEST_F(SmallThingsRoad, FreshStartLogsNoMissingTable) {
    captureLog();
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapTab(QStringLiteral("首页")));
    settle(100);
    for (const QString& line : logged()) EXPECT_FALSE(line.contains(QStringLiteral("no such table"))) << line.toStdString();
}

// Home → the medicine tile → a new plan: its dose picker opens on the dose the row shows; then the
// day's record → "紧急用药": its amount picker opens on the first amount, and the emergency row shows
// its time and the medicine apart.
TEST_F(SmallThingsRoad, DosePickerOpensAtTheDoseAndTheEmergencyRowReadsApart) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const DemoUser demo = demoUser();
    // A user who has done the basic assessment reaches the medicine tile's screens.
    server().db().updateProfile(demo.userId, QJsonObject{{QStringLiteral("actTest"), true}});
    startSignedInAsDemo();
    // The first start's hint over the home screen.
    if (waitForText(QStringLiteral("点击继续"), 3000)) {
        ASSERT_TRUE(tapText(QStringLiteral("点击继续")));
    }

    ASSERT_TRUE(tapText(QStringLiteral("去设置")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController"))) << topClass().toStdString();

    // The name from the common-medicine catalogue.
    ASSERT_TRUE(tapText(QStringLiteral("常用药")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonUseMedicineViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("布地奈德混悬液")));
    QWidget* name = shown(QStringLiteral("布地奈德混悬液"));
    EXPECT_EQ(name->font().pixelSize(), 16);   // sizes are points, not typographic points
    ASSERT_TRUE(tapText(QStringLiteral("添加")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController")));

    // One dose row at 08:00 with "1粒"; its picker opens on 1 粒.
    ASSERT_TRUE(tapText(QStringLiteral("addDoseButton")));
    ASSERT_TRUE(tapText(QStringLiteral("1粒")));
    ASSERT_TRUE(test::waitUntil([] { return shownAmountPicker() != nullptr; }));
    KQPickerView* picker = shownAmountPicker();
    EXPECT_EQ(picker->selectedStrings(), (QStringList{QStringLiteral("1"), QStringLiteral("粒")}));
    // A tap on the row below the middle band of the amounts: 1.5.
    QWidget* amounts = picker->pickView()->wheelForComponent(0);
    QTest::mouseClick(amounts, Qt::LeftButton, Qt::NoModifier,
                      QPoint(amounts->width() / 2, amounts->height() / 2 + int(picker->pickView()->rowHeight())));
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("确定")));
    ASSERT_TRUE(waitForText(QStringLiteral("1.5粒")));
    // Opened again, it shows 1.5 粒, not the first entry.
    ASSERT_TRUE(tapText(QStringLiteral("1.5粒")));
    ASSERT_TRUE(test::waitUntil([] { return shownAmountPicker() != nullptr; }));
    EXPECT_EQ(shownAmountPicker()->selectedStrings(), (QStringList{QStringLiteral("1.5"), QStringLiteral("粒")}));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));

    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("TakeMedicinePlanViewController")));
    const auto plans = server().db().listRecords(demo.userId, sandbox::kind::medicinePlan);
    ASSERT_EQ(plans.size(), 1u);
    const QJsonObject dose = plans.front().value(QStringLiteral("medicineList")).toArray().at(0).toObject();
    EXPECT_EQ(dose.value(QStringLiteral("medicineNum")).toDouble(), 1.5);
    EXPECT_EQ(dose.value(QStringLiteral("medicineUnit")).toString(), QStringLiteral("粒"));

    // Back home; the plan starts tomorrow, so the tile counts down to its first dose (nothing
    // is "done" today) and leads to the day's record.
    while (topClass() != QStringLiteral("NimbHomeViewController") && tapBack()) {}
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("用药倒计时")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("已完成")));
    ASSERT_TRUE(tapText(QStringLiteral("用药倒计时")));
    ASSERT_TRUE(waitForText(QStringLiteral("紧急用药")));
    ASSERT_TRUE(tapText(QStringLiteral("紧急用药")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddMedicineViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("常用药")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonUseMedicineViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("添加")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddMedicineViewController")));
    ASSERT_NE(field(QStringLiteral("textField")), nullptr);
    const QString medicine = field(QStringLiteral("textField"))->text();
    ASSERT_FALSE(medicine.isEmpty());
    // The amount picker of this form opens on the first amount and unit, whatever the row shows;
    // cancelled, the row keeps its amount.
    ASSERT_TRUE(tapText(QStringLiteral("1 粒")));
    ASSERT_TRUE(test::waitUntil([] { return shownAmountPicker() != nullptr; }));
    EXPECT_EQ(shownAmountPicker()->selectedStrings(), (QStringList{QStringLiteral("0.1"), QStringLiteral("粒")}));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    ASSERT_TRUE(waitForText(QStringLiteral("1 粒")));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    // Stored; without a health plan there is no doctor to ask, and the form closes.
    ASSERT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("AddMedicineViewController"); }));
    const auto extras = server().db().listRecords(demo.userId, sandbox::kind::medicineExtra);
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(extras.front().value(QStringLiteral("medicineName")).toString(), medicine);
    ASSERT_TRUE(waitForText(medicine));

    // The row: "10:00" and the name with a gap between them.
    QWidget* nameLabel = shown(medicine);
    auto* row = qobject_cast<TodayMedicineCell*>(nameLabel->parentWidget() ? nameLabel->parentWidget()->parentWidget() : nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("10:00"));
    const double timeEnds = row->timeLabel()->x() + QFontMetricsF(row->timeLabel()->font()).horizontalAdvance(QStringLiteral("10:00"));
    EXPECT_LT(timeEnds + 3, row->nameLabel()->x());
}

// 问医: the team card's one-line texts are as high as their font's line, so no stroke is cut
// (理 must not read as 埋).
TEST_F(SmallThingsRoad, TheTeamCardsTitleIsDrawnWhole) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(waitForText(QStringLiteral("哮喘管理团队")));
    BXIndexBannerSubiew* card = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto* c : platform::Window::shared()->widget()->findChildren<BXIndexBannerSubiew*>())
            if (c->isVisible() && !c->nameLabel()->text().isEmpty()) card = c;
        return card != nullptr;
    }));
    settle();
    for (platform::Label* line : {card->nameLabel(), card->serviceLabel()}) {
        EXPECT_GE(line->height() + 0.5, QFontMetricsF(line->font()).height()) << qPrintable(line->text());
        EXPECT_TRUE(card->rect().contains(line->geometry())) << qPrintable(line->text());
    }
    // Where the Part puts the 15-point box: centred on 10 + 7.5.
    EXPECT_NEAR(card->nameLabel()->geometry().center().y() + 0.5, 17.5, 1.0);
}

} // namespace
