// The health profile screens against the sandbox: the asthma file set-up in order with its checks,
// editors that start from the stored file, the allergy step's save, a family member's history,
// the self-test pages and the result upload.
#include "ui/web/CommonWebViewController.h"
#include "profile/profile_fixture.h"

#include "core/model/HealthActionNotifications.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/RefreshControls.h"
#include "profile/AsthmaAllergiesViewController.h"
#include "profile/AsthmaSmokeHistoryViewController.h"
#include "profile/AthsmaHistoryViewController.h"
#include "profile/AsthmaSeizureTypeViewController.h"
#include "profile/AsthmaTypeResultViewController.h"
#include "profile/ChildrenAsthmaResultViewController.h"
#include "profile/ChildrenAsthmaTypeViewController.h"
#include "profile/BasicHealthDataViewController.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "profile/HealthProfileViewController.h"
#include "profile/PastHistoryViewController.h"
#include "profile/ProfileService.h"
#include "core/route/ProfileRoutes.h"
#include "profile/ProfileSupport.h"
#include "profile/CommonDiseaseViewController.h"
#include "profile/UserHealthMultiHistoryAddViewController.h"
#include "profile/UserHealthMultiHistoryViewController.h"
#include "profile/UserHealthSinleHistoryAddViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "core/route/Routes.h"

#include <QDate>
#include <QFontMetricsF>
#include <QSet>
#include "platform/ui/views/Label.h"
#include <algorithm>
#include <optional>

namespace {

// Each key is a request's method and path, as the sandbox server files it. The same key scripts a
// reply with script(), and reads back what was sent with received() and bodies(), in order of
// arrival. Older calls such as "QueryUserHealth" are filed under a bare name without method or
// path.
const QString kInitGet = QStringLiteral("GET /ks-api/asthma/initInfo");
const QString kInitPut = QStringLiteral("PUT /ks-api/asthma/initInfo");
const QString kTriggerGet = QStringLiteral("GET /ks-api/asthma/incentive_info/list");
const QString kTriggerPut = QStringLiteral("PUT /ks-api/asthma/incentive_info/list");
const QString kResultPost = QStringLiteral("POST /ks-api/disease_self_test/user");

// Adds nothing to ProfileTest; it gives these cases a suite name of their own.
class ProfileScreensTest : public ProfileTest {};

// Walks the four set-up screens in one navigation stack. Three of them save through kInitPut with
// saveType 1, 2 and 4, while the allergy step writes to kTriggerPut. The bodies of kInitPut are
// therefore read at indexes 0, 1 and 2, although the last one carries saveType 4.
TEST_F(ProfileScreensTest, SetUpRunsItsStepsInOrderAndChecksEachStep) {
    server().db().updateProfile(user.userId, QJsonObject{{"asthmaFile", QJsonObject{}}});   // a user without a file
    auto* history = new AthsmaHistoryViewController;
    auto* nav = test::openInNavigation(history);
    // The season options come with the first read. Waiting for them makes the later check on an
    // unknown season meaningful, since by then there is a list to compare the name with.
    ASSERT_TRUE(waitUntil([&] { return !history->asthmaInitInfoModel().moreSymptomSeasonList.isEmpty(); }));

    // Empty rows are reported one at a time, in row order; nothing is sent.
    test::tap(history->nextButton());
    EXPECT_TRUE(hudShowedError(QStringLiteral("请输入初次发作时间！")));
    // Rows 0, 1 and 3 take dates and rows 2 and 4 take counts. In the body checked below they
    // become firstInsultusTime, firstDiagnoseTime and lastInsultusTime, then lastYearInsultusCount
    // "3" and hospitalizationCount "1".
    history->chooseDate(0, QDate(2015, 3, 1));
    history->chooseDate(1, QDate(2015, 4, 2));
    history->chooseDate(3, QDate(2024, 1, 5));
    history->rows().at(2)->field()->setText(QStringLiteral("3"));
    history->rows().at(4)->field()->setText(QStringLiteral("1"));
    // With all five rows filled the check moves on to the season, so the message changes from the
    // one for row 0 to the one for the season.
    test::tap(history->nextButton());
    EXPECT_TRUE(hudShowedError(QStringLiteral("请输症状较多的季节！")));
    // A name outside the loaded options is dropped without changing the selection, which stays
    // empty.
    history->chooseSeason(QStringLiteral("不存在的季节"));
    EXPECT_TRUE(history->attackSeasons().isEmpty());
    EXPECT_TRUE(server().received(kInitPut).empty());

    history->chooseSeason(QStringLiteral("春季"));
    // A refused save keeps the step and its values; the button works again.
    server().script(kInitPut, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务繁忙")));
    test::tap(history->nextButton());
    ASSERT_TRUE(waitUntil([&] { return hudShowedError(QStringLiteral("提交失败，请重新提交！")); }));
    // The refusal must neither push the next step nor leave the button disabled, otherwise the
    // user could not send the same values again.
    EXPECT_EQ(top(nav), history);
    EXPECT_TRUE(history->nextButton()->isEnabled());
    // The script would go on refusing if it stayed, and the refused PUT would still be on record.
    // Clearing both lets the next save succeed and makes it index 0 for the body check.
    server().clearScripts();
    server().clearReceived();
    test::tap(history->nextButton());
    // The next screen on top of the stack is the sign that the save was accepted. The cast that
    // follows relies on this wait having proved the type, a pattern repeated at each step.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AsthmaSmokeHistoryViewController*>(top(nav)) != nullptr; }));
    // The comparison is on the whole object, so an extra or absent key fails as well. The counts
    // travel as strings, just as they were typed, while saveType is a number.
    EXPECT_EQ(bodies(kInitPut).at(0),
              (QJsonObject{{"firstInsultusTime", "2015-03-01"}, {"firstDiagnoseTime", "2015-04-02"}, {"lastYearInsultusCount", "3"},
                           {"lastInsultusTime", "2024-01-05"}, {"hospitalizationCount", "1"}, {"moreSymptomSeasons", "春季"},
                           {"saveType", 1}}));
    EXPECT_EQ(top(nav)->navigationItem()->title(), QStringLiteral("吸烟史(2/4)"));

    auto* smoke = static_cast<AsthmaSmokeHistoryViewController*>(top(nav));
    // The switch is touched after the stored answers are in, because a section answered before the
    // read arrives is left out of what the read fills in.
    ASSERT_TRUE(waitUntil([&] { return smoke->isLoaded(); }));
    test::tap(smoke->smokeSwitch());
    // The years and per-day fields belong to the smoking section and come into view once its
    // switch is on.
    ASSERT_TRUE(waitUntil([&] { return smoke->smokeYearCell()->isVisible(); }));
    test::tap(smoke->nextButton());
    EXPECT_TRUE(hudShowedError(QStringLiteral("请填写吸烟天数！")));
    // The one PUT on record is still that of the first step: an empty smoking field is caught on
    // the screen, before a request is made.
    EXPECT_EQ(server().received(kInitPut).size(), 1u);
    smoke->smokeYearCell()->field()->setText(QStringLiteral("10"));
    smoke->smokePerDayCell()->field()->setText(QStringLiteral("5"));
    test::tap(smoke->nextButton());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AsthmaAllergiesViewController*>(top(nav)) != nullptr; }));
    // The quit switch was not touched, so hasQuitSmokingHistory goes out as false and there is no
    // quitSmokingYears key at all.
    EXPECT_EQ(bodies(kInitPut).at(1), (QJsonObject{{"saveType", 2}, {"hasSmokingHistory", true}, {"smokingYears", "10"},
                                                   {"cigarettesCountPerDay", "5"}, {"hasQuitSmokingHistory", false}}));

    auto* allergies = static_cast<AsthmaAllergiesViewController*>(top(nav));
    // Without its options this step refuses to save, so tapping earlier would leave the test
    // waiting on the same screen.
    ASSERT_TRUE(waitUntil([&] { return allergies->optionsLoaded(); }));
    test::tap(allergies->nextButton());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AsthmaSeizureTypeViewController*>(top(nav)) != nullptr; }));
    EXPECT_EQ(server().received(kTriggerPut).size(), 1u);

    auto* type = static_cast<AsthmaSeizureTypeViewController*>(top(nav));
    // The answers are addressed by cell index, so the four question cells have to exist before
    // chooseAnswer is called.
    ASSERT_TRUE(waitUntil([&] { return type->isViewLoaded() && type->cellArray().size() == 4; }));
    // "No" to question 0 together with "yes" to question 3 yields type "3" in the saved body, and
    // the result page turns that into the text checked at the end.
    type->chooseAnswer(0, false);
    type->chooseAnswer(3, true);
    test::tap(type->doneButton());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AsthmaTypeResultViewController*>(top(nav)) != nullptr; }));
    EXPECT_EQ(bodies(kInitPut).at(2), (QJsonObject{{"asthmaType", "3"}, {"saveType", 4}}));
    EXPECT_TRUE(server().db().user(user.userId)->value("initBaseInfo").toBool());   // the home record's flag
    EXPECT_EQ(static_cast<AsthmaTypeResultViewController*>(top(nav))->resultMode().asthmaType, QStringLiteral("过敏源诱发型哮喘"));
}

