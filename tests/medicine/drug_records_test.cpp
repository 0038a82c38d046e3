// The health file's medication records: the year > day > record tree, the row texts and heights,
// the list's query, and the record editor's save (member, uploaded picture) and delete.
#include "medicine_fixture.h"

#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "medicine/DrugHistoryAddViewController.h"
#include "ui/lists/DrugHistoryCell.h"
#include "medicine/DrugHistoryViewController.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"

#include <QImage>

namespace {

// Follows medication records from the server's reply to the screens and back into the requests the
// app sends. The tree tests push hand-made reply rows through the drughistory functions, with no
// screen or server involved. The screen tests log in, script an answer on the sandbox, drive a
// view controller, wait until the request has been counted and then compare its body. The last
// test scripts nothing and lets the sandbox store and return the records through the service
// functions.
QJsonObject row(const char* createTime, const char* name, const char* extra = "") {
    QJsonObject o{{"id", 11}, {"medicineName", name}, {"createTime", createTime}, {"frequency", ""}, {"dose", ""},
                  {"medStartTime", ""}, {"medEndTime", ""}};
    if (QByteArray(extra) == "photo") o.insert("medPicOriginalAddress", "http://img.example/p.jpg");
    return o;
}

// The payload depends on the node's type: a level model for a year, a map for a day, otherwise a
// record. Flattening them to names gives one list that shows grouping and display order together.
QStringList texts(const std::vector<std::shared_ptr<ViewNode>>& display) {
    QStringList out;
    for (const auto& n : display) {
        if (n->type == 0) out << n->nodeData.value<LEVEL0_Model>().name;
        else if (n->type == 1) out << n->nodeData.toMap().value("name").toString();
        else out << drughistory::recordOfNode(n.get()).medicineName;
    }
    return out;
}

TEST(DrugHistoryTree, GroupsByYearAndDayInReplyOrder) {
    const QJsonArray reply{row("2023-11-01 08:00", "A"), row("2023-01-01 09:00", "B"), row("2023-11-01 21:00", "C"),
                           row("2022-01-01 10:00", "D"), row("", "no time"), row("2023/11/01 08:00", "bad time"),
                           QJsonValue("not an object")};
    const auto records = drughistory::recordsFromReply(reply);
    // Seven entries go in and four come out: the empty time, the date written with slashes and the
    // entry that is no object are dropped instead of failing the whole reply.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records.first().year, QStringLiteral("2023"));
    // The month and day lose their leading zeros here, 11-01 becoming 11月1日, while the time keeps
    // its own, 08:00.
    EXPECT_EQ(records.first().date, QStringLiteral("11月1日"));
    EXPECT_EQ(records.first().time, QStringLiteral("08:00"));
    // The reply holds the id as the number 11, but the record keeps it as text, and the removal
    // request further down sends it as text as well.
    EXPECT_EQ(records.first().modifyId, QStringLiteral("11"));
    const auto tree = drughistory::buildTree(records);
    // C joins A under 11月1日 although B stands between them in the reply, so a group keeps the
    // place of its first record. 1月1日 occurs under both years, which shows that a day is matched
    // within its year only.
    EXPECT_EQ(texts(ViewNode::flatten(tree)),
              (QStringList{"2023年", "11月1日", "A", "C", "1月1日", "B", "2022年", "1月1日", "D"}));
    for (const auto& n : ViewNode::flatten(tree)) {
        EXPECT_TRUE(n->isExpanded);
        // Years are 0, days 1 and records 2 in both fields; the texts helper above relies on the
        // type to pick the right payload.
        EXPECT_EQ(n->type, n->nodeLevel);
    }
}

TEST(DrugHistoryTree, RowTextsHeightsAndDates) {
    // These milliseconds are 16:00 UTC on 4 March 2017, which is midnight of 5 March in UTC+8, so
    // the expected day depends on the time zone used for the conversion.
    EXPECT_EQ(drughistory::useDateText(QStringLiteral("1488643200000")), QStringLiteral("2017.3.5"));
    for (const char* kept : {"", "0", "-5", "abc"}) EXPECT_EQ(drughistory::useDateText(QString::fromLatin1(kept)), QString::fromLatin1(kept));

    DrugHistoryRecord r;
    struct Case { const char *frequency, *dose, *start, *photo; double height; const char* perAndNum; };
    // The height starts at 50, gains 20 for a dose or frequency line, 20 for a start time and 50
    // for a photo: 50 + 20 + 20 + 50 = 140. With both frequency and dose each is followed by a
    // space, hence the trailing one; a single value stands without it.
    const std::vector<Case> cases{
        {"", "", "", "", 50, ""},
        {"", "2片", "", "", 70, "用药量:2片"},
        {"每日3次", "", "", "", 70, "用药量:每日3次"},
        {"每日3次", "2片", "2017.3.5", "", 90, "用药量:每日3次 2片 "},
        {"每日3次", "2片", "2017.3.5", "http://x/p.jpg", 140, "用药量:每日3次 2片 "},
    };
    for (const Case& c : cases) {
        r.frequency = QString::fromUtf8(c.frequency);
        r.dose = QString::fromUtf8(c.dose);
        r.medStartTime = QString::fromUtf8(c.start);
        r.medPicOriginalAddress = QString::fromUtf8(c.photo);
        EXPECT_EQ(drughistory::recordHeight(r), c.height) << c.frequency << c.dose << c.photo;
        EXPECT_EQ(drughistory::perAndNumText(r), QString::fromUtf8(c.perAndNum));
    }
    r.medStartTime = QStringLiteral("2017.3.5");
    r.medEndTime = QString();
    // An open end keeps the dash and its trailing space, while a start of "0" counts as no start
    // and empties the whole text.
    EXPECT_EQ(drughistory::drugTimeText(r), QStringLiteral("用药时间:2017.3.5 - "));
    r.medStartTime = QStringLiteral("0");
    EXPECT_TRUE(drughistory::drugTimeText(r).isEmpty());
}

class DrugRecordScreensTest : public MedicineTest {};

TEST_F(DrugRecordScreensTest, ListQueriesTheMemberAndRefreshesOnNotice) {
    logIn();
    server().script(QStringLiteral("QueryUserHealth"), sandbox::Reply::ok(QJsonArray{row("2023-11-01 08:00", "A", "photo")}));
    auto* list = new DrugHistoryViewController();
    // The member has to be set before the screen opens, because opening it sends the query whose
    // userId is checked below.
    list->setMemberId(QStringLiteral("m-9"));
    test::openInNavigation(list);
    // One record makes three display rows: its year, its day and the record itself.
    KS_TRY_VERIFY(list->displayArray().size() == 3);
    EXPECT_EQ(lastSent(QStringLiteral("QueryUserHealth")), (QJsonObject{{"scence", "14"}, {"userId", "m-9"}}));
    // Row 2 is the record: 50 plus 50 for the photo, with no dose, frequency or start time to add
    // to it.
    EXPECT_EQ(list->heightForRow(*list->tableView(), {0, 2}), 100);

    notify::post(DrugHistoryChanged{});
    KS_TRY_VERIFY(sentCount(QStringLiteral("QueryUserHealth")) == 2);

    auto* own = new DrugHistoryViewController();
    // Without a member the query leaves userId out altogether. The expected count is 3 because the
    // first list has already sent two.
    test::openInNavigation(own);
    KS_TRY_VERIFY(sentCount(QStringLiteral("QueryUserHealth")) == 3);
    EXPECT_EQ(lastSent(QStringLiteral("QueryUserHealth")), (QJsonObject{{"scence", "14"}}));
}

TEST_F(DrugRecordScreensTest, SaveForAMemberSendsTheUploadedPicture) {
    logIn();
    server().script(QStringLiteral("CreateMedicineInfo"), sandbox::Reply::ok());
    auto* form = new DrugHistoryAddViewController();
    form->setMemberId(QStringLiteral("m-9"));
    test::openInNavigation(form);
    EXPECT_FALSE(form->rightBarButton()->isEnabled());

    // A time and a photo without a name are complete.
    form->chooseTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30), platform::Clock::timeZone()));
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "a time alone is not complete";
    test::typeText(form->perNumTextField(), QStringLiteral("2/day"));
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "the frequency never completes a form";
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    form->generateImageViewWithImage(photo);
    KS_TRY_VERIFY(form->rightBarButton()->isEnabled());
    ASSERT_NE(form->deleteButton(), nullptr);
    EXPECT_TRUE(form->deleteButton()->isVisible()) << "a photo not yet uploaded can be removed";
    // Until the upload the address field holds a local key ending in .jpg; it is remembered here
    // so that the sent body can be searched for it.
    const QString key = form->userHealthModel().medPicOriginalAddress;
    EXPECT_TRUE(key.endsWith(QStringLiteral(".jpg")));
    form->chooseStartDate(QDate(2024, 4, 1));

    form->saveAction();
    // The longer limit leaves room for the picture upload, which has to finish before the record
    // can be sent with its address.
    KS_TRY_VERIFY_TIMEOUT(sentCount(QStringLiteral("CreateMedicineInfo")) == 1, 15000);
    const QJsonObject body = lastSent(QStringLiteral("CreateMedicineInfo"));
    EXPECT_EQ(body.value("userId").toString(), QStringLiteral("m-9")) << "saved for the member";
    EXPECT_EQ(body.value("medName").toString(), QString());
    // A missing name is sent as an empty text, whereas an end date that was not chosen is left out
    // of the body.
    EXPECT_TRUE(body.contains("medName"));
    EXPECT_EQ(body.value("medFrequency").toString(), QStringLiteral("2/day"));
    // The time was built in the clock's zone, which the fixture sets to Asia/Shanghai, so 08:30
    // comes back as 08:30 whatever the zone of the machine.
    EXPECT_EQ(body.value("createTime").toString(), QStringLiteral("2024-05-01 08:30"));
    EXPECT_EQ(body.value("medStartTime").toString(), QStringLiteral("2024-04-01"));
    EXPECT_FALSE(body.contains("medEndTime"));
    EXPECT_EQ(body.value("scence").toInt(), 2);
    const QString image = body.value("image").toString();
    EXPECT_TRUE(image.startsWith(QStringLiteral("http"))) << image.toStdString();
    EXPECT_EQ(body.value("medPicThumbnail").toString(), image) << "the uploaded address, never the local key";
    EXPECT_TRUE(body.value("medPicUrl").toString().startsWith(image));
    // The whole body is searched as text, so the local key cannot slip through in a field not
    // checked by name.
    EXPECT_FALSE(QJsonDocument(body).toJson().contains(key.toUtf8()));
    EXPECT_FALSE(body.value("inquiryId").toString().isEmpty());
}

