// Input rules, the age rule, reward texts, social login parameters and the code countdown.
#include "account/AccountRules.h"
#include "core/util/KQValidation.h"
#include "account/KQSocialLogin.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "support/AppFixture.h"

#include <QJsonDocument>

namespace {

// The filter gets only the text before the edit and the text to be inserted, with no selection
// range, so each row is decided from these two strings alone. Ten digits plus one make the eleven
// of a mobile number; an empty replacement stands for a deletion.
TEST(AccountRules, MobileFieldFilter) {
    struct Case { QString current, replacement; bool accepted; };
    const Case cases[] = {
        {"", "13800000000", true},            // eleven digits pasted into an empty field
        {"1380000000", "1", true},            // the eleventh digit
        {"13800000000", "1", false},          // a twelfth digit
        {"138", "a", false},                  // a letter is always refused
        {"13800000000", "", true},            // deleting is always allowed
        {"  1380000000  ", "1", true},        // the length counts after trimming
        {"138", "12a", false},
        {"13800000000", "12", false},         // a full field takes no digit, over a selection neither
        {"1380000000 ", "1", true},           // ten characters once trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(account::mobileFieldAcceptsChange(c.current, c.replacement), c.accepted)
            << c.current.toStdString() << " + " << c.replacement.toStdString();
}

// Together the rows pin both rules. A login password has 6 to 16 letters or digits: 5 and 17
// characters fail, 6 and 16 pass, and "abc12!" fails for its last character, not its length. A
// payment password is exactly six digits, so "1234567" passes for login only.
TEST(AccountRules, PasswordRulesTrimThenMatch) {
    struct Case { QString typed; bool login, pay; };
    const Case cases[] = {
        {"abc12", false, false},
        {"abc123", true, false},
        {"  abc123 ", true, false},           // surrounding blanks are trimmed before the check
        {"abcdefgh12345678", true, false},
        {"abcdefgh123456789", false, false},
        {"abc 123", false, false},
        {"abc12!", false, false},
        {"123456", true, true},
        {"12345a", true, false},
        {"1234567", true, false},
    };
    for (const Case& c : cases) {
        // Trimming is a separate step before the validators and touches the ends only: "  abc123 "
        // becomes "abc123" and passes, while the blank inside "abc 123" stays and is refused.
        const QString t = KQUtils::trimString(c.typed);
        EXPECT_EQ(KQUtils::isValidatePassword(t), c.login) << c.typed.toStdString();
        EXPECT_EQ(KQUtils::isValidatePayPassword(t), c.pay) << c.typed.toStdString();
    }
}

// The difference of the years counts only once the birthday has come: on 2024-06-14 a birth on
// 1990-06-15 gives 34 - 1 = 33. Someone born on 29 February turns a year older on 1 March in a
// common year. An invalid birth date gives 0.
TEST(AccountRules, AgeIsFullYearsReached) {
    struct Case { QDate birth, today; int age; };
    const Case cases[] = {
        {{1990, 6, 15}, {2024, 6, 14}, 33},   // the day before the birthday
        {{1990, 6, 15}, {2024, 6, 15}, 34},   // on the birthday
        {{1990, 12, 31}, {2025, 1, 1}, 34},   // not 35 as the difference of the years would say
        {{2024, 3, 1}, {2024, 12, 31}, 0},
        {{2000, 2, 29}, {2023, 2, 28}, 22},
        {{2000, 2, 29}, {2023, 3, 1}, 23},
        {{2000, 2, 29}, {2024, 2, 29}, 24},
        {{2030, 1, 1}, {2024, 1, 1}, 0},      // a date after today never gives a negative age
        {{}, {2024, 1, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account::ageOnDate(c.birth, c.today), c.age) << c.birth.toString().toStdString();
}

// The presence of a known key decides whether there is a message at all, and the amounts decide
// which parts it names. Two zeros therefore leave the bare greeting, while an object without coin
// and exp gives no text. A number sent as a string still counts, and a null adds no part.
TEST(AccountRules, RewardMessages) {
    struct Case { const char* json; std::optional<QString> text; };
    const Case cases[] = {
        {R"({"coin":10,"exp":5})", QStringLiteral("恭喜获得10金币和5经验值")},
        {R"({"exp":5})", QStringLiteral("恭喜获得5经验值")},
        {R"({"coin":10})", QStringLiteral("恭喜获得10金币")},
        {R"({"coin":0,"exp":0})", QStringLiteral("恭喜获得")},
        {R"({"coin":"3","exp":null})", QStringLiteral("恭喜获得3金币")},
        {R"({})", std::nullopt},
        {R"({"other":1})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account::rewardMessage(QJsonDocument::fromJson(c.json).object()), c.text) << c.json;
    // Values that are not objects give no message either, here a string and the null of a default
    // QJsonValue.
    EXPECT_EQ(account::rewardMessage(QJsonValue(QStringLiteral("x"))), std::nullopt);
    EXPECT_EQ(account::rewardMessage(QJsonValue()), std::nullopt);
}

// The type number picks the provider, and the provider picks which id is sent as openId: for
// weixin the account's usid, with the union id beside it, and for qq the account's own open id
// with no union id. The distinct values in the account make a mix-up of the fields visible.
TEST(AccountRules, SocialLoginParamsByProvider) {
    const KQSocialAccount a{QStringLiteral("usid-1"), QStringLiteral("open-1"), QStringLiteral("union-1"),
                            QStringLiteral("名字"), QStringLiteral("http://127.0.0.1/i.png")};
    const QJsonObject wx = account::socialLoginParams(2, a);
    EXPECT_EQ(wx.value("providerId").toString(), "weixin");
    EXPECT_EQ(wx.value("openId").toString(), "usid-1");
    EXPECT_EQ(wx.value("unionId").toString(), "union-1");
    const QJsonObject qq = account::socialLoginParams(1, a);
    EXPECT_EQ(qq.value("providerId").toString(), "qq");
    EXPECT_EQ(qq.value("openId").toString(), "open-1");
    EXPECT_FALSE(qq.contains("unionId"));
    // Only the usid is filled here, so "u" as openId can have come from nowhere else.
    const QJsonObject wb = account::socialLoginParams(0, KQSocialAccount{QStringLiteral("u"), {}, {}, {}, {}});
    EXPECT_EQ(wb.value("providerId").toString(), "sinaweibo");
    EXPECT_EQ(wb.value("openId").toString(), "u");
    EXPECT_FALSE(wb.contains("headUrl"));   // absent values are left out
    EXPECT_FALSE(wb.contains("userName"));
}

// An empty argument is what the text names: both empty name sex and age together, and one empty
// names that one alone. With both given there is nothing left to confirm, and the text is empty.
TEST(AccountRules, CompletionConfirmationNamesWhatBecomesFinal) {
    EXPECT_TRUE(account::completionConfirmation("", "").contains("性别和年龄"));
    EXPECT_TRUE(account::completionConfirmation("男", "").startsWith("患者的年龄数据"));
    EXPECT_TRUE(account::completionConfirmation("", "1990-01-01").startsWith("患者的性别在提交后"));
    EXPECT_TRUE(account::completionConfirmation("男", "1990-01-01").isEmpty());
}

class CountdownTest : public AppTest {};

TEST_F(CountdownTest, CountsDownFromFiftyNineAndReturnsToIdle) {
    account::CodeCountdown c;
    int changes = 0;
    // Attached before the first call, so that the total at the end includes the change made by
    // requestStarted().
    c.changed = [&] { ++changes; };
    EXPECT_TRUE(c.buttonEnabled());
    EXPECT_EQ(c.title(), "获取验证码");
    // While the request is under way the button is already off but keeps its idle title; the
    // number appears only after a success.
    c.requestStarted();
    EXPECT_FALSE(c.buttonEnabled());
    EXPECT_EQ(c.title(), "获取验证码");
    c.requestSucceeded();
    // The timer is fired at once: 59 shows immediately.
    EXPECT_EQ(c.title(), "重新发送59");
    ASSERT_NE(c.timer(), nullptr);
    EXPECT_DOUBLE_EQ(c.timer()->timeInterval(), 1.0);
    EXPECT_TRUE(c.timer()->repeats());
    // Firing by hand replaces a minute of waiting. The success has already used the first tick for
    // 59, so 58 more lead to 1.
    for (int i = 0; i < 58; ++i)   // 58 more seconds
        c.timer()->fire();
    EXPECT_EQ(c.title(), "重新发送1");
    EXPECT_FALSE(c.buttonEnabled());
    c.timer()->fire();             // the 60th tick, 59 s after the success
    EXPECT_TRUE(c.isIdle());
    EXPECT_FALSE(c.isRunning());
    EXPECT_EQ(c.title(), "获取验证码");
    // One change for the start of the request, one for each number shown from 59 down to 1, and
    // one for the return to idle, 61 in all.
    EXPECT_EQ(changes, 1 + 59 + 1);
}

// The app's clock is fixed here and the count still drops, so it follows the ticks of the running
// timer and not the clock. The wait of three seconds leaves room for a late first tick.
TEST_F(CountdownTest, RealTimerTicksOncePerSecond) {
    useFixedClock(QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone("Asia/Shanghai")));
    account::CodeCountdown c;
    c.requestSucceeded();
    EXPECT_EQ(c.count(), 59);
    ASSERT_TRUE(waitUntil([&] { return c.count() == 58; }, 3000));
    c.reset();
    EXPECT_EQ(c.timer(), nullptr);
}

class SocialHelperTest : public AppTest {
protected:
    // The client and the HUD are shared by the whole process. The client set by a test captures
    // that test's locals by reference, so it must be gone before another test could call it.
    void TearDown() override {
        KQSocialLogin::setSocialLoginClient(nullptr);
        platform::ProgressHUD::resetForTests();
        AppTest::TearDown();
    }
};

// Code 200 hands the account to the callback and reports success. Code 5052 reports that the user
// cancelled, and another code such as 999 shows no text; neither of them calls back.
TEST_F(SocialHelperTest, HandsBackTheAccountOnlyOnCode200) {
    struct Case { int type; int code; QString platform; bool called; QString message; };
    const Case cases[] = {
        {2, 200, "weixin", true, "授权成功"},
        {1, 5052, "qq", false, "用户取消授权"},
        {0, 200, "sinaweibo", true, "授权成功"},
        {0, 999, "sinaweibo", false, ""},
    };
    for (const Case& c : cases) {
        // The last row expects no text, so the success message of the row before it must not be
        // left standing.
        platform::ProgressHUD::resetForTests();
        QString asked;
        bool inApp = false;
        KQSocialLogin::setSocialLoginClient([&](const QString& name, bool presentInApp, platform::ViewController*,
                                                  KQSocialLogin::Answer answer) {
            asked = name;
            inApp = presentInApp;
            answer(c.code, KQSocialAccount{QStringLiteral("u1"), {}, {}, {}, {}});
        });
        int calls = 0;
        int gotType = -1;
        KQSocialLogin::login(c.type, nullptr, [&](const KQSocialAccount& a, int type) {
            ++calls;
            gotType = type;
            EXPECT_EQ(a.usid, "u1");
        });
        EXPECT_EQ(asked, c.platform);
        EXPECT_EQ(inApp, c.type != 0);   // Weibo authorises outside the app
        EXPECT_EQ(calls, c.called ? 1 : 0);
        if (c.called) {
            EXPECT_EQ(gotType, c.type);
        }
        EXPECT_EQ(platform::ProgressHUD::currentText(), c.message) << c.code;
    }
}

// Type 3 belongs to no provider: the client is not asked, the callback does not run and no HUD
// appears.
TEST_F(SocialHelperTest, OtherTypesDoNothing) {
    bool asked = false;
    KQSocialLogin::setSocialLoginClient([&](const QString&, bool, platform::ViewController*, KQSocialLogin::Answer) { asked = true; });
    KQSocialLogin::login(3, nullptr, [](const KQSocialAccount&, int) { ADD_FAILURE(); });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(platform::ProgressHUD::isVisible());
}

} // namespace
