// A sent follow-up form on the server: a priced doctor's form waits for a real order of the order
// book, and paying that order opens the inquiry's conversation once; a free one opens it at once.
#include "followup/form_fixture.h"
#include "chat/ChatService.h"

#include "core/model/KQEventModel.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "ui/forms/SubsequentVisitFormModel.h"
#include "core/model/KQInquiryDetailModel.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "sandbox/handlers/chat_messages_state.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Sends requests straight to the sandbox without any screen. The helpers wait for each reply, so
// the tests read as plain sequences: send the form, look at the order, pay, then ask the server
// what it now holds.
class FormPaymentTest : public FollowupScreenTest {
protected:
    // ok tells which of the two handlers ran, and data holds what that handler was given. A value
    // that is not an object leaves data empty.
    struct Answer {
        bool ok = false;
        QJsonObject data;
    };
    // Runs one request to its end. Both handlers set done, so a refusal returns at once with ok
    // false and does not use up the wait. The handlers write to locals by reference, which is why
    // the reply is awaited before returning. The request method is left at its default; requests
    // that need another one are built by hand in the tests.
    Answer call(const QString& url, const QJsonObject& params) {
        Answer a;
        bool done = false;
        auto api = KQNetWorkApi::create(params, url, QString());
        api->requestWithSuccessBlock([&](const QJsonValue& d) { a = {true, d.toObject()}; done = true; },
                                     [&](const QJsonValue& r) { a = {false, r.toObject()}; done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return a;
    }
    // The inquiry's event as the server lists it in the message centre.
    std::optional<KQEventModel> serverEvent(const QString& id) {
        // Asks the server each time and keeps nothing, so the same call before and after a payment
        // shows the change. An empty result means that the inquiry has no event.
        bool done = false;
        std::optional<KQEventModel> found;
        chat::service::queryEventWithId(id, [&](std::optional<KQEventModel> e) { found = e; done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return found;
    }
    bool serverHasEvent(const QString& id) { return serverEvent(id).has_value(); }
    // Sends the least these tests need: the inquiry, its type and a purpose, without any answer
    // section.
    Answer sendForm(const QString& inquiryId) {
        return call(KQWebHost::confirmCreateSubsequentVisitUrl(),
                    QJsonObject{{"inquiryStreamFormId", inquiryId}, {"inquiryType", 8}, {"purpose", QJsonObject{{"backup", "复查"}}}});
    }
};

TEST_F(FormPaymentTest, PayingThePricedFormsOrderOpensItsConversationOnce) {
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    const auto doctor = server().db().record(QString(), sandbox::kind::doctor, doctorId);
    ASSERT_TRUE(doctor);
    // The price is read from the seeded record, not written into the test, so the checks on the
    // order hold whatever the seed says.
    const double price = doctor->value("price").toDouble();
    // A price of 0 would take the free path, where there is no order to pay.
    ASSERT_GT(price, 0);
    const QString inquiryId = openInquiry(doctorId);

    const Answer order = sendForm(inquiryId);
    ASSERT_TRUE(order.ok) << qPrintable(QJsonDocument(order.data).toJson());
    EXPECT_EQ(order.data.value("needPay").toInt(), 1);
    EXPECT_DOUBLE_EQ(order.data.value("price").toDouble(), price);
    // The order group is what the payment refers to; without it the steps below have nothing to
    // pay.
    const QString group = order.data.value("orderGroupId").toString();
    ASSERT_FALSE(group.isEmpty());
    EXPECT_FALSE(serverHasEvent(inquiryId)) << "not before the order is paid";

    // Paying needs both a balance that covers the price and a pay password equal to the one sent,
    // so both are set up before the payment.
    server().db().updateProfile(user.userId, QJsonObject{{"accountBalance", price + 100}});
    sandbox::account::setPayPassword(server().db(), user.userId, "123456");
    const QJsonObject pay{{"orderGroupId", group}, {"financePassword", "123456"}};
    ASSERT_TRUE(call(KQWebHost::confirmPaymentUrl(), pay).ok);
    EXPECT_TRUE(serverHasEvent(inquiryId));
    EXPECT_TRUE(server().db().record(user.userId, sandbox::kind::inquiry, inquiryId)->value("paid").toBool());
    // The identical request is sent again: an order already paid has to be refused, so it cannot
    // be charged twice.
    EXPECT_FALSE(call(KQWebHost::confirmPaymentUrl(), pay).ok) << "paid once";
    EXPECT_FALSE(sendForm(inquiryId).ok) << "the form is taken once";
}

// Follows a free inquiry through its whole life. The form opens the conversation with event status
// 1, finishing moves the session to status 2, and the evaluation moves it to 3.
TEST_F(FormPaymentTest, AFreeDoctorsFormOpensItsConversationAtOnce) {
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    // The price has to be 0 before the form is sent, since the reply to the form already says
    // whether payment is needed.
    server().db().updateRecord(QString(), sandbox::kind::doctor, doctorId, QJsonObject{{"price", 0}});
    const QString inquiryId = openInquiry(doctorId);
    const Answer reply = sendForm(inquiryId);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.data.value("needPay").toInt(), 0);
    const auto opened = serverEvent(inquiryId);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->eventStatus, 1) << "waiting for the doctor, not ended";

    // Ending the inquiry makes it wait for the evaluation; the evaluation ends it.
    auto status = [&] {
        const auto e = sandbox::chatstate::session(server().db(), user.userId, inquiryId);
        return e ? e->value("sessionStatus").toInteger() : -1;
    };
    bool done = false;
    auto finish = KQNetWorkApi::create(QJsonObject{{"inquiryStreamFormId", inquiryId}}, KQWebHost::finishInquiryUrl(), QString());
    // Finishing is a PUT, so the request is built here and not through call(), which sets no
    // method.
    finish->setRequestMethod(QRNRequestMethodPut);
    // Both handlers only end the wait. Whether the inquiry was really finished is judged by the
    // status below.
    finish->requestWithSuccessBlock([&](const QJsonValue&) { done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(status(), 2);
    ASSERT_TRUE(call(KQWebHost::createEvaluationUrl(),
                     QJsonObject{{"businessId", inquiryId}, {"evaluationLevel", 2}, {"content", "好"}}).ok);
    EXPECT_EQ(status(), 3);
}

// A follow-up form sends one answers object (with the medicines and photos inside) under each answer
// section's keyword; read back, the inquiry shows every medicine entered, the symptoms without the
// lists, and an ACT section only when the test was taken.
TEST_F(FormPaymentTest, TheSentFormReadsBackWithItsMedicinesAndActOnlyForATestTaken) {
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    const QJsonArray medicines{QJsonObject{{"medName", "布地奈德"}, {"medDose", "1吸"}},
                               QJsonObject{{"medName", "孟鲁司特"}, {"medDose", "1片"}}};
    struct Case { bool actTaken; };
    for (const Case c : {Case{false}, Case{true}}) {
        // Each round needs its own inquiry, because a form is taken only once for each.
        const QString inquiryId = openInquiry(doctorId);
        QJsonObject answers{{"cough", "有"}, {"medicineInfoList", medicines},
                            {"pictureList", QJsonArray{QJsonObject{{"name", "胸部CT"}, {"originalUrl", "u/ct.jpg"}, {"type", 2}}}}};
        // pointSum is the only difference between the two rounds, so it alone decides whether the
        // test counts as taken.
        if (c.actTaken) answers.insert("pointSum", 18);
        const Answer sent = call(KQWebHost::confirmCreateSubsequentVisitUrl(),
                                 QJsonObject{{"inquiryStreamFormId", inquiryId}, {"inquiryType", 8},
                                             {"purpose", QJsonObject{{"backup", "复查"}}}, {"copdSYM", answers}, {"asthmaAct", answers}});
        ASSERT_TRUE(sent.ok) << c.actTaken;

        bool done = false;
        QJsonObject read;
        auto api = KQNetWorkApi::create(QJsonObject{{"inquiryStreamFormId", inquiryId}}, KQWebHost::queryInquiryFormDetailUrl(), QString());
        api->setRequestMethod(QRNRequestMethodGet);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { read = d.toObject(); done = true; }, [&](const QJsonValue&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        // Only the symptom itself is left: the medicine and picture lists are gone, and so is the
        // pointSum that the second round sent along.
        EXPECT_EQ(read.value("copdSYM").toObject(), (QJsonObject{{"cough", "有"}}));
        EXPECT_EQ(read.contains("asthmaAct"), c.actTaken);

        // The reply is turned into the models the form is shown from, so the checks below cover
        // the sections a reader gets and not just the JSON.
        const auto form = SubsequentVisitFormModel::getFormModelInquiryDetailModel(model::fromJson<KQInquiryDetailModel>(read));
        QStringList sections;
        // Stays 0 if there is no medicine section at all, which then fails the count below.
        qsizetype medicineRows = 0;
        for (const auto& section : form->sectionModelList) {
            sections << section->sectionName();
            if (section->sectionName() == QStringLiteral("服药情况")) medicineRows = section->cellModelList.size();
        }
        EXPECT_EQ(sections.contains(QStringLiteral("ACT测评")), c.actTaken) << qPrintable(sections.join(','));
        EXPECT_EQ(medicineRows, 2) << qPrintable(sections.join(','));
        EXPECT_TRUE(sections.contains(QStringLiteral("化验检查")));
    }
}

} // namespace