// Covers two editors in one stack. The smoking screen opens without the edit flag, so its save
// leads on to the allergy step, and that screen is then the one from which the type editor is
// pushed in edit mode.
TEST_F(ProfileScreensTest, EditorsStartFromTheStoredFile) {
    server().db().updateProfile(user.userId, QJsonObject{{"asthmaFile", QJsonObject{{"hasSmokingHistory", true}, {"smokingYears", 8},
                                                                                     {"cigarettesCountPerDay", 4}, {"hasQuitSmokingHistory", true},
                                                                                     {"quitSmokingYears", 2}, {"asthmaType", "2"}}}});
    // The smoking step, also in the wizard, shows the stored history, so saving keeps it.
    auto* smoke = new AsthmaSmokeHistoryViewController;
    auto* nav = test::openInNavigation(smoke);
    // The switch is read after loading has finished; before that it would show the screen's own
    // starting state and not the stored history.
    ASSERT_TRUE(waitUntil([&] { return smoke->isLoaded(); }));
    EXPECT_TRUE(smoke->smokeSwitch()->isOn());
    test::tap(smoke->nextButton());
    ASSERT_TRUE(waitUntil([&] { return server().received(kInitPut).size() == 1; }));
    // The file holds the numbers 8, 4 and 2, but they pass through text fields on the screen and
    // so come back as the strings "8", "4" and "2".
    EXPECT_EQ(bodies(kInitPut).at(0), (QJsonObject{{"saveType", 2}, {"hasSmokingHistory", true}, {"smokingYears", "8"},
                                                   {"cigarettesCountPerDay", "4"}, {"hasQuitSmokingHistory", true},
                                                   {"quitSmokingYears", "2"}}));

    // The type editor opens at the default answers, not at the stored type; saved unchanged it
    // sends their type and returns without a result.
    int refreshes = 0;
    // The callback holds the counter by reference. Declaring the observer after the counter means
    // that it is destroyed first, so keep this order.
    QObject observer;
    notify::observe<BasicHealthDataChanged>(&observer, [&] { ++refreshes; });
    // Waits for the allergy screen to be visible and not merely on top, so that the type editor is
    // pushed onto a stack that has finished its transition.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<AsthmaAllergiesViewController*>(top(nav)) && top(nav)->isVisible(); }));
    // The count is taken before the editor exists. Finding the same count once its cells are up
    // shows that opening it caused no further read.
    const std::size_t reads = server().received(kInitGet).size();
    auto* type = new AsthmaSeizureTypeViewController;
    // The flag has to be set before the push. It decides what happens after the save: with it the
    // editor returns and posts BasicHealthDataChanged, without it the result page is pushed.
    type->setFromBasicHealthData(true);
    route::push(top(nav), type);
    ASSERT_TRUE(waitUntil([&] { return type->isVisible() && type->cellArray().size() == 4; }));
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(type->isSelectWithCellIndex(q)) << q;
    EXPECT_EQ(server().received(kInitGet).size(), reads);   // the stored type is not read
    test::tap(type->doneButton());
    test::tap(type->doneButton());   // the second tap finds the button disabled
    ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
    // The four default "yes" answers give type "1", although the file holds "2". This is how the
    // test tells the default answers from the stored type.
    EXPECT_EQ(bodies(kInitPut).back(), (QJsonObject{{"asthmaType", "1"}, {"saveType", 4}}));
    // One PUT from the smoking step and one from this editor. A second tap that got through would
    // make it three.
    EXPECT_EQ(server().received(kInitPut).size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return top(nav) != type; }));
    // An edit ends back on the screen it came from, so the new top must not be the result page
    // that ends the set-up.
    EXPECT_EQ(dynamic_cast<AsthmaTypeResultViewController*>(top(nav)), nullptr);
}

