// Road of the home screen's search: a keyword typed into the home search field finds doctors,
// videos, questions, encyclopedia entries and news in their sections; a result opens its own
// screen and a "查看更多" row that kind's full list; the keyword stays in the history, which
// "清空记录" empties.
#include "RoadFixture.h"

#include "doctor/DoctorListViewController.h"
#include "doctor/SearchContentViewController.h"
#include "home/NimbHomeViewController.h"
#include "platform/ui/views/TableView.h"

namespace {

const QString kSearchField = QStringLiteral("搜索医院，医生，资讯，疾病");
const QString kGlobalSearch = QStringLiteral("GET /ks-api/search/list");

class HomeSearchRoad : public RoadTest {
protected:
    static NimbHomeViewController* home() {
        if (!MainTabBarViewController::hasSharedInstance()) return nullptr;
        return qobject_cast<NimbHomeViewController*>(MainTabBarViewController::sharedInstance()->homeVC());
    }
    static SearchContentViewController* panel() {
        return home() ? qobject_cast<SearchContentViewController*>(home()->searchContentVC()) : nullptr;
    }
    static platform::TableView* resultTable() {
        SearchContentViewController* p = panel();
        return p && p->doctorListViewController() ? p->doctorListViewController()->tableView() : nullptr;
    }
    // Types the keyword into the home search field and presses the search key.
    static bool searchFor(const QString& keyword) {
        // Chinese comes in through the input method: committed into the field as a whole.
        if (!typeInto(kSearchField, QString())) return false;
        QLineEdit* e = field(kSearchField);
        e->selectAll();
        e->insert(keyword);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
        return true;
    }
    // Scrolls the result list until the text shows (the list is longer than the screen).
    static bool scrollToText(const QString& text) {
        for (int notch = 0; notch < 40 && !shown(text); ++notch) {
            platform::TableView* table = resultTable();
            if (!table) return false;
            const QPoint at = table->rect().center();
            QWheelEvent wheel(QPointF(at), QPointF(table->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(table, &wheel);
            settle(0);
        }
        return waitForText(text);
    }
    static void scrollToTop() {
        if (platform::TableView* table = resultTable()) table->setContentOffset(QPointF(0, 0));
        settle();
    }
};

TEST_F(HomeSearchRoad, AKeywordFindsEveryKindOpensResultsAndStaysInTheHistory) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(test::waitUntil([] { return field(kSearchField) != nullptr; }));

    // The field opens the history: nothing searched yet, so no header and no rows.
    ASSERT_TRUE(searchFor(QStringLiteral("峰流速")));
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(test::waitUntil([] { return panel()->resultsShown(); }));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kGlobalSearch) > 0; }));
    const QUrlQuery sent = server().received(kGlobalSearch).back().query;
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded), QStringLiteral("峰流速"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("searchType")), QStringLiteral("31"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("pageSize")), QStringLiteral("3"));

    // The sections in their order, each with what the sandbox holds for the keyword: one doctor
    // (no more-row), five videos (two shown and "查看更多视频"), three questions and three news
    // items (two shown and the more-row), one encyclopedia entry.
    ASSERT_TRUE(waitForText(QStringLiteral("相关医生")));
    EXPECT_TRUE(waitForText(QStringLiteral("王芳")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("查看更多医生")));
    EXPECT_TRUE(scrollToText(QStringLiteral("相关视频")));
    EXPECT_TRUE(scrollToText(QStringLiteral("峰流速仪测量教程5")));
    EXPECT_TRUE(waitForText(QStringLiteral("峰流速仪测量教程10")));
    EXPECT_TRUE(scrollToText(QStringLiteral("查看更多视频")));
    EXPECT_TRUE(scrollToText(QStringLiteral("相关问题")));
    EXPECT_TRUE(scrollToText(QStringLiteral("峰流速每天要测几次")));
    EXPECT_TRUE(scrollToText(QStringLiteral("峰流速仪多久需要更换")));
    EXPECT_TRUE(scrollToText(QStringLiteral("查看更多问题")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("峰流速和肺功能检查有什么不同")));
    EXPECT_TRUE(scrollToText(QStringLiteral("相关百科")));
    EXPECT_TRUE(scrollToText(QStringLiteral("哮喘")));
    EXPECT_TRUE(scrollToText(QStringLiteral("相关资讯")));
    EXPECT_TRUE(scrollToText(QStringLiteral("峰流速仪的正确使用方法")));
    EXPECT_TRUE(scrollToText(QStringLiteral("峰流速值下降意味着什么")));
    EXPECT_TRUE(scrollToText(QStringLiteral("查看更多资讯")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("看懂峰流速日记的三个区")));

    // "查看更多问题": the question list for the keyword, all three of them.
    ASSERT_TRUE(scrollToText(QStringLiteral("查看更多问题")));
    ASSERT_TRUE(tapText(QStringLiteral("查看更多问题")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonQuestionListViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("峰流速和肺功能检查有什么不同")));
    EXPECT_TRUE(waitForText(QStringLiteral("峰流速每天要测几次")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("哮喘能根治吗")));
    ASSERT_TRUE(tapBack());

    // Back in the search, the results as they were; the doctor opens the doctor page.
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    EXPECT_TRUE(panel()->resultsShown());
    EXPECT_EQ(field(kSearchField)->text(), QStringLiteral("峰流速"));
    scrollToTop();
    ASSERT_TRUE(tapText(QStringLiteral("王芳")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("王芳")));
    EXPECT_TRUE(showsTextContaining(QStringLiteral("峰流速监测")));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));

    // Cancel leaves the search; the field opens the history again, with the keyword and "清空记录".
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    EXPECT_FALSE(panel()->view()->isVisible());
    QLineEdit* search = field(kSearchField);
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    settle();
    ASSERT_TRUE(test::waitUntil([] { return panel()->view()->isVisible(); }));
    EXPECT_FALSE(panel()->resultsShown());
    ASSERT_TRUE(waitForText(QStringLiteral("搜索历史")));
    EXPECT_TRUE(waitForText(QStringLiteral("峰流速")));
    ASSERT_TRUE(waitForText(QStringLiteral("清空记录")));

    // A history keyword goes back into the field and searches again.
    const std::size_t before = receivedCount(kGlobalSearch);
    ASSERT_TRUE(tapText(QStringLiteral("峰流速")));
    EXPECT_EQ(field(kSearchField)->text(), QStringLiteral("峰流速"));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kGlobalSearch) > before; }));
    EXPECT_TRUE(waitForText(QStringLiteral("相关医生")));

    // "清空记录" empties the history, header and all.
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    search = field(kSearchField);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    settle();
    ASSERT_TRUE(tapText(QStringLiteral("清空记录")));
    EXPECT_TRUE(panel()->historyArray().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("搜索历史")));
    EXPECT_FALSE(shown(QStringLiteral("清空记录")));
}