TEST_F(DrugRecordScreensTest, SaveWithoutPhotoSendsNoPictureAndANewIdEachTime) {
    logIn();
    server().script(QStringLiteral("CreateMedicineInfo"), sandbox::Reply::fail("-400", "bad"));
    auto* form = new DrugHistoryAddViewController();
    test::openInNavigation(form);
    form->chooseTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30), platform::Clock::timeZone()));
    test::typeText(form->drugNametextField(), QStringLiteral("Theophylline"));
    EXPECT_TRUE(form->rightBarButton()->isEnabled());
    form->saveAction();
    KS_TRY_VERIFY(sentCount(QStringLiteral("CreateMedicineInfo")) == 1);
    // The enabled button also marks the end of the first save, so the next saveAction starts a new
    // one instead of overlapping it.
    KS_TRY_VERIFY(form->rightBarButton()->isEnabled()) << "a failed save enables the button again";
    form->saveAction();
    KS_TRY_VERIFY(sentCount(QStringLiteral("CreateMedicineInfo")) == 2);
    const auto sent = server().received(QStringLiteral("CreateMedicineInfo"));
    const QJsonObject body = sent.back().json();
    for (const char* key : {"medPicThumbnail", "medPicUrl", "image", "userId", "medStartTime"}) EXPECT_FALSE(body.contains(key)) << key;
    EXPECT_EQ(body.value("medName").toString(), QStringLiteral("Theophylline"));
    // After a definite refusal the next save gets a fresh id. A save whose answer was lost behaves
    // differently and keeps its id, as the lost-answer tests check.
    EXPECT_NE(sent.front().json().value("inquiryId"), body.value("inquiryId"));
}

