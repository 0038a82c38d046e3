// The record screens against the sandbox: entry, change and delete of vital signs and daily habits,
// the histories (member, refresh, rows), the menus, and photographs uploaded, listed and deleted.
#include "records_fixture.h"

#include "core/model/Store.h"
#include "healthdata/records/BloodPressAddViewController.h"
#include "healthdata/records/BloodPressureViewController.h"
#include "healthdata/records/BreathingAddViewController.h"
#include "healthdata/records/BreathingViewController.h"
#include "healthdata/records/HealthDailyViewController.h"
#include "healthdata/records/HealthDayAddViewController.h"
#include "healthdata/records/HealthDayViewController.h"
#include "healthdata/records/HeartRateAddViewController.h"
#include "healthdata/records/HeartRateViewController.h"
#include "healthdata/records/ImageHistoryViewController.h"
#include "healthdata/records/MainSignViewController.h"
#include "ui/lists/DrugHistoryCell.h"
#include "healthdata/records/RecordMenuViewController.h"
#include "healthdata/records/UserHealthImageAddViewController.h"
#include "healthdata/records/UserHealthImageViewController.h"
#include "healthdata/records/VitalSignAddViewController.h"
#include "healthdata/records/VitalSignHistoryViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/ActionSheetPickers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The tests drive real screens on a navigation stack and check both what is shown and what the
// sandbox received. A typical path opens a history, which sends a query, then pushes a form whose
// save or delete sends a change; when that succeeds the form leaves and the history loads again.
// Replies arrive through the event loop, so results are waited for rather than read at once.
// Histories show a flattened tree, so a single record gives three rows: year, day and, at index 2,
// the record.
class RecordScreensTest : public RecordsTest {
protected:
    static QString modifyOp() { return QStringLiteral("ModifyUserHealth"); }
    static QString queryOp() { return QStringLiteral("QueryUserHealth"); }
    // Pushes `screen` over `history` in the history's stack.
    static void push(platform::ViewController* over, platform::ViewController* screen) {
        over->navigationController()->pushViewController(screen, false);
    }
};

