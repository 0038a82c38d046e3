#include "RoadFixture.h"

#include "platform/ui/views/TableView.h"
#include "sandbox/Db.h"
#include "ui/pickers/KQSheetParts.h"

#include <QTimeZone>

namespace {

class ReportsRoad : public RoadTest {
protected:
    static bool onScreen(QWidget* w) {
        QWidget* top = platform::Window::keyWindow()->widget();
        const QRect inTop(w->mapTo(top, QPoint(0, 0)), w->size());
        return w->isVisible() && inTop.intersects(top->rect()) && !w->visibleRegion().isEmpty();
    }
    // The visible widgets showing exactly `text`, highest on the screen first.
    static QList<QWidget*> allShown(const QString& text) {
        QWidget* top = platform::Window::keyWindow()->widget();
        QList<QWidget*> out;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (test::widgetText(w) == text && onScreen(w)) out << w;
        std::stable_sort(out.begin(), out.end(), [top](QWidget* a, QWidget* b) { return a->mapTo(top, QPoint()).y() < b->mapTo(top, QPoint()).y(); });
        return out;
    }
    // Taps the highest widget showing `text` (where two questions offer the same answer).
    static bool tapHighest(const QString& text) {
        if (!test::waitUntil([&] { return !allShown(text).isEmpty(); })) return false;
        clickWhereShown(allShown(text).front());
        return true;
    }
    // Scrolls the visible table named `tableName` row by row, as a user would, until `text` shows.
    static bool scrollUntilShown(const QString& tableName, const QString& text) {
        platform::TableView* table = nullptr;
        for (auto* t : platform::Window::keyWindow()->widget()->findChildren<platform::TableView*>(tableName))
            if (onScreen(t)) table = t;
        if (!table) return false;
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                if (!allShown(text).isEmpty()) return true;
                table->scrollToRow(platform::IndexPath{s, r}, platform::TableViewScrollPosition::Middle, false);
                settle();
            }
        return !allShown(text).isEmpty();
    }
    // The day-row label of a week report row (the row titled `title`) for the day `column`.
    static QString weekRowValue(const QString& title, int column) {
        for (QWidget* t : allShown(title)) {
            QWidget* cell = t->parentWidget();
            if (!cell) continue;
            if (auto* graph = cell->findChild<QWidget*>(QStringLiteral("graphView")))
                if (auto* l = graph->findChild<QLabel*>(QStringLiteral("value%1").arg(column))) return l->text();
        }
        return QStringLiteral("<none>");
    }
    QString today() const {
        return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd"));
    }
    std::vector<QJsonObject> stored(const QString& kind) { return server().db().listRecords(demoUser().userId, kind); }
};