// An editor whose stored values have not arrived saves nothing it neither read nor had from the
// user: a failed read says so and offers to read again, and a late read leaves chosen answers alone.
TEST_F(ProfileScreensTest, SmokingEditorSavesOnlyWhatItReadOrTheUserChose) {
    test::showPhoneWindow();
    server().db().updateProfile(user.userId, QJsonObject{{"asthmaFile", QJsonObject{{"hasSmokingHistory", true}, {"smokingYears", 8},
                                                                                     {"cigarettesCountPerDay", 4}, {"hasQuitSmokingHistory", true},
                                                                                     {"quitSmokingYears", 2}}}});
    // A script goes on answering its request until it is replaced or cleared, so every read up to
    // the next script() call fails.
    server().script(kInitGet, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务繁忙")));
    auto* smoke = new AsthmaSmokeHistoryViewController;
    smoke->setFromBasicHealthData(true);
    test::openInNavigation(smoke);
    // The failure is first recorded on the screen and then shown as an alert, so the two are
    // waited for separately. The recorded state is what makes a later save refuse.
    ASSERT_TRUE(waitUntil([&] { return smoke->readFailed(); }));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("读取失败"));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("重试")}));
    // Cancelling closes the alert and leaves the editor open with nothing read, which is the state
    // the next tap on the save button has to cope with.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    // Saving now would write "no smoking" over the stored history: it says so again, sends nothing.
    test::tap(smoke->nextButton());
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    // The refused save shows an alert in place of a request, and the alert stays up because its
    // retry button is used next.
    EXPECT_TRUE(server().received(kInitPut).empty());

    // "重试" while the server is slow: the user answers the smoking section meanwhile; the read
    // that arrives later fills only the section the user left alone.
    server().script(kInitGet, sandbox::Reply::ok().never());
    // Starts a read that gets no answer. The screen is now neither loaded nor failed, a third
    // state with its own message: a save attempt shows kStillReading as a short notice and not as
    // an alert.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("重试")));
    test::tap(smoke->nextButton());
    EXPECT_TRUE(hudShowedError(profile::kStillReading));
    test::tap(smoke->smokeSwitch());   // on, then off again: the user says "no smoking"
    test::tap(smoke->smokeSwitch());
    // Two taps bring the switch back to where it began. The screen must therefore remember that
    // the section was touched, since comparing the value with its starting state would show no
    // change.
    ASSERT_FALSE(smoke->smokeSwitch()->isOn());
    EXPECT_TRUE(server().received(kInitPut).empty());
    // The hanging read stays unanswered. With the script gone, a read started by hand brings the
    // stored values in after the user's answers, which is the order this case is about.
    server().clearScripts();
    smoke->queryInitInfo();
    ASSERT_TRUE(waitUntil([&] { return smoke->isLoaded(); }));
    EXPECT_FALSE(smoke->smokeSwitch()->isOn()) << "the user's answer stays";
    // The quit section was not touched, so the read fills it with the stored "yes" and "2", while
    // the smoking section next to it keeps the user's "no".
    EXPECT_TRUE(smoke->quitSwitch()->isOn());
    EXPECT_EQ(smoke->quitSmokeYearCell()->field()->text(), QStringLiteral("2"));
    test::tap(smoke->nextButton());
    ASSERT_TRUE(waitUntil([&] { return server().received(kInitPut).size() == 1; }));
    // Mixes both sources: "no smoking" from the user and the quit history from the file. With
    // smoking off, the stored 8 years and 4 a day are not sent, so the body has no keys for them.
    EXPECT_EQ(bodies(kInitPut).at(0), (QJsonObject{{"saveType", 2}, {"hasSmokingHistory", false}, {"hasQuitSmokingHistory", true},
                                                   {"quitSmokingYears", "2"}}));
}