TEST_F(RecordScreensTest, BloodPressureEntryCompletesSavesOnceAndRefreshesTheHistory) {
    logIn();
    auto* history = new BloodPressureViewController();
    auto* nav = test::openInNavigation(history);
    // lastSent gives an empty object when nothing has been received, so the query must have
    // arrived before its content is compared.
    KS_TRY_VERIFY(sentCount(queryOp()) == 1);
    EXPECT_EQ(lastSent(queryOp()), (QJsonObject{{"scence", "8"}})) << "opened without a member";

    auto* form = new BloodPressAddViewController();
    push(history, form);
    KS_TRY_VERIFY(form->rightBarButton() != nullptr);
    EXPECT_FALSE(form->rightBarButton()->isEnabled());
    form->chooseDate(at(2016, 5, 1, 8, 5));
    form->sbpSelected(120);
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "the diastolic value is missing";
    form->dbpSelected(80);
    EXPECT_TRUE(form->rightBarButton()->isEnabled());

    form->saveAction();
    // No events are processed between the two calls, so the first must mark the form as busy
    // before it returns. Otherwise two records would be sent; the count of one further down checks
    // this.
    form->saveAction();   // a second tap while the save runs
    EXPECT_FALSE(form->rightBarButton()->isEnabled());
    KS_TRY_VERIFY(nav->topViewController() == history);
    EXPECT_EQ(sentCount(modifyOp()), 1u);
    EXPECT_EQ(lastSent(modifyOp()), (QJsonObject{{"scence", "8"}, {"sbp", "120"}, {"dbp", "80"}, {"createTime", "2016-05-01 08:05"}}));
    // The new record appears without any action on the history: year, day and record make three
    // rows once the form has left.
    KS_TRY_VERIFY(history->displayArray().size() == 3);
    const auto* cell = qobject_cast<BloodPressCell*>(history->cellForRow(*history->tableView(), {0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lowLabel()->text(), QStringLiteral("80mmHg"));
    EXPECT_EQ(cell->highLabel()->text(), QStringLiteral("120mmHg"));
    EXPECT_EQ(cell->timeLabel()->text(), QStringLiteral("08:05"));
}

TEST_F(RecordScreensTest, VitalSheetsOfferTheirRangeAndStartAtTheRecord) {
    logIn();
    auto* form = new HeartRateAddViewController();
    UserHealthModel r;
    r.modifyId = QStringLiteral("3");
    r.heartRate = QStringLiteral("135");
    // The slashes do not fit the expected time format, so the form must open without a date
    // instead of failing or showing a wrong one.
    r.createTime = QStringLiteral("2016/05/01");
    form->setUserHealthModel(r);
    test::openInNavigation(form);
    EXPECT_TRUE(form->canDelete());
    EXPECT_FALSE(form->selectDate().isValid()) << "an unreadable time shows the hint";
    EXPECT_EQ(form->cellForRow(*form->tableView(), {0, 0})->detailTextLabel()->text(), QStringLiteral("选择时间"));
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "nothing changed yet";
    // Section 0 holds the time and section 1 the reading; choosing the latter opens number sheet
    // 0.
    form->didSelectRow(*form->tableView(), {1, 0});
    ActionSheetNumberPicker* sheet = form->numberSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->smallNumber(), 0);
    EXPECT_EQ(sheet->bigNumber(), 399);
    // The wheel starts at the stored 135. A new blood pressure form has no reading yet, and its
    // first sheet starts at 110.
    EXPECT_EQ(sheet->selectedNumber(), 135);

    test::resetUi();
    auto* bp2 = new BloodPressAddViewController();
    test::openInNavigation(bp2);
    bp2->didSelectRow(*bp2->tableView(), {1, 0});
    ASSERT_NE(bp2->numberSheet(0), nullptr);
    EXPECT_EQ(bp2->numberSheet(0)->bigNumber(), 199);
    EXPECT_EQ(bp2->numberSheet(0)->selectedNumber(), 110);

    // A reading lies in the past: the date sheet's year wheel ends at this year.
    test::resetUi();
    // The clock is fixed so that the latest allowed moment, and with it the last year on the
    // wheel, can be compared exactly.
    useFixedClock(at(2026, 12, 17, 9, 30));
    auto* bp3 = new BloodPressAddViewController();
    test::openInNavigation(bp3);
    bp3->didSelectRow(*bp3->tableView(), {0, 0});
    ASSERT_NE(ActionSheetDatePicker::current(), nullptr);
    platform::DatePicker* dates = ActionSheetDatePicker::current()->datePicker();
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->maximumDate(), at(2026, 12, 17, 9, 30));
    platform::PickerView* wheels = dates->pickerView();
    const int years = wheels->numberOfRowsInComponent(0);
    ASSERT_GT(years, 0);
    // Row indexes start at zero, so the last year stands at years - 1.
    EXPECT_EQ(wheels->titleForRow(years - 1, 0), QStringLiteral("2026年"));
}