TEST_F(DrugRecordScreensTest, DeleteSendsAtOnceAndSaysNothingOnFailure) {
    logIn();
    DrugHistoryRecord r = drughistory::recordsFromReply(QJsonArray{row("2023-11-01 08:00", "A")}).first();
    r.medStartTime = QStringLiteral("2017.3.5");
    int refreshes = 0;
    QObject listener;
    notify::observe<DrugHistoryChanged>(&listener, [&] { ++refreshes; });
    struct Case { bool fails; };
    // The failing pass must come first: the refresh counter is not reset between passes, so it has
    // to read 0 after the failure and 1 after the success.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.fails ? "failing removal" : "removal");
        server().script(QStringLiteral("POST /ks-api/file/batch"),
                        c.fails ? sandbox::Reply::fail("-400", "bad") : sandbox::Reply::ok());
        // Requests of the earlier pass stay counted, so each pass compares with its own starting
        // number.
        const size_t before = sentCount(QStringLiteral("POST /ks-api/file/batch"));
        auto* form = new DrugHistoryAddViewController();
        form->setUserHealthModel(r);
        // The plain controller underneath gives the form something to return to; after a
        // successful removal it is the only one left on the stack.
        auto* nav = test::openInNavigation(new platform::ViewController());   // the record list's place
        nav->pushViewController(form, false);
        ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
        EXPECT_TRUE(form->canDelete());
        EXPECT_FALSE(form->drugNametextField()->isEnabled());
        ASSERT_TRUE(test::tap(QStringLiteral("删除")));
        KS_TRY_VERIFY(sentCount(QStringLiteral("POST /ks-api/file/batch")) == before + 1);
        EXPECT_FALSE(test::currentAlertTexts().shown) << "no question before the removal";
        EXPECT_EQ(lastSent(QStringLiteral("POST /ks-api/file/batch")), (QJsonObject{{"ids", QJsonArray{"11"}}, {"sence", 10}, {"type", 0}}));
        if (c.fails) {
            // A silent failure leaves no event to wait for, so the loop runs for 50 ms to give a
            // wrong message or a wrong return time to show up.
            runEventLoop(50);
            EXPECT_EQ(nav->topViewController(), form) << "a failed removal stays";
            EXPECT_FALSE(hudShowed(QStringLiteral("删除失败"))) << KQUtils::hudHistory().join('|').toStdString();
            EXPECT_FALSE(test::currentAlertTexts().shown);
            EXPECT_EQ(refreshes, 0);
        } else {
            KS_TRY_VERIFY(refreshes == 1);
            KS_TRY_VERIFY(nav->viewControllers().size() == 1);
        }
        EXPECT_EQ(r.medStartTime, QStringLiteral("2017.3.5")) << "the list's record is unchanged";
    }
}

} // namespace

