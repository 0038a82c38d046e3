// The debug pages that play a doctor's side: each stores what the user's screens load, makes the
// user's message-centre event and queues its push; unknown users and doctors are refused.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/chat_messages_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

using testsupport::http;

namespace {

// Calls the debug pages for a doctor's acts on the test server and follows each act into the
// database, the user's message centre and the push queue. A page's answer supplies the ids by
// which the stored record is then looked up, and the queued deliveries are read back and unwrapped
// to compare them with those answers. The acts of the first test share one user and one push id,
// so their order decides what the closing checks on pushes and conversations expect. The second
// test sends numbers and doctors that do not exist and expects a refusal.
class DoctorSideTest : public AppTest {
protected:
    // The result code goes out through the optional pointer, because the return value holds only
    // the answer's "data". An answer without a data object gives an empty one, so a failed call
    // shows up as empty fields in the checks.
    QJsonObject call(const QString& page, const QUrlQuery& query, QString* result = nullptr) {
        auto reply = testsupport::debugPage(server(), page, query);
        if (result) *result = reply->result();
        return reply->json().value(QStringLiteral("data")).toObject();
    }
    // Doctors are listed under the empty user id, as they belong to no user. With no match the
    // object is empty, which is why the test asserts the doctor's id before using it.
    QJsonObject doctorNamed(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d;
        return {};
    }
    // The push deliveries queued for the push id, parsed.
    std::vector<QJsonObject> pushes(const QString& pushId) {
        std::vector<QJsonObject> out;
        // Reading by seq gives the order of queueing, on which the index-by-index checks rely. The
        // rows stay in the queue.
        for (const QVariantMap& r : server().db().queryMaps(QStringLiteral("SELECT json FROM chat_push_queue WHERE push_id = ? ORDER BY seq"),
                                                            {pushId}))
            out.push_back(QJsonDocument::fromJson(r.value(QStringLiteral("json")).toString().toUtf8()).object());
        return out;
    }
    // The payload is JSON kept as a string inside the push's extras, so it needs a parse of its
    // own. If a level is missing the result is an empty object, and its sessionType reads as 0.
    static QJsonObject inner(const QJsonObject& push) {
        return QJsonDocument::fromJson(push.value(QStringLiteral("extras")).toObject().value(QStringLiteral("content")).toString().toUtf8()).object();
    }
};

TEST_F(DoctorSideTest, EachActStoresItsRecordAndTellsTheUsersMessageCentre) {
    const DemoUser user = demoUser();
    // The insert below writes straight into a chat table, so the schema has to be in place first.
    sandbox::chatstate::ensureSchema(server().db());
    // Deliveries are queued by push id, so the user needs one before the first act.
    server().db().exec(QStringLiteral("INSERT INTO chat_push_ids (push_id, user_id) VALUES ('push-1', ?)"), {user.userId});
    const QJsonObject doctor = doctorNamed(QStringLiteral("王芳"));
    const QString doctorId = doctor.value(QStringLiteral("doctorId")).toString();
    ASSERT_FALSE(doctorId.isEmpty());
    // An ampersand separates the items of a query, so this content comes back whole only if it is
    // escaped on the way. The checks below compare it in full.
    const QUrlQuery who{{QStringLiteral("mobile"), user.mobile}, {QStringLiteral("doctorId"), doctorId},
                        {QStringLiteral("content"), QStringLiteral("请 & 复查")}};

    // A help request: running, with the doctor's words as its first message; event 12.
    const QJsonObject help = call(QStringLiteral("doctor_help"), who);
    const QString helpId = help.value(QStringLiteral("sessionId")).toString();
    EXPECT_EQ(help.value(QStringLiteral("sessionType")).toInt(), 12);
    EXPECT_EQ(help.value(QStringLiteral("senderName")).toString(), QStringLiteral("王芳"));
    const auto requests = server().db().listRecords(user.userId, sandbox::kind::askForHelp);
    // Fatal on purpose: front() on an empty list would be undefined.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().value(QStringLiteral("recordId")).toString(), helpId);
    EXPECT_EQ(requests.front().value(QStringLiteral("surplusTimes")).toInt(), 1) << "running";
    // His words are the conversation's first message, undelivered: it goes with the event and is unread.
    const QJsonArray first = sandbox::chatstate::undelivered(server().db(), user.userId, helpId);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.at(0).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("请 & 复查"));
    EXPECT_EQ(first.at(0).toObject().value(QStringLiteral("readFlag")).toInt(), 0);
    EXPECT_EQ(help.value(QStringLiteral("unReceiveNum")).toInt(), 1);