// Checks the allergy step first without its options and then with them. The save sends the whole
// list of triggers and not just a change, which is why saving without the list has to be blocked.
TEST_F(ProfileScreensTest, AllergyStepSendsEveryOptionAndBlocksSavingWithoutThem) {
    server().script(kTriggerGet, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务繁忙")));
    auto* step = new AsthmaAllergiesViewController;
    step->setFromBasicHealthData(true);
    test::openInNavigation(step);
    ASSERT_TRUE(waitUntil([&] { return hudShowedError(QStringLiteral("查询哮喘诱发因素失败")); }));
    // Without the options the save would clear the user's triggers: it is not sent.
    test::tap(step->nextButton());
    // There is no event to wait for when nothing should happen. Running the loop for a while gives
    // an unwanted request the chance to reach the server before the check.
    runEventLoop(100);
    EXPECT_TRUE(server().received(kTriggerPut).empty());

    server().clearScripts();
    // The failed read is not repeated by itself in this test; it is started again here, now with
    // the server's normal answer.
    step->queryAllergiesList();
    ASSERT_TRUE(waitUntil([&] { return step->optionsLoaded(); }));
    // The list ends with the chip for adding an entry, which is not an option. With 6 chips, for
    // example, there are 5 options, at indexes 0 to 4.
    const int options = int(step->allergiesList().size()) - 1;   // the add chip comes last
    ASSERT_GE(options, 2);
    EXPECT_EQ(step->factorViewList().last()->title(), QStringLiteral("其他"));
    // Index 1 is tapped and index 0 left alone on purpose, so that the body shows both a chosen
    // and an unchosen option.
    test::tap(step->factorViewList().at(1)->tapButton());
    step->addUserTrigger(QStringLiteral("猫毛"));
    // A new trigger goes in just before the add chip. With 5 options it lands at index 5 and the
    // add chip moves on to index 6.
    EXPECT_EQ(step->factorViewList().at(options)->title(), QStringLiteral("猫毛"));
    test::tap(step->nextButton());
    ASSERT_TRUE(waitUntil([&] { return server().received(kTriggerPut).size() == 1; }));
    const QJsonArray sent = bodies(kTriggerPut).at(0).value("incentiveInfoList").toArray();
    // All the server's options are sent, chosen or not, plus the added one. The add chip is left
    // out.
    ASSERT_EQ(sent.size(), options + 1);
    // effectType is 1 for the untouched option and 0 for the tapped one, so 0 is the value that
    // marks a trigger as chosen. An added trigger counts as chosen from the start.
    EXPECT_EQ(sent.at(0).toObject().value("effectType"), QJsonValue(1));
    EXPECT_EQ(sent.at(1).toObject().value("effectType"), QJsonValue(0));
    EXPECT_EQ(sent.at(1).toObject().value("createType"), QJsonValue(0));
    // createType tells the two origins apart: 1 for an entry the user typed, 0 for one that came
    // with the list.
    EXPECT_EQ(sent.last().toObject(), (QJsonObject{{"name", "猫毛"}, {"effectType", 0}, {"createType", 1}}));
}

// Follows a member's id from the list through its query, into the editor and its save, and back.
// Then it calls the service directly to show that the holder's record is a separate one.
TEST_F(ProfileScreensTest, MemberHistoryIsReadAndSavedForThatMember) {
    auto* list = new UserHealthMultiHistoryViewController;
    // Scene and member are set before the screen opens, because opening it sends the query that
    // carries them.
    list->setScence(6);
    list->setMemberId(QStringLiteral("member-7"));
    auto* nav = test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->loaded(); }));
    EXPECT_EQ(bodies(QStringLiteral("QueryUserHealth")).at(0).value("userId").toString(), QStringLiteral("member-7"));

    list->addDiseaseButtonAction();
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<UserHealthMultiHistoryAddViewController*>(top(nav)) != nullptr; }));
    auto* editor = static_cast<UserHealthMultiHistoryAddViewController*>(top(nav));
    // The text field is created with the editor's view, so it can still be null when the editor is
    // already on top of the stack.
    ASSERT_TRUE(waitUntil([&] { return editor->textField() != nullptr; }));
    for (const char* text : {"支气管哮喘", "哮喘"}) {
        editor->textField()->setText(QString::fromUtf8(text));
        editor->addButtonAction();
    }
    // The newest entry goes to the front, and entries are joined with "----". Adding 支气管哮喘 and
    // then 哮喘 therefore gives 哮喘 first.
    EXPECT_EQ(editor->selectString(), QStringLiteral("哮喘----支气管哮喘"));
    editor->save();
    // Back on the list, which reads the saved record again.
    ASSERT_TRUE(waitUntil([&] { return top(nav) == list && !list->modifyId().isEmpty(); }));
    // The list splits the stored text at the same separator, so the editor's order is kept in the
    // rows.
    EXPECT_EQ(list->tableArray(), (QStringList{QStringLiteral("哮喘"), QStringLiteral("支气管哮喘")}));
    // The member's id has to be on the write as well as on the read; without it the history would
    // be filed under the account holder.
    const QJsonObject saved = bodies(QStringLiteral("ModifyUserHealth")).at(0);
    EXPECT_EQ(saved.value("userId").toString(), QStringLiteral("member-7"));
    EXPECT_EQ(saved.value("pastMedicalHistory").toString(), QStringLiteral("哮喘----支气管哮喘"));
    // The record id came with the second read. It is kept to try, further down, to write the
    // member's record under another owner.
    const QString recordId = list->modifyId();
    ASSERT_FALSE(recordId.isEmpty());

    // The account holder's own history is another record; the member's record cannot be written
    // as the account holder's.
    bool done = false, ok = true;
    UserHealthRecord own;
    // An empty member id means the account holder. Both callbacks set the flag, so that a failed
    // query ends the wait too.
    profile::service::queryUserHealth(6, QString(), [&](const UserHealthRecord& r) { own = r; done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(own.value, QString());
    // The flag is still true from the query; without the reset the next wait would end before the
    // write had been answered.
    done = false;
    // The id is a real one but belongs to the member, while the empty member id names the holder.
    // The mismatch has to come back through the failure callback.
    profile::service::modifyUserHealth(6, QString(), recordId, QStringLiteral("x"), [&] { done = true; },
                              [&](const QJsonValue&) { ok = false; done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(ok);
}

// A long entry's tag keeps within the screen and its title runs over several lines inside it, instead
// of one line cut at both ends.
TEST_F(ProfileScreensTest, ALongHistoryEntryWrapsInsideItsTag) {
    auto* list = new UserHealthMultiHistoryViewController;
    // No member id is set here, so the entry goes into the account holder's own history.
    list->setScence(6);
    auto* nav = test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->loaded(); }));
    list->addDiseaseButtonAction();
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<UserHealthMultiHistoryAddViewController*>(top(nav)) != nullptr; }));
    auto* editor = static_cast<UserHealthMultiHistoryAddViewController*>(top(nav));
    ASSERT_TRUE(waitUntil([&] { return editor->textField() != nullptr; }));
    // 2 × 26 letters and 10 digits make 62 characters without a space. Wrapping at word ends would
    // find no place to break, so the title must also break inside a word.
    const QString entry = QStringLiteral("abcdefghijklmnopqrstuvwxyz").repeated(2) + QStringLiteral("0123456789");
    editor->textField()->setText(entry);
    editor->addButtonAction();
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return top(nav) == list && list->tableArray() == QStringList{entry}; }));
    QWidget* tag = nullptr;
    // The tag is found by an object name made of "tag:" and the whole entry, so the lookup also
    // shows that the text was not shortened on its way.
    ASSERT_TRUE(waitUntil([&] { return (tag = list->view()->findChild<QWidget*>(QStringLiteral("tag:") + entry)) != nullptr; }));
    auto* title = tag->findChild<platform::Label*>(QStringLiteral("tagTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), entry);
    EXPECT_TRUE(tag->rect().contains(title->geometry()));
    // Measures the tag's right edge in the coordinates of the screen's view and asks for 15 units
    // of margin. On a view 375 wide the edge may lie at 360 at most.
    EXPECT_LE(tag->mapTo(list->view(), QPoint(tag->width(), 0)).x(), list->view()->width() - 15);
    // Label heights are whole numbers while font heights may be fractions, hence the allowance of
    // 1. With lines of 16.8, two lines are 33.6 and a title 33 high still passes.
    EXPECT_GE(title->height(), 2 * QFontMetricsF(title->font()).height() - 1) << "two lines at least";
}

// Scene 1 is the marital status. The choice is made through the picker callback, and the bar
// button saves it.
TEST_F(ProfileScreensTest, SingleChoiceSavesTheTurnedOption) {
    auto* screen = new UserHealthSinleHistoryAddViewController;
    screen->setScence(1);
    test::openInNavigation(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->loaded(); }));
    EXPECT_TRUE(screen->shownString().isEmpty());
    // The save button must not look ready before a choice is made. The check accepts either sign,
    // disabled or dimmed, and fails when the button is both enabled and fully opaque.
    EXPECT_FALSE(screen->rightBarButton()->isEnabled() && screen->rightBarButton()->titleAlpha() == 1.0);
    screen->pickerDidSelectRow(1);
    screen->rightBarButton()->buttonAction();
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("ModifyUserHealth")).empty(); }));
    // The scene selects the field that carries the value: maritalStatus here, pastMedicalHistory
    // for scene 6. The exact comparison also shows that no userId is sent for the account holder's
    // own first record.
    EXPECT_EQ(bodies(QStringLiteral("ModifyUserHealth")).at(0), (QJsonObject{{"scence", "1"}, {"maritalStatus", "已婚"}}));
}

// Guards the menu against becoming a second reader of the records. It may open the editors, but it
// neither queries on opening nor shows a value that an editor has just saved.
TEST_F(ProfileScreensTest, PastHistoryMenuHoldsNoStateAndSendsNothing) {
    auto* menu = new PastHistoryViewController;
    auto* nav = test::openInNavigation(menu);
    // Lets the work queued by opening the menu run, so that a query it started would be on record
    // before the check.
    test::processEvents();
    EXPECT_TRUE(server().received(QStringLiteral("QueryUserHealth")).empty()) << "opening the menu asks nothing";
    menu->didSelectRow(*menu->tableView(), {0, 0});
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<UserHealthSinleHistoryAddViewController*>(top(nav)) != nullptr; }));
    auto* single = static_cast<UserHealthSinleHistoryAddViewController*>(top(nav));
    ASSERT_TRUE(waitUntil([&] { return single->loaded(); }));
    single->pickerDidSelectRow(1);
    single->rightBarButton()->buttonAction();
    ASSERT_TRUE(waitUntil([&] { return top(nav) == menu; }));
    // Back on the menu: nothing more is asked and the rows show their titles only.
    const std::size_t queries = server().received(QStringLiteral("QueryUserHealth")).size();
    test::processEvents();
    EXPECT_EQ(server().received(QStringLiteral("QueryUserHealth")).size(), queries);
    for (int row = 0; row < 3; ++row) {
        platform::TableViewCell* cell = menu->cellForRow(*menu->tableView(), {0, row});
        // A cell may have no detail label at all; that meets the rule as well as an empty one
        // does.
        if (cell->detailTextLabel()) {
            EXPECT_TRUE(cell->detailTextLabel()->text().isEmpty()) << row;
        }
    }
}

