// The account service against the sandbox: a registration from the code to the first login, the
// payment password and the base information, each read back as the records the service hands; a
// sign-in reply that is no session is a failure and leaves the session as it was.
#include "account_fixture.h"

#include "account/AccountService.h"
#include "support/SessionFixture.h"

#include <functional>

namespace {

// Turns the service's callback style into steps that run one after another: runOperation waits for
// an answer, and failed supplies the error handler for steps that are expected to succeed.
class AccountServiceTest : public AccountScreenTest {
protected:
    // Hands the step a finish callback that sets done, then waits for it. A missing answer is a
    // non-fatal failure tagged with the step's name, so the caller goes on to the next step.
    void runOperation(const char* name, const std::function<void(std::function<void()> finish)>& start) {
        bool done = false;
        start([&done] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; })) << name << ": no answer";
    }
    // Captures name and finish by value because the handler runs after this function has returned.
    // Calling finish ends the wait, so a refused request is reported with the server's message and
    // not as a timeout as well.
    static account::service::Fail failed(const char* name, std::function<void()> finish) {
        return [name, finish](const QJsonValue& reply) {
            ADD_FAILURE() << name << " failed: " << reply.toObject().value("message").toString().toStdString();
            finish();
        };
    }
};

TEST_F(AccountServiceTest, EachOperationHandsBackWhatTheServerHolds) {
    const QString mobile = QStringLiteral("13900000451");
    const QString password = QStringLiteral("abc123");
    QString ticket, userId;
    struct Case {
        const char* name;
        std::function<void(std::function<void()> finish)> start;
    };
    // The order is part of the test: each step leaves server or session state, or a local, that
    // later ones use. The locals are captured by reference, so a step sees what earlier ones
    // stored.
    const Case cases[] = {
        {"a registration code is sent", [&](auto finish) {
             account::service::sendValidCode(mobile, 1, [&, finish] {
                 EXPECT_FALSE(lastCode(mobile).isEmpty());
                 finish();
             }, failed("code", finish));
         }},
        {"the code gives a ticket", [&](auto finish) {
             // lastCode runs when the step starts, not when the table is built, so it finds the
             // code sent by the step before.
             account::service::checkValidCode(mobile, lastCode(mobile), [&, finish](const QString& t) {
                 ticket = t;
                 EXPECT_FALSE(ticket.isEmpty());
                 finish();
             }, failed("check", finish));
         }},
        {"the registration is a session", [&](auto finish) {
             // Uses the ticket from the previous step. The user id kept here is compared at login
             // and later selects the database row for the height.
             account::service::registerUser(mobile, QString(), ticket, password, [&, finish](const std::optional<LoginRecord>& r) {
                 // A failed ASSERT returns from this lambda only, before finish, so the step is
                 // then also reported as having no answer.
                 ASSERT_TRUE(r.has_value());
                 userId = r->userId;
                 EXPECT_FALSE(userId.isEmpty());
                 EXPECT_FALSE(r->session.value("accessToken").toString().isEmpty());
                 finish();
             }, failed("register", finish));
         }},
        {"the login is the same user", [&](auto finish) {
             account::service::login(mobile, password, [&, finish](const std::optional<LoginRecord>& r) {
                 ASSERT_TRUE(r.has_value());
                 EXPECT_EQ(r->userId, userId);
                 // The payment password and base information calls below take no user id, so the
                 // session is put on this account first.
                 testsupport::logInOnSession(userOfMobile(mobile));
                 finish();
             }, [finish](const QString& message) { ADD_FAILURE() << message.toStdString(); finish(); });
         }},
        {"an unknown number is said so", [&](auto finish) {
             // Here the outcomes are swapped: a success fails the test, and the error text has to
             // match exactly.
             account::service::login(QStringLiteral("13900000459"), password,
                                     [finish](const std::optional<LoginRecord>&) { ADD_FAILURE(); finish(); },
                                     [finish](const QString& message) { EXPECT_EQ(message, QStringLiteral("用户不存在")); finish(); });
         }},
        {"no payment password yet", [&](auto finish) {
             account::service::queryUserExistPaymentPW([finish](bool exists) { EXPECT_FALSE(exists); finish(); });
         }},
        {"a payment password is set", [&](auto finish) {
             // finish is itself the success callback, so this step shows only that the call was
             // accepted. The query after it, which flips from false to true, shows the effect.
             account::service::modifyPaymentPW(QStringLiteral("123456"), std::nullopt, finish, failed("payment password", finish));
         }},
        {"and then it is there", [&](auto finish) {
             account::service::queryUserExistPaymentPW([finish](bool exists) { EXPECT_TRUE(exists); finish(); });
         }},
        {"the height is saved", [&](auto finish) {
             account::service::modifyUserBaseInfo(QJsonObject{{"height", 172}}, [&, finish](const std::optional<QString>&) {
                 // Reads the stored row instead of trusting the reply. Going through QVariant
                 // accepts the height as a number or as numeric text.
                 const auto user = server().db().user(userId);
                 ASSERT_TRUE(user.has_value());
                 EXPECT_EQ(user->value("height").toVariant().toInt(), 172);
                 finish();
             }, failed("base info", finish));
         }},
        {"a taken number is told apart", [&](auto finish) {
             // The same call with the same arguments succeeded in the first step. It must fail now
             // because the number has been registered since.
             account::service::sendValidCode(mobile, 1, [finish] { ADD_FAILURE(); finish(); },
                                             [finish](const QJsonValue& reply) {
                                                 EXPECT_TRUE(account::service::isMobileTaken(reply));
                                                 finish();
                                             });
         }},
    };
    for (const Case& c : cases) runOperation(c.name, c.start);
}

TEST_F(AccountServiceTest, ASignInReplyThatIsNoSessionIsAFailure) {
    // An array, a string and null: three payloads that are not JSON objects, each inside a reply
    // that otherwise reports success.
    for (const QJsonValue& data : {QJsonValue(QJsonArray{1}), QJsonValue(QStringLiteral("token")), QJsonValue()}) {
        server().script(QStringLiteral("Login"), sandbox::Reply::ok(data));
        bool done = false;
        // Starts with a value, so the check below passes only if the first callback ran and
        // delivered nullopt. An answer through the message callback would leave the value in place
        // and fail.
        std::optional<LoginRecord> got = LoginRecord{};
        account::service::login(QStringLiteral("13900000452"), QStringLiteral("abc123"),
                                [&](const std::optional<LoginRecord>& r) { got = r; done = true; },
                                [&](const QString&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(got.has_value());
    }
    server().clearScripts();
    // The fixture starts signed out, so an empty id shows that none of the three replies wrote a
    // user into the session.
    EXPECT_TRUE(KQUtils::currentUserId().isEmpty());
}

} // namespace