// Signed in as a user who took the basic assessment and set up peak flow earlier: a reading, then a
// severe attack with pollen, a cold and the reliever, recorded from Home, show in the day report (the
// attack listed), in the week report (its figures true) and in today's task list (the personal
// information done; the plan's tasks stay as the plan's own list shows them).
TEST_F(ReportsRoad, HomeRecordsShowInTheReportsAndTodaysTasks) {
    const DemoUser demo = demoUser();
    server().db().updateProfile(demo.userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
    startSignedInAsDemo();

    // A reading from Home.
    ASSERT_TRUE(tapWhere(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(tapWhere(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("450")));
    QTest::keyClick(field(QStringLiteral("pefTextField")), Qt::Key_Return);
    settle(200);
    ASSERT_TRUE(tapWhere(QStringLiteral("确认")));
    ASSERT_TRUE(test::waitUntil([&] { return stored(QStringLiteral("pef")).size() == 1; }));
    const qint64 pefValue = stored(QStringLiteral("pef")).front().value("estimatePEF").toInteger();
    EXPECT_GE(pefValue, 400);   // at least 80 % of the predicted 500: a controlled reading
    EXPECT_EQ(stored(QStringLiteral("pef")).front().value("day").toString(), today());
    settle(300);
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1) ASSERT_TRUE(tapBack());

    // A severe attack from Home: wheezing, walking hard, the reliever, a cold and pollen.
    ASSERT_TRUE(tapWhere(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapWhere(QStringLiteral("添加症状")));
    ASSERT_TRUE(tapWhere(QStringLiteral("症状选择")));
    ASSERT_TRUE(tapWhere(QStringLiteral("喘息")));
    ASSERT_TRUE(tapWhere(QStringLiteral("完成")));
    ASSERT_TRUE(tapWhere(QStringLiteral("行动受限症状")));
    ASSERT_TRUE(tapSheetRow(1));   // 行走困难, the second most severe
    ASSERT_TRUE(tapWhere(QStringLiteral("处置方式 (多选)")));
    ASSERT_TRUE(tapSheetRow(0));   // 使用急救药物
    ASSERT_TRUE(tapWhere(QStringLiteral("确定")));
    ASSERT_TRUE(tapWhere(QStringLiteral("原因填写")));
    ASSERT_TRUE(tapHighest(QStringLiteral("是")));   // a cold (the first question)
    ASSERT_TRUE(tapWhere(QStringLiteral("花粉")));
    ASSERT_TRUE(tapWhere(QStringLiteral("完成")));
    ASSERT_TRUE(tapWhere(QStringLiteral("完成")));
    ASSERT_TRUE(test::waitUntil([&] { return stored(QStringLiteral("symptom")).size() == 1; }));
    const QJsonObject record = stored(QStringLiteral("symptom")).front();
    EXPECT_EQ(record.value("level").toString(), QStringLiteral("重度"));
    EXPECT_TRUE(record.value("cold").toBool());
    EXPECT_EQ(record.value("day").toString(), today());
    EXPECT_TRUE(record.value("reason").toString().contains(QStringLiteral("花粉")));
    EXPECT_EQ(record.value("asthmaPlanDailyDataId").toString(), QString());   // entered outside any plan day
    ASSERT_EQ(stored(QStringLiteral("seizure")).size(), 1u);
    // The advice for a severe attack, then back to Home.
    ASSERT_TRUE(waitForText(QStringLiteral("取消")));
    ASSERT_TRUE(tapWhere(QStringLiteral("取消")));
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1) ASSERT_TRUE(tapBack());

    // The week report: uncontrolled, one attack, one reliever use, pollen, medicine and a cold today.
    ASSERT_TRUE(tapWhere(QStringLiteral("哮喘报表")));
    ASSERT_TRUE(waitForText(QStringLiteral("健康管理数据")));
    ASSERT_TRUE(waitForText(QStringLiteral("未控制")));
    // Today's column in the day rows under the charts.
    ASSERT_TRUE(scrollUntilShown(QStringLiteral("weekReportTable"), QStringLiteral("感冒情况")));
    const QString todayShown = QDate::fromString(today(), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("MM/dd"));
    int column = -1;
    for (QWidget* t : allShown(QStringLiteral("感冒情况")))
        if (QWidget* dates = t->parentWidget()->findChild<QWidget*>(QStringLiteral("dateView"))) {
            const QList<QLabel*> labels = dates->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            for (int i = 0; i < labels.size(); ++i)
                if (labels[i]->text() == todayShown) column = i;
        }
    ASSERT_GE(column, 0);
    for (const QString& row : {QStringLiteral("PEF日变异率"), QStringLiteral("刺激性因素接触"), QStringLiteral("用药情况"),
                               QStringLiteral("感冒情况")}) {
        ASSERT_TRUE(scrollUntilShown(QStringLiteral("weekReportTable"), row)) << row.toStdString();
        EXPECT_EQ(weekRowValue(row, column), row == QStringLiteral("PEF日变异率") ? QStringLiteral("0%") : QStringLiteral("有"))
            << row.toStdString();
    }
    auto countOf = [&](const QString& title) {
        for (QWidget* t : allShown(title))
            if (QWidget* cell = t->parentWidget())
                for (QLabel* l : cell->findChildren<QLabel*>())
                    if (l->text().endsWith(QStringLiteral("次")) && l != t) return l->text();
        return QStringLiteral("<none>");
    };
    ASSERT_TRUE(scrollUntilShown(QStringLiteral("weekReportTable"), QStringLiteral("急诊")));
    EXPECT_EQ(countOf(QStringLiteral("急性发作")), QStringLiteral("1次"));
    EXPECT_EQ(countOf(QStringLiteral("紧急用药")), QStringLiteral("1次"));
    EXPECT_EQ(countOf(QStringLiteral("哮喘症状")), QStringLiteral("1次"));

    // The day report lists the attack entered from Home.
    ASSERT_TRUE(tapWhere(QStringLiteral("日")));
    ASSERT_TRUE(waitForText(QStringLiteral("重度")));
    EXPECT_TRUE(showsTextContaining(QStringLiteral("花粉")));
    EXPECT_TRUE(waitForText(QStringLiteral("使用急救药物")));
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1) ASSERT_TRUE(tapBack());

    // Today's tasks: the personal information is done; the plan's tasks read as the plan's own
    // list shows them (done from the plan, not by records entered from Home).
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapWhere(QStringLiteral("今日任务")));
    ASSERT_TRUE(waitForText(QStringLiteral("日常任务")));
    const std::pair<QString, bool> tasks[] = {{QStringLiteral("记录今天的PEF值"), true}, {QStringLiteral("睡前记录症状"), true},
                                              {QStringLiteral("完善个人信息"), false}};
    for (const auto& [name, stillOpen] : tasks) {
        ASSERT_TRUE(waitForText(name)) << name.toStdString();
        QWidget* cell = shown(name)->parentWidget();
        bool open = false;
        for (QLabel* l : cell->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("未完成") && onScreen(l)) open = true;
        EXPECT_EQ(open, stillOpen) << name.toStdString();
    }
}

} // namespace