// The hub has to pass its member id on to the screen it opens. Otherwise the smoking history,
// scene 3, would be read and saved for the account holder.
TEST_F(ProfileScreensTest, HubOpensTheMembersRecords) {
    auto* hub = new HealthProfileViewController;
    hub->setMemberId(QStringLiteral("member-3"));
    auto* nav = test::openInNavigation(hub);
    hub->openItem(QStringLiteral("吸烟史"));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<UserHealthSinleHistoryAddViewController*>(top(nav)) != nullptr; }));
    auto* single = static_cast<UserHealthSinleHistoryAddViewController*>(top(nav));
    EXPECT_EQ(single->memberId(), QStringLiteral("member-3"));
    EXPECT_EQ(single->scence(), 3);
}

// The basic details of the hub are those of the person whose file it is: a family member's own, the
// logged-in user's (re-read on every appearance) for the account holder's file.
TEST_F(ProfileScreensTest, HubShowsTheFileOwnersBasicDetails) {
    test::showPhoneWindow();
    // Held by reference, so the checks further down compare with the details as they are after the
    // server was asked again, not with a copy from before.
    NimbUser& me = NimbUser::sharedInstance();
    MemberModel member;
    member.userId = QStringLiteral("member-3");
    member.name = QStringLiteral("林小雨");
    member.sex = QStringLiteral("女");
    member.age = QStringLiteral("9");
    member.weight = QStringLiteral("31.5");
    // If both had the same name, the later check that the holder's name is absent from the
    // member's file would prove nothing.
    ASSERT_NE(member.name, me.realName());
    auto* memberHub = new HealthProfileViewController;
    memberHub->setMember(member);
    auto* nav = test::openInNavigation(memberHub);
    // The holder's own file, opened from the same list (the member record carries the holder's id).
    MemberModel holder;
    holder.userId = me.userId();
    // The list record is deliberately out of date. If the hub took its details from the record and
    // not from the logged-in user, 旧名字 and an age of 1 would appear.
    holder.name = QStringLiteral("旧名字");
    holder.age = QStringLiteral("1");
    auto* holderHub = new HealthProfileViewController;
    holderHub->setMember(holder);
    // Counted after the member's hub has opened and before the holder's is pushed, so the
    // difference belongs to the holder's hub.
    const std::size_t before = server().received(QStringLiteral("QueryUserInfo")).size();
    nav->pushViewController(holderHub, false);
    ASSERT_TRUE(waitUntil([&] { return server().received(QStringLiteral("QueryUserInfo")).size() > before; }));
    // The age must be above 0 first. The title can match the user's age text before the details
    // are in, and the check should rest on a real value.
    ASSERT_TRUE(waitUntil([&] { return me.age() > 0 && holderHub->ageButton()->currentTitle() == QStringLiteral("%1岁").arg(me.age()); }));
    const QStringList holderTexts = test::visibleTexts(holderHub->view());
    EXPECT_FALSE(holderTexts.contains(QStringLiteral("旧名字"))) << holderTexts.join(',').toStdString();
    EXPECT_TRUE(holderTexts.contains(QStringLiteral("%1kg").arg(me.weight())));
    nav->popViewControllerAnimated(false);
    runEventLoop(20);

    // Coming back into view (after the holder's details were re-read) changes nothing on the member's file.
    const QStringList texts = test::visibleTexts(memberHub->view());
    // The record holds bare texts and the hub adds the units, so "9" is shown as 9岁 and "31.5" as
    // 31.5kg. Each must match the whole text of a label.
    for (const QString& t : {QStringLiteral("林小雨"), QStringLiteral("女"), QStringLiteral("9岁"), QStringLiteral("31.5kg")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(',').toStdString();
    // An empty name would match a label with no text, so the check is made when the holder has a
    // name.
    if (!me.realName().isEmpty()) {
        EXPECT_FALSE(texts.contains(me.realName()));
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("%1岁").arg(me.age())));
    // The one extra query is the holder's hub appearing. The member's hub came back into view
    // after that and added none.
    EXPECT_EQ(server().received(QStringLiteral("QueryUserInfo")).size(), before + 1) << "a member's file does not re-read the holder";
    // The member's details only show: the holder's details editor does not open from them; the
    // holder's own details open it.
    test::tap(memberHub->ageButton());
    // Gives a wrongly opened editor time to appear, since there is nothing to wait for when the
    // tap is meant to have no effect.
    runEventLoop(20);
    EXPECT_EQ(nav->topViewController(), memberHub);
    auto* ownHub = new HealthProfileViewController;
    ownHub->setMember(holder);
    nav->pushViewController(ownHub, false);
    ASSERT_TRUE(waitUntil([&] { return ownHub->isVisible() && ownHub->ageButton(); }));
    test::tap(ownHub->ageButton());
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() && nav->topViewController()->className() == QStringLiteral("MyInfoDetailViewController"); }));
    // Takes both the details editor and the holder's hub off the stack in one step, so the next
    // hub is pushed from the member's file again.
    nav->popToViewController(memberHub, false);

    // A member with nothing filled in reads "无".
    auto* empty = new HealthProfileViewController;
    MemberModel nothing;
    nothing.userId = QStringLiteral("member-4");
    nothing.name = QStringLiteral("林小风");
    // A weight of "0" counts as not filled in, the same as the age that was left empty.
    nothing.weight = QStringLiteral("0");
    empty->setMember(nothing);
    nav->pushViewController(empty, false);
    // Asking for the view builds it, so the button and label exist before their texts are read.
    empty->view();
    EXPECT_EQ(empty->ageButton()->currentTitle(), QStringLiteral("无"));
    EXPECT_EQ(empty->weightLabel()->text(), QStringLiteral("无"));
}

