// The records routes carry between features: each reads what the server or the caller gave it and
// hands on only what was there.
#include "core/model/DoctorRecords.h"
#include "core/model/PayModels.h"
#include "core/model/PayRecords.h"
#include "core/model/PlanRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(RouteRecords, ADoctorSearchFilterSendsOnlyWhatItWasGiven) {
    EXPECT_TRUE(DoctorSearchParams{}.isEmpty());
    EXPECT_TRUE(DoctorSearchParams{}.toJson().isEmpty());
    // drType is not named, so it stays unset, which is different from being set to an empty
    // string: an unset field writes no key.
    const DoctorSearchParams label{.doctorLabel = QStringLiteral("哮喘")};
    EXPECT_FALSE(label.isEmpty());
    EXPECT_EQ(label.toJson(), (QJsonObject{{"doctorLabel", "哮喘"}})) << "no \"drType\" key at all";
    // Given but empty is still given: the untyped disease grid sends both keys empty.
    EXPECT_EQ((DoctorSearchParams{QString(), QString()}.toJson()), (QJsonObject{{"drType", ""}, {"doctorLabel", ""}}));
}

// The input has four keys but gives three answers, because "pointSum" goes into its own field. A
// number becomes its text, so 3 turns into "3".
TEST(RouteRecords, ActAnswersKeepEachAnswersTextAndTheTotalApart) {
    const ACTAnswersRecord act = ACTAnswersRecord::fromJson(QJsonObject{
        {"dayActivity", "有时"}, {"breathTrouble", 3}, {"drugInfo", true}, {"pointSum", 20}});
    ASSERT_EQ(act.answers.size(), 3);
    // In the keys' order, as the test screen lists them.
    EXPECT_EQ(act.answers.at(0).key, "breathTrouble");
    EXPECT_EQ(act.answers.at(0).text, "3");
    EXPECT_EQ(act.answers.at(1).key, "dayActivity");
    EXPECT_EQ(act.answers.at(1).text, "有时");
    EXPECT_EQ(act.answers.at(2).text, "") << "an answer that is neither text nor number shows empty";
    EXPECT_EQ(act.pointSum, "20");
    // The way back writes texts: the 3 that came in as a number leaves as the string "3", so the
    // JSON is not the same as the input.
    const QJsonObject back = act.toJson();
    EXPECT_EQ(back.value("breathTrouble").toString(), "3");
    EXPECT_EQ(back.value("pointSum").toString(), "20");
    EXPECT_TRUE(ACTAnswersRecord::fromJson(QJsonObject{}).answers.isEmpty());
}

// The fields hold part of the card. "asthmaPrepaidCardId" is not among the fields read here, yet
// it stays available through source, which equals the input as a whole.
TEST(RouteRecords, APrepaidCardReadsItsFieldsAndKeepsTheWholeCard) {
    const QJsonObject raw{{"prepaidCardId", 7}, {"cardName", "年卡"}, {"doctorId", "D1"}, {"doctorName", "王医生"},
                          {"asthmaPrepaidCardId", "88"}};
    const PrepaidCardRecord card = PrepaidCardRecord::fromJson(raw);
    EXPECT_EQ(card.prepaidCardId, "7") << "a number as the server wrote it";
    EXPECT_EQ(card.cardName, "年卡");
    EXPECT_EQ(card.doctorId, "D1");
    EXPECT_EQ(card.doctorName, "王医生");
    EXPECT_EQ(card.source, raw);
    EXPECT_FALSE(card.isEmpty());
    // A value of the wrong type, here an array, reads as empty text and does not make the rest of
    // the record fail.
    const PrepaidCardRecord wrong = PrepaidCardRecord::fromJson(QJsonObject{{"doctorId", QJsonArray{1}}});
    EXPECT_TRUE(wrong.doctorId.isEmpty());
    EXPECT_TRUE(PrepaidCardRecord{}.isEmpty());
}

// An order reply says nothing of the payment channel, so the field starts at -1, which cannot be
// mistaken for a channel numbered 0.
TEST(RouteRecords, AnOrderToPayComesFromTheCreateOrderReplyAndItsOwnFields) {
    const ConfirmOrderModel m = ConfirmOrderModel::fromOrderData(QJsonObject{
        {"orderGroupId", "G1"}, {"orderGroupNo", "N1"}, {"price", 12.5}, {"ksCoin", 3}, {"orderId", "O9"}});
    EXPECT_EQ(m.orderGroupId, "G1");
    EXPECT_EQ(m.orderGroupNo, "N1");
    EXPECT_DOUBLE_EQ(m.price, 12.5);
    EXPECT_EQ(m.ksCoin, 3);
    EXPECT_EQ(m.orderId, "O9");
    EXPECT_EQ(m.paymentChannel, -1) << "no channel chosen yet";
    // An empty reply still gives a usable record: empty texts and a price of 0. A caller has to
    // look at orderGroupId to see that there is no order.
    const ConfirmOrderModel none = ConfirmOrderModel::fromOrderData(QJsonObject{});
    EXPECT_TRUE(none.orderGroupId.isEmpty());
    EXPECT_DOUBLE_EQ(none.price, 0);
}

} // namespace