namespace {

TEST_F(DrugRecordScreensTest, SandboxKeepsRecordsPerMember) {
    logIn();
    auto create = [&](const QJsonObject& body) {
        // Both callbacks write to these locals by reference, so the wait has to come before the
        // return. Either outcome sets done, but only success sets ok.
        bool done = false, ok = false;
        medicine::service::createDrugRecord(body, [&] { done = ok = true; }, [&](const QJsonValue&) { done = true; });
        waitUntil([&] { return done; });
        return ok;
    };
    EXPECT_TRUE(create(QJsonObject{{"medName", "A"}, {"createTime", "2024-05-01 08:30"}, {"medStartTime", "2024-04-01"}, {"scence", 2}}));
    EXPECT_TRUE(create(QJsonObject{{"medName", "B"}, {"createTime", "2024-05-02 09:00"}, {"userId", "m-9"}, {"scence", 2}}));
    EXPECT_FALSE(create(QJsonObject{{"medName", ""}, {"createTime", "2024-05-02 09:00"}, {"medPicThumbnail", "ABC.jpg"}}))
        << "a local picture key is refused";
    auto names = [&](const QString& member) {
        std::optional<QList<DrugHistoryRecord>> data;
        medicine::service::queryUserHealth(member, [&](const QList<DrugHistoryRecord>& d) { data = d; }, {});
        waitUntil([&] { return data.has_value(); });
        QStringList out;
        for (const auto& r : *data) out << r.medicineName + QLatin1Char('@') + r.medStartTime;
        return out;
    };
    // The refused record was sent without a userId, so it would appear in this list had it been
    // stored. The start date sent as 2024-04-01 is read back as 2024.4.1.
    EXPECT_EQ(names(QString()), (QStringList{"A@2024.4.1"}));
    EXPECT_EQ(names(QStringLiteral("m-9")), (QStringList{"B@"}));
}

} // namespace
