// The day report's answer read whole by the service: the edit flag, the day and form, the rows,
// and the items of the day's answers; a reply of the wrong shape gives empty fields.
#include "report_fixture.h"

#include "core/model/DayHistoryPage.h"
#include "core/model/PEFModels.h"
#include "core/request/ReplyBlocks.h"
#include "healthdata/report/DayReportReply.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class DayReportReplyTest : public ReportTest {};

TEST_F(DayReportReplyTest, TheReplyBecomesFieldsAndItemRows) {
    const QJsonObject reply{
        {"isEdit", true},
        {"date", "2026-12-01"},
        {"recoveryPlanStreamFormId", "f-7"},
        {"planName", "哮喘计划"},
        {"dailyDatas", QJsonObject{{"feeling", QJsonObject{{"name", "自我感觉"}, {"value", "很好"}}},
                                   {"pef", QJsonObject{{"value", QJsonArray{QJsonObject{{"date", "08:30"}, {"estimatePEF", 420}}}}}}}}};
    const DayReportReply r = DayReportReply::fromJson(reply);
    EXPECT_TRUE(r.isEdit);
    EXPECT_EQ(r.date, QStringLiteral("2026-12-01"));
    EXPECT_EQ(r.recoveryPlanStreamFormId, QStringLiteral("f-7"));
    EXPECT_EQ(r.day.planName, QStringLiteral("哮喘计划"));
    EXPECT_TRUE(r.hasItem(QStringLiteral("feeling")));
    EXPECT_FALSE(r.hasItem(QStringLiteral("sleep")));
    EXPECT_EQ(r.item(QStringLiteral("feeling")).value, QStringLiteral("很好"));
    ASSERT_EQ(r.item(QStringLiteral("pef")).PEFs.size(), 1);
    EXPECT_EQ(r.item(QStringLiteral("pef")).PEFs[0].estimatePEF, 420);
    QStringList keys;
    for (const auto& row : r.rows(r.date, r.recoveryPlanStreamFormId)) keys << row.key;
    EXPECT_TRUE(keys.contains(QStringLiteral("feeling")));
}

TEST_F(DayReportReplyTest, RepliesOfTheWrongShapeGiveEmptyFields) {
    const QJsonValue replies[] = {QJsonValue(), QJsonValue(7), QJsonArray{1},
                                  QJsonObject{{"isEdit", "maybe"}, {"date", 3}, {"dailyDatas", "x"}}};
    for (const QJsonValue& v : replies) {
        const DayReportReply r = DayReportReply::fromJson(v);
        EXPECT_FALSE(r.isEdit);
        EXPECT_TRUE(r.date.isEmpty());
        EXPECT_TRUE(r.recoveryPlanStreamFormId.isEmpty());
        EXPECT_FALSE(r.hasItem(QStringLiteral("feeling")));
        EXPECT_TRUE(r.item(QStringLiteral("feeling")).value.isEmpty());
    }
}

// The readers the services share: one record from an object, records from a list, a history page
// from its list key; a reply of another kind gives nothing, so a screen keeps what it shows.
TEST_F(DayReportReplyTest, SharedReadersGiveNothingForTheWrongKind) {
    EXPECT_FALSE(kqrequest::recordOf<DailyPEFList>(QJsonArray{}).has_value());
    EXPECT_FALSE(kqrequest::recordsOf<HealthPEFModel>(QJsonObject{}).has_value());
    const auto list = kqrequest::recordsOf<HealthPEFModel>(QJsonArray{QJsonObject{{"pefId", "p1"}, {"estimatePEF", 300}}});
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->first().estimatePEF, 300);

    const auto page = DayHistoryPage<PEFHistoryModel>::fromJson(
        QJsonObject{{"pefRecordsVOs", QJsonArray{QJsonObject{{"date", "2026-12-01"}}}}, {"hasMore", true}},
        QStringLiteral("pefRecordsVOs"));
    EXPECT_TRUE(page.listed);
    EXPECT_TRUE(page.hasMore);
    ASSERT_EQ(page.days.size(), 1);
    EXPECT_EQ(page.days[0].date, QStringLiteral("2026-12-01"));
    const auto odd = DayHistoryPage<PEFHistoryModel>::fromJson(QJsonObject{{"pefRecordsVOs", "x"}}, QStringLiteral("pefRecordsVOs"));
    EXPECT_FALSE(odd.listed);
    EXPECT_TRUE(odd.days.isEmpty());
    EXPECT_FALSE(odd.hasMore);
}

} // namespace