// A member read from the server keeps every field as sent (height, weight and age as texts, the
// service times from "serviceTime") and is kept by user id in "MemberModelTable".
TEST_F(ProfileScreensTest, MemberRecordMapsAndIsStoredByUserId) {
    const QJsonObject json{{"currentUserId", "holder-1"}, {"userId", "member-9"}, {"mobile", "13900000009"},
                           {"name", "林小雨"}, {"sex", "女"}, {"height", "132.5"}, {"inquiryUsedNum", 2},
                           {"inquirySurplusNum", "3"}, {"weight", "65.5"}, {"headUrl", "http://127.0.0.1/h.png"},
                           {"age", "9"}, {"serviceTime", QJsonObject{{"start", "2026-01-01"}}},
                           {"homePurchaseTimes", QJsonArray{"2026-01-01"}}, {"relType", 2}};
    // The mapping also converts between kinds: inquirySurplusNum arrives as the text "3" and is
    // read as the number 3. The object under "serviceTime" lands in purchaseTimes, which has a
    // different name.
    MemberModel m = model::fromJson<MemberModel>(json);
    EXPECT_EQ(m.weight, "65.5");
    EXPECT_EQ(m.height, "132.5");
    EXPECT_EQ(m.age, "9");
    EXPECT_EQ(m.inquirySurplusNum, 3);
    EXPECT_EQ(m.purchaseTimes.value("start").toString(), "2026-01-01");
    EXPECT_EQ(m.homePurchaseTimes, QJsonArray{"2026-01-01"});
    EXPECT_EQ(m.relType, 2);
    // A number where a text is expected is still read ("65.5" or 65.5 alike).
    EXPECT_EQ(model::fromJson<MemberModel>(QJsonObject{{"weight", 65.5}}).weight, "65.5");

    ASSERT_TRUE(model::Store::save(m));
    m.weight = QStringLiteral("66");
    ASSERT_TRUE(model::Store::save(m));   // the same member again replaces its row
    // The table is read back by user id. One row with weight "66" shows that the second save
    // replaced the first; two rows would mean that it had been added beside it.
    const auto rows = model::Store::search<MemberModel>(QStringLiteral("userId = ?"), {QStringLiteral("member-9")});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().weight, "66");
    // The nested object and the array have to survive being written to the table and read again,
    // not just the plain columns.
    EXPECT_EQ(rows.first().purchaseTimes, m.purchaseTimes);
    EXPECT_EQ(rows.first().homePurchaseTimes, m.homePurchaseTimes);
    EXPECT_EQ(rows.first().currentUserId, "holder-1");
    EXPECT_EQ(MemberModel::table().tableName(), "MemberModelTable");
}

// The common item picker: the fixed lists by type, marks toggled by taps, "完成" handing the marked
// names back once in list order, the back button closing without an answer.
TEST_F(ProfileScreensTest, CommonItemPickerListsByTypeAndReturnsTheMarkedNamesInListOrder) {
    struct Case { int type; const char* title; int rows; const char* first; const char* last; };
    // Type 7 is not one of the known lists. It takes the disease title and an empty list, so an
    // unexpected type gives an empty picker and not a wrong one.
    const Case cases[] = {{0, "常见过敏史", 9, "花粉", "其他"},
                          {1, "常见疾病", 41, "慢阻肺", "葡萄球菌肺炎"},
                          {2, "常见手术", 82, "阑尾切除术", "鼓室成形术"},
                          {7, "常见疾病", 0, nullptr, nullptr}};
    for (const Case& c : cases) {
        CommonDiseaseViewController picker(c.type);
        picker.view();
        EXPECT_EQ(picker.navigationItem()->title(), QString::fromUtf8(c.title)) << c.type;
        ASSERT_EQ(picker.items().size(), c.rows) << c.type;
        // An empty list has no first or last item to ask for.
        if (c.rows == 0) continue;
        EXPECT_EQ(picker.items().first(), QString::fromUtf8(c.first)) << c.type;
        EXPECT_EQ(picker.items().last(), QString::fromUtf8(c.last)) << c.type;
        const QStringList items = picker.items();
        // A set drops repeated names, so for type 1 it keeps 41 entries if, and only if, the 41
        // names all differ.
        EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), c.rows) << "no name twice";
    }
    EXPECT_TRUE(CommonDiseaseViewController(1).items().contains(QStringLiteral("组织细胞增多症X")));
    // The name contains "、" itself; it must stay one item and not be split there.
    EXPECT_TRUE(CommonDiseaseViewController(2).items().contains(QStringLiteral("食管部分切除、重建")));

    auto* host = new platform::ViewController();
    test::openInNavigation(host);
    std::optional<QStringList> answer;
    int answers = 0;
    // The optional tells "answered with nothing" from "not answered", which an empty list alone
    // could not. The counter catches an answer that is handed over twice.
    auto* picker = new CommonDiseaseViewController(0, [&](const QStringList& names) { answer = names; ++answers; });
    host->presentViewController(new platform::NavigationController(picker), false);
    ASSERT_TRUE(waitUntil([&] { return picker->isVisible(); }));
    // Taps: "其他", "尘螨", "花粉", and "海产品" twice (unmarked again).
    for (int row : {8, 1, 0, 7, 7}) picker->didSelectRow(*picker->view()->findChild<platform::TableView*>(), {0, row});
    EXPECT_TRUE(picker->isMarked(0) && picker->isMarked(1) && picker->isMarked(8));
    EXPECT_FALSE(picker->isMarked(7));
    picker->compeletBtn();
    // Checked without waiting: the names are handed over within the call itself, while the closing
    // of the picker takes longer and is waited for below.
    ASSERT_TRUE(answer.has_value());
    // Rows 8, 1 and 0 were marked in that order, but the answer follows the list: 0, 1, 8. The
    // marks are thus collected by position and not by time.
    EXPECT_EQ(*answer, (QStringList{"花粉", "尘螨", "其他"}));
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));

    // Nothing marked: an empty answer; the back button: none at all.
    answer.reset();
    auto* empty = new CommonDiseaseViewController(2, [&](const QStringList& names) { answer = names; });
    host->presentViewController(new platform::NavigationController(empty), false);
    ASSERT_TRUE(waitUntil([&] { return empty->isVisible(); }));
    empty->compeletBtn();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isEmpty());
    ASSERT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));
    answer.reset();
    auto* left = new CommonDiseaseViewController(1, [&](const QStringList& names) { answer = names; });
    host->presentViewController(new platform::NavigationController(left), false);
    ASSERT_TRUE(waitUntil([&] { return left->isVisible(); }));
    // A row is marked before leaving, so the check shows that going back discards a choice and not
    // merely that there was none to hand over.
    left->didSelectRow(*left->view()->findChild<platform::TableView*>(), {0, 3});
    left->backAction();
    ASSERT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));
    EXPECT_FALSE(answer.has_value());
}

// Tests the conversion from a stored summary to table sections without a screen or server.
// Sections 1, 2 and 3 are smoking, triggers and type. The shape of "list" differs between them:
// rows with a value, plain names and a single text.
TEST_F(ProfileScreensTest, BasicHealthSummarySections) {
    const QVariantList never = BasicHealthDataViewController::sectionsFromSummary(*AsthmaBasicDocRecord::fromJson(
        QJsonObject{{"hasSmokingHistory", false}, {"hasQuitSmokingHistory", true}, {"quitSmokingYears", 3}, {"asthmaType", 9}}));
    // "No smoking history" outweighs the rest of that section: every row reads 无, even though the
    // record holds 3 years since quitting.
    for (const QVariant& row : never.at(1).toMap().value("list").toList())
        EXPECT_EQ(row.toMap().value("value").toString(), QStringLiteral("无"));
    // 9 is not a known type, so the section gets an empty text in place of a wrong name.
    EXPECT_EQ(never.at(3).toMap().value("list").toString(), QString());
    const QVariantList smoker = BasicHealthDataViewController::sectionsFromSummary(*AsthmaBasicDocRecord::fromJson(
        QJsonObject{{"hasSmokingHistory", true}, {"smokingYears", 6}, {"cigarettesCountPerDay", 10},
                    {"targetOptionVOs", QJsonArray{QJsonObject{{"name", "花粉"}}}}, {"asthmaType", "1"}}));
    const QVariantList rows = smoker.at(1).toMap().value("list").toList();
    EXPECT_EQ(rows.at(0).toMap().value("value").toInt(), 6);
    // The record says nothing about quitting, and the third row fills that gap with 无.
    EXPECT_EQ(rows.at(2).toMap().value("value").toString(), QStringLiteral("无"));
    EXPECT_EQ(smoker.at(2).toMap().value("list").toList(), (QVariantList{QStringLiteral("花粉")}));
    EXPECT_EQ(smoker.at(3).toMap().value("list").toString(), QStringLiteral("病毒诱发型哮喘"));
}