TEST_F(RecordScreensTest, DeleteIsSentAtOnceWithTheDeleteCode) {
    logIn();
    // This seeding call is itself a change request, so the delete later on is the second one
    // counted, not the first.
    ASSERT_TRUE(modify({{"scence", "9"}, {"heartRate", "72"}, {"createTime", "2016-05-01 08:05"}}));
    auto* history = new HeartRateViewController();
    auto* nav = test::openInNavigation(history);
    KS_TRY_VERIFY(history->displayArray().size() == 3);
    const auto* row = qobject_cast<BreathingHistoryCell*>(history->cellForRow(*history->tableView(), {0, 2}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->breathingLabel()->text(), QStringLiteral("72"));
    history->didSelectRow(*history->tableView(), {0, 2});
    KS_TRY_VERIFY(qobject_cast<HeartRateAddViewController*>(nav->topViewController()) != nullptr);
    auto* form = qobject_cast<HeartRateAddViewController*>(nav->topViewController());
    EXPECT_EQ(form->userHealthModel().heartRate, QStringLiteral("72"));
    ASSERT_NE(form->deleteButton(), nullptr);

    // The button itself is tapped, not its handler called, so this also covers the link between
    // the two.
    ASSERT_TRUE(test::tap(form->deleteButton()));
    EXPECT_FALSE(test::currentAlertTexts().shown) << "no question first";
    KS_TRY_VERIFY(nav->topViewController() == history);
    EXPECT_EQ(sentCount(modifyOp()), 2u);
    const QJsonObject sent = lastSent(modifyOp());
    // 15 is the heart rate save code 9 plus 6. The delete carries the id as well as the record's
    // values and time.
    EXPECT_EQ(sent.value("scence").toString(), QStringLiteral("15"));
    EXPECT_FALSE(sent.value("id").toString().isEmpty());
    EXPECT_EQ(sent.value("heartRate").toString(), QStringLiteral("72"));
    EXPECT_EQ(sent.value("createTime").toString(), QStringLiteral("2016-05-01 08:05"));
    // With the last record gone, its day and year rows must go too, leaving no empty headings.
    KS_TRY_VERIFY(history->displayArray().empty());
}

TEST_F(RecordScreensTest, RecordsAddedFromAMembersHistoryBelongToTheMember) {
    logIn();
    auto* history = new HealthDayViewController();
    history->setScence(healthrecords::Sleep);
    // The member is set on the history alone. It must travel from there into the query, into the
    // form opened by addAction, and into the saved request.
    history->setMemberId(QStringLiteral("m-7"));
    auto* nav = test::openInNavigation(history);
    KS_TRY_VERIFY(sentCount(queryOp()) == 1);
    EXPECT_EQ(lastSent(queryOp()), (QJsonObject{{"scence", "12"}, {"userId", "m-7"}}));
    EXPECT_EQ(history->title(), QStringLiteral("睡眠状况"));

    history->addAction();
    KS_TRY_VERIFY(qobject_cast<HealthDayAddViewController*>(nav->topViewController()) != nullptr);
    auto* form = qobject_cast<HealthDayAddViewController*>(nav->topViewController());
    EXPECT_EQ(form->title(), QStringLiteral("添加睡眠状况情况"));
    KS_TRY_VERIFY(form->healthDayDescription() != nullptr);
    test::typeText(form->healthDayDescription(), QStringLiteral("late"));
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "a remark alone is not complete";
    form->didSelectRow(*form->tableView(), {1, 0});
    ASSERT_NE(form->healthDayPicker(), nullptr);
    EXPECT_EQ(form->healthDayPicker()->titleArray, (QStringList{"好", "一般", "差"}));
    // Options count from zero, so 1 picks 一般 from 好, 一般, 差.
    form->healthDayPicker()->chooseOption(1);
    KS_TRY_VERIFY(form->userHealthModel().sleep == QStringLiteral("一般"));
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "no time yet";
    // The time is the last part missing: remark and grade are already set, and only now may the
    // form be saved.
    form->chooseDate(at(2016, 3, 5, 8, 30));
    EXPECT_TRUE(form->rightBarButton()->isEnabled());
    form->saveAction();
    KS_TRY_VERIFY(nav->topViewController() == history);
    EXPECT_EQ(lastSent(modifyOp()), (QJsonObject{{"scence", "12"}, {"sleep", "一般"}, {"sleepRemark", "late"},
                                                  {"createTime", "2016-03-05 08:30"}, {"userId", "m-7"}}));
    // modelArray counts records, while displayArray also counts the year and day rows, which is
    // why one is expected here and not three.
    KS_TRY_VERIFY(history->modelArray().size() == 1);
    // A query without a member reads the account's own records, so an empty list shows that the
    // record went to m-7 alone.
    EXPECT_TRUE(query(12)->isEmpty()) << "not saved for the account itself";

    auto* cell = qobject_cast<DrugHistoryCell*>(history->cellForRow(*history->tableView(), {0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->drugNameLabel()->text(), QStringLiteral("睡眠状况 一般"));
    EXPECT_EQ(cell->perAndNumLabel()->text(), QStringLiteral("late"));
}

// A remark is what the user types: a long word, a number, an address or a mixed line has no place
// to break, and a line break starts a new line. The row shows all of it inside the window.
TEST_F(RecordScreensTest, LongRemarksWrapInsideTheWindow) {
    logIn();
    // The first remark has 102 letters and the second 80 digits without a single space, so
    // wrapping at word ends alone could not keep them inside the window. The short last one is the
    // control for a row of normal height.
    const QStringList remarks = {
        QStringLiteral("Supercalifragilisticexpialidocious").repeated(3),
        QStringLiteral("1234567890").repeated(8),
        QStringLiteral("https://example.org/asthma/diary?entry=2016-03-05&meal=breakfast&note=skipped"),
        QStringLiteral("早餐未吃WheezingAfterColdAirExposure午饭少吃OnlyHalfABowlOfRice晚上咳嗽"),
        QStringLiteral("早餐未吃\n午饭\nlunchskipped"),
        QStringLiteral("早餐未吃"),
    };
    for (int i = 0; i < remarks.size(); ++i)
        ASSERT_TRUE(modify({{"scence", "11"}, {"diet", "差"}, {"dietRemark", remarks[i]},
                            {"createTime", QStringLiteral("2016-03-05 08:%1").arg(10 + i)}}));
    // No scence is set here, and the history still lists the diet records saved above.
    auto* history = new HealthDayViewController();
    test::openInNavigation(history);
    KS_TRY_VERIFY(history->modelArray().size() == remarks.size());
    platform::TableView* table = history->tableView();
    QWidget* win = history->view()->window();
    QStringList seen;
    for (int row = 0; row < int(history->displayArray().size()); ++row) {
        // Year and day rows carry no remark; only nodes of type 2 are records.
        if (history->displayArray()[size_t(row)]->type != 2) continue;
        // A table keeps cells only for rows near the visible part, so each row is scrolled into
        // view and its cell waited for before it is measured.
        table->scrollToRow({0, row}, platform::TableViewScrollPosition::Top, false);
        KS_TRY_VERIFY(qobject_cast<DrugHistoryCell*>(table->cellForRowAtIndexPath({0, row})) != nullptr);
        auto* cell = qobject_cast<DrugHistoryCell*>(table->cellForRowAtIndexPath({0, row}));
        platform::Label* note = cell->perAndNumLabel();
        SCOPED_TRACE(note->text().toStdString());
        seen << note->text();
        // The label's position is relative to its parent, so its corner is mapped to the window
        // first; comparing unmapped values would miss a cell that is itself shifted.
        const QRect onWindow(note->mapTo(win, QPoint(0, 0)), note->size());
        EXPECT_GE(onWindow.left(), 0);
        EXPECT_LE(onWindow.right(), win->width()) << "the note ends inside the window";
        // The label is asked how tall its text would be at its present width. The half pixel
        // allows for that height being fractional while the widget's own height is a whole number.
        const double needed = note->sizeThatFits(QSizeF(note->width(), 0)).height();
        EXPECT_GE(note->height() + 0.5, needed) << "every line of the note is shown";
        const QRect inCell(note->mapTo(cell, QPoint(0, 0)), note->size());
        EXPECT_LE(inCell.bottom(), cell->height()) << "the row grows with the note";
        if (note->text() == QStringLiteral("早餐未吃")) EXPECT_EQ(cell->height(), 70);
        else EXPECT_GT(note->height(), 20) << "more than one line";
    }
    // Both lists are sorted because the history shows the records in its own order; what matters
    // is that every remark appears once and unchanged.
    seen.sort();
    QStringList all = remarks;
    all.sort();
    EXPECT_EQ(seen, all);
}

TEST_F(RecordScreensTest, DailyHabitEditAndDelete) {
    logIn();
    ASSERT_TRUE(modify({{"scence", "11"}, {"diet", "差"}, {"dietRemark", "早餐未吃"}, {"createTime", "2016-03-05 08:30"}}));
    auto* history = new HealthDayViewController();
    auto* nav = test::openInNavigation(history);
    KS_TRY_VERIFY(history->displayArray().size() == 3);
    history->didSelectRow(*history->tableView(), {0, 2});
    auto* form = qobject_cast<HealthDayAddViewController*>(nav->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->rightBarButton()->isEnabled()) << "disabled until the first change";
    // The grade is the one already stored, so the button must react to the act of choosing and not
    // to a difference in the value.
    form->chooseGrade(QStringLiteral("差"));
    EXPECT_TRUE(form->rightBarButton()->isEnabled()) << "any change enables it, even to the same grade";

    form->deleteButtonAction();
    // As with saving, the first call must block the second before any reply arrives. The two
    // requests counted below are the seeded record and one delete.
    form->deleteButtonAction();   // a second tap while the first is on its way sends nothing
    EXPECT_FALSE(test::currentAlertTexts().shown) << "no question first";
    KS_TRY_VERIFY(nav->topViewController() == history);
    EXPECT_EQ(sentCount(modifyOp()), 2u);
    const QJsonObject sent = lastSent(modifyOp());
    // 17 is the diet save code 11 plus 6.
    EXPECT_EQ(sent.value("scence").toString(), QStringLiteral("17"));
    EXPECT_EQ(sent.value("diet").toString(), QStringLiteral("差"));
    EXPECT_EQ(sent.value("dietRemark").toString(), QStringLiteral("早餐未吃"));
    KS_TRY_VERIFY(history->displayArray().empty());
}

TEST_F(RecordScreensTest, MenusOpenEveryEntryAndHistory) {
    // Screens can be looked up by class name as text, so a missing registration would not show
    // when compiling; each name is checked here.
    for (const char* name : {"MainSignViewController", "HealthDailyViewController", "ImageHistoryViewController",
                             "BloodPressureViewController", "HeartRateViewController", "BreathingViewController",
                             "BloodPressAddViewController", "HeartRateAddViewController", "BreathingAddViewController",
                             "HealthDayViewController", "HealthDayAddViewController", "UserHealthImageViewController",
                             "UserHealthImageAddViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QLatin1String(name))) << name;

    // A null property means that the target screen takes no parameter, and value is then not
    // looked at.
    struct Case { RecordMenuViewController* menu; platform::IndexPath row; const char* cls; const char* property; qint64 value; };
    auto* signs = new MainSignViewController();
    auto* daily = new HealthDailyViewController();
    auto* images = new ImageHistoryViewController();
    const std::vector<Case> cases{
        {signs, {0, 0}, "BloodPressAddViewController", nullptr, 0}, {signs, {2, 1}, "BreathingViewController", nullptr, 0},
        {daily, {1, 0}, "HealthDayAddViewController", "scence", 12}, {daily, {2, 1}, "HealthDayViewController", "scence", 13},
        {daily, {3, 1}, "DrugHistoryViewController", nullptr, 0},
        {images, {0, 0}, "UserHealthImageAddViewController", "type", 5}, {images, {0, 1}, "UserHealthImageViewController", "type", 0},
        {images, {3, 1}, "UserHealthImageViewController", "type", 3},
    };
    for (const Case& c : cases) {
        // The screen is only built, not shown, so nothing else takes it over and the loop deletes
        // it after the checks.
        platform::ViewController* s = c.menu->screenForRow(c.row);
        ASSERT_NE(s, nullptr) << c.cls;
        EXPECT_STREQ(s->metaObject()->className(), c.cls);
        if (c.property) {
            EXPECT_EQ(s->property(c.property).toLongLong(), c.value) << c.cls;
        }
        delete s;
    }
    // Reused rows show their own row's picture and accessory.
    logIn();
    test::openInNavigation(daily);
    platform::TableView& table = *daily->tableView();
    for (int section = 0; section < 4; ++section)
        for (int row = 0; row < 2; ++row) {
            // Cells are asked for across all four sections in turn, so text left from a row of the
            // other sort would show up in the comparison.
            platform::TableViewCell* cell = daily->cellForRow(table, {section, row});
            EXPECT_EQ(cell->textLabel()->text().startsWith(QStringLiteral("       查看")), row == 1);
        }
    // These two menus were never put on a navigation stack and are deleted by hand; daily was
    // handed to the navigation and is not.
    delete signs;
    delete images;
}

TEST_F(RecordScreensTest, PhotosUploadRegisterListAndDelete) {
    logIn();
    auto* history = new UserHealthImageViewController();
    // Image type 0 is queried with 15, the sum of 15 and the type, as the next check on the sent
    // request shows.
    history->setType(0);
    auto* nav = test::openInNavigation(history);
    KS_TRY_VERIFY(sentCount(queryOp()) == 1);
    EXPECT_EQ(lastSent(queryOp()), (QJsonObject{{"scence", "15"}}));
    EXPECT_EQ(history->title(), QStringLiteral("化验检验资料"));

    history->addAction();
    auto* form = qobject_cast<UserHealthImageAddViewController*>(nav->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->type(), 5);
    // The time is chosen before the photographs are added, and the first tile must carry it.
    form->chooseDate(at(2016, 5, 4, 10, 20));
    QImage photo(40, 30, QImage::Format_RGB32);
    for (QColor c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
        photo.fill(c);
        form->generateImageViewWithImage(photo);
    }
    // Three photographs and the add tile make four.
    KS_TRY_VERIFY(form->photoViewList().size() == 4);
    EXPECT_EQ(form->photoViewList().last()->model().imageType, 1) << "the add tile stays last";
    EXPECT_EQ(form->photoViewList().first()->model().createTime, QStringLiteral("2016-05-04 10:20"));

    // The first try fails: nothing is registered, every tile can be retried.
    server().script(QStringLiteral("GET /ks-api/aliyun_oss/osstoken"), sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("x")));
    form->finishAction();
    KS_TRY_VERIFY_TIMEOUT(!form->isSending(), 15000);
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(sentCount(QStringLiteral("CreateUserHealthImage")), 0u);
    // The loop ends before index 3, which is the add tile and has no upload.
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(form->photoViewList().at(i)->uploadState(), HealthImageTileView::UploadState::Failed);
        EXPECT_TRUE(form->photoViewList().at(i)->retryBadge()->isVisibleTo(form->photoViewList().at(i)));
    }
    // With the failure lifted, the same finish action sends the same tiles again; the user does
    // not have to pick the photographs anew.
    server().clearScripts();
    form->finishAction();
    KS_TRY_VERIFY_TIMEOUT(nav->topViewController() == history, 15000);
    const QJsonObject sent = lastSent(QStringLiteral("CreateUserHealthImage"));
    EXPECT_EQ(sent.value("type").toInt(), 5);
    EXPECT_EQ(sent.value("createTime").toString(), QStringLiteral("2016-05-04 10:20"));
    ASSERT_EQ(sent.value("images").toArray().size(), 3);
    // What is registered must be the uploaded http or https address, not the name of a local file,
    // which other devices could not open.
    for (const QJsonValue& a : sent.value("images").toArray()) EXPECT_TRUE(healthrecords::isRemoteAddress(a.toString())) << a.toString().toStdString();

    // One record of three photographs.
    KS_TRY_VERIFY(history->displayArray().size() == 3);
    const UserHealthModel record = healthrecords::recordOfNode(history->displayArray()[2].get());
    ASSERT_EQ(record.userHealthImages.size(), 3);
    auto* row = qobject_cast<NmrHistoryCell*>(history->cellForRow(*history->tableView(), {0, 2}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->thumbnails().size(), 3);
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("10:20"));

    // View mode: the record's photos, no add tile; "删除" removes all of them.
    history->didSelectRow(*history->tableView(), {0, 2});
    auto* view = qobject_cast<UserHealthImageAddViewController*>(nav->topViewController());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->canDelete());
    EXPECT_EQ(view->photoViewList().size(), 3);
    for (const auto& t : view->photoViewList()) EXPECT_EQ(t->deleteBadge(), nullptr);
    view->deleteAction();
    // The second call comes while the first delete is under way and must send nothing. All three
    // ids travel in one batch request, so the count stays at one.
    view->deleteAction();
    KS_TRY_VERIFY(nav->topViewController() == history);
    EXPECT_EQ(sentCount(QStringLiteral("POST /ks-api/file/batch")), 1u);
    const QJsonObject removed = lastSent(QStringLiteral("POST /ks-api/file/batch"));
    EXPECT_EQ(removed.value("sence").toInt(), 9);
    EXPECT_EQ(removed.value("type").toInt(), 5);
    EXPECT_EQ(removed.value("ids").toArray().size(), 3);
    KS_TRY_VERIFY(history->displayArray().empty());
}

TEST_F(RecordScreensTest, ImageRowsGroupByUploadAndSizeByPhotoCount) {
    logIn();
    QJsonArray reply;
    // These three rows share a time and form one record. The next row, at 18:00 on the same day,
    // forms a second, and the one with time "bad" is dropped. Year, day and two records give the
    // four rows waited for below.
    for (int i = 0; i < 3; ++i) reply.append(QJsonObject{{"id", 10 + i}, {"originalAddress", "https://img.example/a.jpg"}, {"createTime", "2016-05-04 10:20"}});
    reply.append(QJsonObject{{"id", 20}, {"originalAddress", "http://img.example/b.jpg"}, {"createTime", "2016-05-04 18:00"}});
    reply.append(QJsonObject{{"id", 21}, {"originalAddress", "http://img.example/c.jpg"}, {"createTime", "bad"}});
    server().script(QStringLiteral("QueryUserHealth"), sandbox::Reply::ok(reply));
    auto* history = new UserHealthImageViewController();
    history->setType(2);
    history->setMemberId(QStringLiteral("m-7"));
    test::openInNavigation(history);
    KS_TRY_VERIFY(history->displayArray().size() == 4);
    // Type 2 is sent as 17, that is 15 plus 2, together with the member.
    EXPECT_EQ(lastSent(queryOp()), (QJsonObject{{"scence", "17"}, {"userId", "m-7"}}));
    EXPECT_EQ(healthrecords::recordOfNode(history->displayArray()[2].get()).userHealthImages.size(), 3);
    EXPECT_EQ(healthrecords::recordOfNode(history->displayArray()[3].get()).userHealthImages.size(), 1);
    // The table stores photographs, not grouped records: five rows came in, one was unreadable,
    // and four remain.
    EXPECT_EQ(model::Store::rowCount<UserHealthModel>(), 4) << "the table holds the readable rows of the last reply";

    struct Case { qsizetype photos; double width; double height; };
    // The expected heights fit rows of three photographs plus 20. At width 320 a row takes 70, so
    // 1 or 3 photographs give 90 and 7 need three rows, 230. At width 375 a row takes 80, so 7
    // give 260. A record without photographs still gets the height of one row, 100.
    for (const Case& c : std::vector<Case>{{1, 320, 90}, {3, 320, 90}, {7, 320, 230}, {7, 375, 260}, {0, 375, 100}})
        EXPECT_EQ(UserHealthImageViewController::recordRowHeight(c.photos, c.width), c.height) << c.photos << " " << c.width;
}

} // namespace