    // An offline consultation invitation: the user's own, at the doctor's hospital; event 4.
    const QJsonObject offline = call(QStringLiteral("doctor_offline_consultation"), who);
    EXPECT_EQ(offline.value(QStringLiteral("sessionType")).toInt(), 4);
    // Unlike the help request, the consultation is kept under the empty user id and names its user
    // in ownerUserId, so both the lookup and the owner check are needed.
    const auto consultation = server().db().record(QString(), sandbox::kind::offlineConsultation,
                                                   offline.value(QStringLiteral("sessionId")).toString());
    ASSERT_TRUE(consultation.has_value());
    EXPECT_EQ(consultation->value(QStringLiteral("ownerUserId")).toString(), user.userId);
    EXPECT_EQ(consultation->value(QStringLiteral("consultationAddress")), doctor.value(QStringLiteral("hospitalName")));
    EXPECT_EQ(consultation->value(QStringLiteral("userRemarks")).toObject().value(QStringLiteral("backup")).toString(),
              QStringLiteral("请 & 复查"));

    // An add-on appointment and a gift: stored, and told as system messages.
    const QJsonObject appointment = call(QStringLiteral("doctor_appointment"), who);
    // The slot too is kept under the empty user id; the user appears only in the booking inside
    // it.
    const auto slot = server().db().record(QString(), sandbox::kind::appointSlot,
                                           appointment.value(QStringLiteral("appointmentOutpatientId")).toString());
    ASSERT_TRUE(slot.has_value());
    const QJsonObject booking = slot->value(QStringLiteral("orderSummaryInfos")).toArray().at(0).toObject();
    EXPECT_EQ(booking.value(QStringLiteral("userId")).toString(), user.userId);
    // The message has to carry the password stored with the booking, not just some password.
    EXPECT_TRUE(appointment.value(QStringLiteral("sysMsgContent")).toString().contains(booking.value(QStringLiteral("plusPassword")).toString()));
    const QJsonObject gift = call(QStringLiteral("doctor_gift"), who);
    EXPECT_TRUE(gift.value(QStringLiteral("sysMsgContent")).toString().contains(QStringLiteral("会员套餐")));
    EXPECT_EQ(server().db().listRecords(user.userId, sandbox::kind::presentedService).size(), 1u);
    // Counts the user's system messages that name the doctor: one from the appointment and one
    // from the gift.
    EXPECT_EQ(server().db().scalar(QStringLiteral("SELECT COUNT(*) FROM chat_sys_msgs WHERE user_id = ? AND json LIKE '%王芳%'"),
                                   {user.userId}).toInt(), 2);

    // One push each, in order: two events, then two system notices.
    const auto sent = pushes(QStringLiteral("push-1"));
    ASSERT_EQ(sent.size(), 4u);
    const QStringList kinds{"session", "session", "system", "system"};
    // The appointment and the gift share type 5, so the list is help request, consultation, then
    // two system notices.
    const QList<int> types{12, 4, 5, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(sent[size_t(i)].value(QStringLiteral("content_type")).toString().contains(kinds[i])) << i;
        EXPECT_EQ(inner(sent[size_t(i)]).value(QStringLiteral("sessionType")).toInt(), types[i]) << i;
    }
    const QJsonArray carried = inner(sent[0]).value(QStringLiteral("detailDTOList")).toArray();
    ASSERT_EQ(carried.size(), 1) << "the help request's push carries the doctor's first message";
    // The same id shows that the push carries the stored message itself and not a second copy
    // under another id.
    EXPECT_EQ(carried.at(0).toObject().value(QStringLiteral("id")), first.at(0).toObject().value(QStringLiteral("id")));
    // The events are the user's conversations, newest last.
    const auto sessions = sandbox::chatstate::sessions(server().db(), user.userId, 0, true);
    ASSERT_FALSE(sessions.empty());
    // The gift was the last act, so the newest conversation is the system one and shows the gift's
    // text.
    EXPECT_EQ(sessions.back().value(QStringLiteral("sessionType")).toInt(), 5);
    EXPECT_EQ(sessions.back().value(QStringLiteral("content")).toString(), gift.value(QStringLiteral("sysMsgContent")).toString());
}

TEST_F(DoctorSideTest, UnknownUsersAndDoctorsAreRefused) {
    for (const QString& page : {QStringLiteral("doctor_help"), QStringLiteral("doctor_offline_consultation"),
                                QStringLiteral("doctor_appointment"), QStringLiteral("doctor_gift")}) {
        // Each call overwrites the result, so every expectation judges the call just before it.
        // The first call names only an unknown number, the second only an unknown doctor.
        QString result;
        call(page, QUrlQuery{{QStringLiteral("mobile"), QStringLiteral("13900000099")}}, &result);
        EXPECT_EQ(result, "-400") << page.toStdString();
        call(page, QUrlQuery{{QStringLiteral("doctorId"), QStringLiteral("no-such-doctor")}}, &result);
        EXPECT_EQ(result, "-400") << page.toStdString();
    }
    // Consultations of all owners sit under the empty user id, so this one count would reveal a
    // record left by any refused call.
    EXPECT_EQ(server().db().countRecords(QString(), sandbox::kind::offlineConsultation), 0);
}

} // namespace