TEST_F(HomeSearchRoad, MoreDoctorsOpensTheRelatedDoctorListAndTheKeywordIsKept) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(test::waitUntil([] { return field(kSearchField) != nullptr; }));
    // 哮喘 finds three doctors: a full section, so the more-row shows.
    ASSERT_TRUE(searchFor(QStringLiteral("哮喘")));
    ASSERT_TRUE(waitForText(QStringLiteral("查看更多医生")));
    ASSERT_TRUE(tapText(QStringLiteral("查看更多医生")));

    // The doctor list, titled 相关医生: doctors only, no team segments, no search field.
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorListViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("相关医生")));
    EXPECT_FALSE(shown(QStringLiteral("医生团队")));
    EXPECT_TRUE(waitForText(QStringLiteral("按地区")));
    for (const char* name : {"李明", "王芳", "张伟"}) EXPECT_TRUE(waitForText(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(shown(QStringLiteral("陈静")));
    EXPECT_FALSE(tapNamed(QStringLiteral("doctorListSearchButton"), 200));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto sent = server().received(kGlobalSearch);
        return !sent.empty() && sent.back().query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded) == QStringLiteral("哮喘")
               && sent.back().query.queryItemValue(QStringLiteral("searchType")) != QStringLiteral("31");
    }));

    // The search panel went away under the list: back at the home search, the keyword is in the
    // history of the device.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    QLineEdit* search = field(kSearchField);
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier, search->rect().center());
    settle();
    ASSERT_TRUE(waitForText(QStringLiteral("搜索历史")));
    EXPECT_EQ(panel()->historyArray(), (QStringList{QStringLiteral("哮喘"), QStringLiteral("清空记录")}));
}