// The file shows the stored asthma history, and each section's edit button opens that section's
// editor in edit mode.
TEST_F(ProfileScreensTest, BasicHealthEditButtonsOpenTheirEditors) {
    test::showPhoneWindow();
    auto* basic = new BasicHealthDataViewController;
    auto* nav = test::openInNavigation(basic);
    ASSERT_TRUE(waitUntil([&] { return basic->tableArray().size() == 4; }));
    // The section's rows are read by position: 0 is the first attack, 2 the count for the last
    // year and 5 the season.
    const QVariantList history = basic->tableArray().at(0).toMap().value("list").toList();
    EXPECT_EQ(history.at(0).toMap().value("value").toString(), QStringLiteral("2012-04-08"));
    EXPECT_EQ(history.at(2).toMap().value("value").toString(), QStringLiteral("3"));
    EXPECT_EQ(history.at(5).toMap().value("value").toString(), QStringLiteral("春季"));

    const std::pair<const char*, const char*> editors[] = {{"哮喘史", "AthsmaHistoryViewController"},
                                                           {"吸烟史", "AsthmaSmokeHistoryViewController"},
                                                           {"过敏史", "AsthmaAllergiesViewController"},
                                                           {"诱发类型", "AsthmaSeizureTypeViewController"}};
    for (const auto& [section, editor] : editors) {
        SCOPED_TRACE(section);
        // The section is looked up by its title, so the test does not depend on the order in which
        // the screen lists its sections.
        const int index = int(std::find_if(basic->tableArray().begin(), basic->tableArray().end(), [&](const QVariant& v) {
                                  return v.toMap().value("section").toString() == QString::fromUtf8(section);
                              }) - basic->tableArray().begin());
        // The section is scrolled into view first, because the wait below needs the edit button
        // both to exist and to be visible before it can be tapped.
        basic->tableView()->scrollToRow({index, 0}, platform::TableViewScrollPosition::Middle, false);
        QWidget* edit = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            edit = basic->view()->findChild<QWidget*>(QStringLiteral("edit:") + QString::fromUtf8(section));
            return edit && edit->isVisible();
        }));
        test::tap(edit);
        ASSERT_TRUE(waitUntil([&] { return top(nav)->className() == QString::fromLatin1(editor); }));
        // Edit mode is what makes an editor return here after saving instead of moving on to the
        // next set-up step.
        EXPECT_TRUE(top(nav)->property("fromBasicHealthData").toBool());
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(waitUntil([&] { return top(nav) == basic; }));
    }
}

TEST_F(ProfileScreensTest, SelfTestPagesGetTheBridgeOnlyOnPlatformHosts) {
    // Registered when the name is not taken yet. A plain controller is enough, because the test
    // reads just the properties that the opener sets on it.
    if (!platform::ScreenRegistry::shared().contains(QStringLiteral("CommonWebViewController")))
        platform::ScreenRegistry::shared().registerScreen(QStringLiteral("CommonWebViewController"),
                                                          [] { return new platform::ViewController; });
    // The address lies on the sandbox server's own host and already has a query. The list must
    // therefore add its parameter with "&", giving "?id=1&healthplan=0".
    const QString own = server().baseUrl() + QStringLiteral("/ks-api/pages/t?id=1");
    server().script(QStringLiteral("GET /ks-api/disease_self_test/list"),
                    sandbox::Reply::ok(QJsonArray{QJsonObject{{"selfExamInfoId", "1"}, {"examName", "A"}, {"selfExamUrl", own}},
                                                  QJsonObject{{"selfExamInfoId", "2"}, {"examName", "B"},
                                                              {"selfExamUrl", "https://pages.example.org/t"}}}));
    auto* list = new DiseaseSelfTestViewController;
    auto* nav = test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->tableArray().size() == 2; }));
    list->openRow(0);
    ASSERT_TRUE(waitUntil([&] { return top(nav) != list; }));
    EXPECT_EQ(top(nav)->property("webUrl").toString(), own + QStringLiteral("&healthplan=0"));
    EXPECT_TRUE(top(nav)->property("allowsBridge").toBool());
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return top(nav) == list; }));
    list->openRow(1);
    ASSERT_TRUE(waitUntil([&] { return top(nav) != list; }));
    // The page still opens, but because its host is a foreign one it gets no access to the app's
    // bridge.
    EXPECT_FALSE(top(nav)->property("allowsBridge").toBool());
}

// A result is stored once and its outcome is told only once it is known: an answer that is not the
// API's is asked again under the same identifier while the write's time lasts, then the user is told
// in the app's words and the caller hears "not stored"; the next try of the same entry names the
// same result, and a success announces the reward and asks the home to refresh.
TEST_F(ProfileScreensTest, ResultIsStoredOnceAndItsOutcomeToldWhenKnown) {
    // The time allowed for a write is cut to one second so that asking again comes to an end
    // quickly. The setting is shared by all requests, so the end of the test puts it back.
    KQNetWorkApi::setTimeoutIntervalForTesting(1.0);
    int completions = 0;
    QObject observer;
    notify::observe<HomeNeedsRefresh>(&observer, [&] { ++completions; });
    server().script(kResultPost, sandbox::Reply::raw("<html>busy</html>"));
    DiseaseTestResultModel result;
    result.selfExamInfoId = QStringLiteral("3");
    result.examMark = QStringLiteral("20");
    // The entry outlives a single submit and carries the identifier. Passing the same one to the
    // second call is what makes both calls name the same result.
    kqrequest::Entry entry;
    std::vector<bool> outcomes;
    DiseaseSelfTestViewController::submitExamResult(result, entry, [&](bool stored) { outcomes.push_back(stored); });
    // The outcome comes once the whole time for the write has run out, so this wait gets a longer
    // limit than the others.
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }, 10000));
    EXPECT_FALSE(outcomes.front());
    const auto sent = server().received(kResultPost);
    ASSERT_GE(sent.size(), 2u) << "asked again while it was unknown";
    const QString id = sent.front().header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader));
    EXPECT_FALSE(id.isEmpty());
    // The server can recognise a repeated write by this header. A new value on a later attempt
    // would let one result be stored, and rewarded, twice.
    for (const auto& r : sent) EXPECT_EQ(r.header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)), id);
    // As long as the outcome is unknown, neither the refresh of the home screen nor the reward
    // message may appear.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(hudShowedError(KQNetWorkApi::kAnswerLostMessage));
    EXPECT_EQ(platform::MessageBar::current(), nullptr);

    server().script(kResultPost, sandbox::Reply::ok(QJsonObject{{"coin", 2}, {"exp", 10}}));
    DiseaseSelfTestViewController::submitExamResult(result, entry, [&](bool stored) { outcomes.push_back(stored); });
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes.back());
    // The second submit is a separate call, yet its header equals that of the very first request,
    // because the identifier came from the entry.
    EXPECT_EQ(server().received(kResultPost).back().header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)), id);
    EXPECT_EQ(bodies(kResultPost).back(), (QJsonObject{{"selfExamInfoId", "3"}, {"examMark", "20"}}));
    ASSERT_TRUE(waitUntil([] { return platform::MessageBar::current() != nullptr; }));
    // The text is built from the reply: coin 2 and exp 10.
    EXPECT_EQ(platform::MessageBar::current()->subtitle(), QStringLiteral("恭喜您获得2个金币 10经验值"));

    // A refusal without words of its own is told in the app's.
    server().script(kResultPost, sandbox::Reply::raw("{\"result\":\"-3\"}", 200, "application/json"));
    // A fresh entry, so this counts as a new result. The reply is proper JSON with a result code,
    // which makes it a known refusal: the caller hears "not stored", with a different message from
    // the one for a lost answer.
    DiseaseSelfTestViewController::submitExamResult(result, {}, [&](bool stored) { outcomes.push_back(stored); });
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3; }));
    EXPECT_FALSE(outcomes.back());
    EXPECT_TRUE(hudShowedError(DiseaseSelfTestViewController::kSubmitFailedText));
    KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
}

