// A fresh home whose reply the app refuses (larger than a reply may be) is not left blank: the user
// reads why, pulls the list down, and the home arrives.
#include "RoadFixture.h"

#include "core/request/QRNNetworkPrivate.h"

#include <QTest>

namespace {

class HomeLoadFailureRoad : public RoadTest {};

TEST_F(HomeLoadFailureRoad, ARefusedHomeSaysSoAndThePullBringsIt) {
    const QString kHome = QStringLiteral("GET /ks-api/home/user");
    const QByteArray head = R"({"result":"1","message":"","data":{"padding":")";
    server().script(kHome, sandbox::Reply::raw(head + QByteArray(QRNNetworkPrivate::maxReplyBytes(), 'x') + R"("}})",
                                               200, "application/json"));
    startSignedInAsDemo();

    const QString words = QStringLiteral("首页加载失败，请下拉刷新重试");
    ASSERT_TRUE(waitForText(words)) << "a refused home says so";
    EXPECT_FALSE(showsTextContaining(QStringLiteral("峰流速PEF")));

    // The server answers again as it should; the user pulls the home's list down and lets go.
    server().clearScripts();
    QWidget* table = shown(QStringLiteral("homeTable"));
    ASSERT_TRUE(table);
    const QPoint start(table->width() / 2, 80);
    QTest::mousePress(table, Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 120; dy += 10) QTest::mouseMove(table, start + QPoint(0, dy));
    QTest::mouseRelease(table, Qt::LeftButton, {}, start + QPoint(0, 120));
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF"))) << "the pull brought the home";
    settle();
    EXPECT_TRUE(gone(words));
}

} // namespace