TEST_F(HomeSearchRoad, TheDoctorListLinkOpensTheDiseasesDoctorList) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    const QString link = QStringLiteral("ksqxnimb://open?scene=doctor&action=doctorList&disease=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("慢阻肺")));
    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(link));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorListViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("慢阻肺相关的医生")));
    EXPECT_FALSE(shown(QStringLiteral("医生团队")));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto sent = server().received(kGlobalSearch);
        return !sent.empty() && sent.back().query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded) == QStringLiteral("慢阻肺");
    }));
    // The link's list offers the search: the field slides in over the bar.
    ASSERT_TRUE(tapNamed(QStringLiteral("doctorListSearchButton")));
    ASSERT_TRUE(test::waitUntil([] {
        settle(10);
        QLineEdit* e = field(QStringLiteral("输入搜索内容"));
        return e && e->isVisible() && e->mapTo(e->window(), QPoint(0, 0)).x() < 50;
    }));
    EXPECT_FALSE(shown(QStringLiteral("慢阻肺相关的医生")));
    ASSERT_TRUE(RoadTest::searchFor(QStringLiteral("李")));   // the list's own field
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    ASSERT_TRUE(waitForText(QStringLiteral("慢阻肺相关的医生")));
    EXPECT_TRUE(waitForText(QStringLiteral("李明")));
}

} // namespace

namespace {

// A new search after a long result was scrolled down starts at the top of its own result, and a
// search that finds nothing says so where the user looks.
class HomeSearchAgainRoad : public HomeSearchRoad {
protected:
    // The text is drawn inside the result list's shown area.
    static bool inSight(const QString& text) {
        platform::TableView* table = resultTable();
        QWidget* w = shown(text);
        if (!table || !w) return false;
        const QRect inTable(w->mapTo(table, QPoint(0, 0)), w->size());
        return inTable.intersects(table->rect()) && !w->visibleRegion().isEmpty();
    }
};

TEST_F(HomeSearchAgainRoad, ANewSearchStartsAtTheTopAndNothingFoundIsSaid) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(test::waitUntil([] { return field(kSearchField) != nullptr; }));
    ASSERT_TRUE(searchFor(QStringLiteral("哮喘")));
    ASSERT_TRUE(waitForText(QStringLiteral("相关医生")));
    ASSERT_TRUE(scrollToText(QStringLiteral("相关资讯")));
    ASSERT_GT(resultTable()->contentOffset().y(), 0);

    // Cleared, then another keyword: its result from the top, its first section in sight.
    QLineEdit* e = field(kSearchField);
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, e->rect().center());
    QTest::keyClick(e, Qt::Key_End);
    while (!e->text().isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
    settle();
    std::size_t before = receivedCount(kGlobalSearch);
    ASSERT_TRUE(searchFor(QStringLiteral("吸入")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kGlobalSearch) > before; }));
    ASSERT_TRUE(test::waitUntil([] { return panel()->resultsShown() && resultTable()->contentOffset().y() == 0; }))
        << resultTable()->contentOffset().y();
    settle();
    EXPECT_EQ(resultTable()->contentOffset().y(), 0);
    EXPECT_FALSE(showsTextContaining(QStringLiteral("建议您搜索相似关键词")));
    bool firstSectionInSight = false;
    for (const char* header : {"相关医生", "相关视频", "相关问题", "相关百科", "相关资讯"})
        if (shown(QString::fromUtf8(header))) {
            firstSectionInSight = inSight(QString::fromUtf8(header));
            break;
        }
    EXPECT_TRUE(firstSectionInSight);

    // 人民医院 finds the doctors of the hospitals of that name, from the top, after a scrolled list.
    ASSERT_TRUE(searchFor(QStringLiteral("哮喘")));
    ASSERT_TRUE(scrollToText(QStringLiteral("相关资讯")));
    ASSERT_GT(resultTable()->contentOffset().y(), 0);
    before = receivedCount(kGlobalSearch);
    ASSERT_TRUE(searchFor(QStringLiteral("人民医院")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kGlobalSearch) > before; }));
    ASSERT_TRUE(waitForText(QStringLiteral("相关医生")));
    EXPECT_TRUE(inSight(QStringLiteral("相关医生")));
    EXPECT_TRUE(inSight(QStringLiteral("王芳")));

    // Nothing found: the no-result row says so, in sight.
    before = receivedCount(kGlobalSearch);
    ASSERT_TRUE(searchFor(QStringLiteral("骨科手术")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kGlobalSearch) > before; }));
    ASSERT_TRUE(waitForText(QStringLiteral("建议您搜索相似关键词")));
    EXPECT_TRUE(inSight(QStringLiteral("建议您搜索相似关键词")));
    EXPECT_TRUE(showsTextContaining(QStringLiteral("骨科手术")));
}

} // namespace