// The lists as their openers make them: the self-tests with pull-to-refresh and load-more, the
// video lists with neither; the search's video list asks for its keyword.
TEST_F(ProfileScreensTest, VideoListsArePlainAndTheSearchListSendsItsKeyword) {
    auto* host = new platform::ViewController();
    auto* nav = test::openInNavigation(host);
    struct Case { DiseaseSelfTestRoute route; bool headerAndFooter; };
    // The route's first value selects the kind of list: the default is the self-tests, 1 the
    // videos and 2 the search's videos, which also carries the keyword.
    const Case cases[] = {{DiseaseSelfTestRoute{}, true},
                          {DiseaseSelfTestRoute{1, QStringLiteral("视频教程")}, false},
                          {DiseaseSelfTestRoute{2, QStringLiteral("视频教程"), QStringLiteral("峰流速")}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.viewType);
        // The route is turned into a screen the way the app does it. The cast gives null if the
        // route leads to another class.
        auto* list = qobject_cast<DiseaseSelfTestViewController*>(route::make(c.route));
        ASSERT_NE(list, nullptr);
        nav->pushViewController(list, false);
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        EXPECT_EQ(list->refreshHeaderView() != nullptr, c.headerAndFooter);
        EXPECT_EQ(list->refreshFooterView() != nullptr, c.headerAndFooter);
        EXPECT_EQ(list->title(), c.route.title);
        nav->popViewControllerAnimated(false);
    }
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("GET /ks-api/search/list")).empty(); }));
    const auto searches = server().received(QStringLiteral("GET /ks-api/search/list"));
    // All three lists were opened, but one search was sent, so the other two do not use the search
    // request.
    ASSERT_EQ(searches.size(), 1u);
    // Chinese text is percent-encoded in an address, so it has to be fully decoded before it can
    // be compared.
    EXPECT_EQ(searches[0].query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded), QStringLiteral("峰流速"));
    EXPECT_EQ(searches[0].query.queryItemValue(QStringLiteral("searchType")), QStringLiteral("16"));
}

} // namespace

namespace {

TEST_F(ProfileScreensTest, ChildrensFormReportsItsTypeAsTheTaskAnswer) {
    // Stays empty until the notification comes, so the wait below can tell "not posted yet" from
    // an action with empty fields.
    std::optional<HealthActionModel> posted;
    QObject observer;
    notify::observe<HealthActionExecuted>(&observer, [&](const HealthActionExecuted& n) { posted = n.action; });
    // Created by class name with the task's action, as a plan task opens it.
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("ChildrenAsthmaTypeViewController"));
    ASSERT_NE(screen, nullptr);
    // The action is handed over as a generic property before the screen opens, since code that
    // creates a screen by name does not know its class.
    screen->setProperty("actionModel", QVariant(QJsonObject{{"actionId", "a-116"}, {"actionType", 116}, {"recoveryPlanStreamFormId", "f1"}}));
    auto* form = static_cast<ChildrenAsthmaTypeViewController*>(screen);
    auto* nav = test::openInNavigation(form);
    form->chooseAnswer(0, false);
    form->chooseAnswer(3, true);
    test::tap(form->doneButton());
    // Saving has two effects, the posted task answer and the result page. They may come in either
    // order, so the wait asks for both.
    ASSERT_TRUE(waitUntil([&] { return posted.has_value() && dynamic_cast<ChildrenAsthmaResultViewController*>(top(nav)); }));
    EXPECT_EQ(posted->actionId, QStringLiteral("a-116"));
    // The same answers as in the adult set-up, "no" to 0 and "yes" to 3, also give "3". The posted
    // action carries that code, while the result page shows the children's wording for it.
    EXPECT_EQ(posted->actionValue, QStringLiteral("3"));
    EXPECT_EQ(static_cast<ChildrenAsthmaResultViewController*>(top(nav))->asthmaType(), QStringLiteral("过敏原诱发哮喘"));
}

// A self-test page's result reaches the server through the bridge of any web page screen.
class BridgePage : public CommonWebViewController {
public:
    using CommonWebViewController::didReceiveBridgeMessage;
};

// Sends messages straight to the page's handler, without loading a page. The two unusable ones
// come first, so a POST caused by either would be on record before the valid one.
TEST_F(ProfileScreensTest, WebPagesPostTheSelfTestResultTheyAreHanded) {
    server().script(kResultPost, sandbox::Reply::ok(QJsonObject{{"coin", 1}}));
    BridgePage page;
    page.didReceiveBridgeMessage(QStringLiteral("otherMessage"), QJsonObject{{"selfExamInfoId", "9"}});
    // The name is right but the content is a text and not an object, so there is no result to read
    // and nothing is posted.
    page.didReceiveBridgeMessage(QStringLiteral("selfTestResult"), QJsonValue(QStringLiteral("not a result")));
    page.didReceiveBridgeMessage(QStringLiteral("selfTestResult"), QJsonObject{{"selfExamInfoId", "4"}, {"examMark", "12"}});
    ASSERT_TRUE(waitUntil([&] { return !server().received(kResultPost).empty(); }));
    // Exactly one POST for three messages, and the fields below show that it came from the third.
    ASSERT_EQ(bodies(kResultPost).size(), 1);
    EXPECT_EQ(bodies(kResultPost).at(0).value("selfExamInfoId").toString(), "4");
    EXPECT_EQ(bodies(kResultPost).at(0).value("examMark").toString(), "12");
}

} // namespace
