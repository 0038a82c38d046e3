// The personal details against the sandbox: rows from the session, one-time sex and age, edits with
// their reward banner, the photo upload end to end, and logout.
#include "account_fixture.h"

#include "account/AccountPickerSheets.h"
#include "account/AvatarCropView.h"
#include "account/MyInfoDetailViewController.h"
#include "core/upload/KQOssHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "sandbox/Oss.h"
#include "support/FakePhotoPicker.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/theme/KQTheme.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the personal details screen against the sandbox server, with a fake photo picker in place
// of the real one. The helpers fill the shared session, push the screen and work its cards and
// pickers, and the tests then compare the row, the session and the last save request. An edit
// shows in its row at once, is sent as a request of its own and enters the session when the server
// accepts it; after a failure the row goes back. Photos take a longer way: source, crop, upload,
// and then the save of the resulting address.
const QString kBaseInfo = QStringLiteral("PUT /ks-api/user/baseinfo");

// Adds the photo picker, the pushed screen and shortcuts for the cards and sheets to the account
// fixture. Some of what the screen uses is shared by the whole process, so set-up and tear-down
// have to bring it back to a known state.
class PersonalDetails : public AccountScreenTest {
protected:
    // The base set-up runs first, so the settings below apply to a prepared environment. The image
    // base address is shared by the process and is emptied so that no earlier test can influence
    // it.
    void SetUp() override {
        AccountScreenTest::SetUp();
        KQOssHelper::setImageBaseUrl(QString());
        picker.answersLater = true;
    }
    // A test may install a photo viewer that refers to its own local variables. It is removed
    // here, because a later tap would otherwise call into a finished test. The base tear-down
    // comes last, after the additions of this class are undone.
    void TearDown() override {
        MyInfoDetailSelectPhotoCell::setPhotoViewer({});
        platform::MessageBar::resetForTests();
        AccountScreenTest::TearDown();
    }
    // Fills the session without the login screen. The fixed mobile number is also the one the
    // tests expect in the mobile row.
    QString logIn(const QJsonObject& profile) {
        const QString uid = server().createUser(QStringLiteral("13922223333"), QStringLiteral("abc123"), profile);
        const auto tokens = server().db().issueTokens(uid);
        NimbUser::sharedInstance().setUserId(uid);
        NimbUser::sharedInstance().setAccessToken(tokens.accessToken);
        NimbUser::sharedInstance().setRefreshToken(tokens.refreshToken);
        return uid;
    }
    // Pushes the screen above a plain root, so that there is something to return to after a
    // logout. The checks use EXPECT because ASSERT cannot be used in a function that returns a
    // value. The short event loop at the end leaves time for the answer to the details query to be
    // handled.
    MyInfoDetailViewController* open(bool showLogout = false) {
        auto* root = new platform::ViewController();
        nav = test::openInNavigation(root);
        screen = new MyInfoDetailViewController();
        screen->setShowLogout(showLogout);
        nav->pushViewController(screen, false);
        EXPECT_TRUE(waitUntil([&] { return screen->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("QueryUserInfo")).empty(); }));
        runEventLoop(50);
        return screen;
    }
    static KQCustomAlertView* card() { return kqtheme::keyWindow()->findChild<KQCustomAlertView*>(); }
    // Button 1 is the confirming one. Waiting until the card is gone lets a caller go on to the
    // picker that the confirmation opens.
    void confirmCard() {
        ASSERT_NE(card(), nullptr);
        card()->buttonAction(card()->buttons()[1]);
        ASSERT_TRUE(waitUntil([&] { return card() == nullptr; }));
    }
    // Picks by the visible text, so a test does not depend on where a list starts. A text that is
    // not in the list gives the row -1.
    void pickText(const QString& text) {
        auto* sheet = account::visibleStringPicker();
        ASSERT_NE(sheet, nullptr);
        sheet->selectRow(int(sheet->rows().indexOf(text)));
        sheet->doneAction();
    }
    // Gives the body of the newest save, or an empty object when there was none. Comparing the
    // whole object with an expected one also proves that no other field was sent along.
    QJsonObject lastSave() {
        const auto sent = server().received(kBaseInfo);
        return sent.empty() ? QJsonObject() : sent.back().json();
    }
    QString value(MyInfoDetailCell* c) { return c->valueLabel()->text(); }
    // Joins title and subtitle with "|", so one comparison covers both. An empty text means that
    // no banner is up.
    QString bannerText() {
        auto* bar = platform::MessageBar::current();
        return bar ? bar->title() + QLatin1Char('|') + bar->subtitle() : QString();
    }

    testsupport::FakePhotoPicker picker;
    platform::NavigationController* nav = nullptr;
    // A QPointer, because leaving the screen, for instance by logging out, may delete it while the
    // test still holds it.
    QPointer<MyInfoDetailViewController> screen;
};

TEST_F(PersonalDetails, RowsShowTheSessionAndFinalValuesOnlyExplain) {
    logIn(QJsonObject{{"realName", QStringLiteral("张三")}, {"sex", QStringLiteral("女")}, {"birthDate", "1990-05-01"},
                      {"height", 160}, {"weight", 50}});
    open();
    EXPECT_EQ(screen->title(), QStringLiteral("个人详情"));
    EXPECT_EQ(value(screen->nameCell()), QStringLiteral("张三"));
    EXPECT_EQ(value(screen->genderCell()), QStringLiteral("女"));
    // The clock is not fixed in this test, so the number changes with the years and only the unit
    // is checked.
    EXPECT_TRUE(value(screen->ageCell()).endsWith(QStringLiteral("岁")));
    EXPECT_EQ(value(screen->heightCell()), QStringLiteral("160cm"));
    EXPECT_EQ(value(screen->weightCell()), QStringLiteral("50kg"));
    EXPECT_EQ(value(screen->modifyMobileCell()), QStringLiteral("13922223333"));
    EXPECT_EQ(screen->logoutCell(), nullptr);   // opened without the logout row
    ASSERT_TRUE(test::tap(screen->genderCell()->cellButton()));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("不能修改性别！"));
    test::tapAlertButton(QStringLiteral("确定"));
    // The age goes through the action itself and the sex above through a tap on its row. Both have
    // to end in the explanation, with no confirmation card and no request.
    screen->ageButton();
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("不能修改年龄！"));
    test::tapAlertButton(QStringLiteral("确定"));
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(server().received(kBaseInfo).empty());
}

TEST_F(PersonalDetails, TheNameIsTypedIntoItsEditScreenAndSaved) {
    logIn(QJsonObject{{"realName", QStringLiteral("张三")}});
    open();
    ASSERT_TRUE(test::tap(screen->nameCell()->cellButton()));
    CommonEditViewController* edit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Assigns and tests in one go: each poll takes the current top screen, and the cast gives
        // null as long as this is still the details screen.
        return (edit = qobject_cast<CommonEditViewController*>(nav->topViewController())) && edit->isVisible();
    }));
    EXPECT_EQ(edit->title(), QStringLiteral("修改姓名"));

    // The field shows the old name inside the window, below the bar, and takes a click and keys.
    auto* field = test::findOnScreen<QLineEdit>(QStringLiteral("editTextField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->isVisible() && field->text() == QStringLiteral("张三"); }));
    // The field's rectangle is converted to window coordinates, since its own position is relative
    // to its parent and could not be compared with the window or the bar.
    const QRect shown(field->mapTo(field->window(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(field->window()->rect().contains(shown));
    EXPECT_GE(shown.top(), platform::NavigationBar::kHeight);
    EXPECT_GE(shown.height(), 20);
    ASSERT_TRUE(test::tap(field));
    // Keys go to the widget that has the focus. Without this wait they could land elsewhere and
    // the test would not show that the tap reached the field.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    // Selects the old name first, so that the typed text replaces it and is not added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Li Si"));
    EXPECT_EQ(field->text(), QStringLiteral("Li Si"));

    ASSERT_TRUE(test::tap(QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return !server().received(kBaseInfo).empty(); }));
    // The whole body is compared: a changed name must not drag the sex, the birth date or other
    // fields into the request.
    EXPECT_EQ(lastSave(), (QJsonObject{{"realName", QStringLiteral("Li Si")}}));
    // The edit screen closes first and the session is polled separately, because the two need not
    // happen in the same step.
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == screen.data(); }));
    ASSERT_TRUE(waitUntil([] { return NimbUser::sharedInstance().realName() == QStringLiteral("Li Si"); }));
    EXPECT_EQ(value(screen->nameCell()), QStringLiteral("Li Si"));
}

TEST_F(PersonalDetails, EditsAreSavedOneFieldAtATimeAndTheRewardIsAnnounced) {
    const QString uid = logIn({});
    open();
    EXPECT_EQ(value(screen->modifyMobileCell()), QStringLiteral("13922223333"));

    // Name: an empty one is refused; a new one is saved alone.
    screen->nameButton();
    auto* edit = qobject_cast<CommonEditViewController*>(nav->topViewController());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return edit->textField() != nullptr; }));
    // Set from code, so the refusal is tested in the save itself and does not depend on what the
    // field lets the user type.
    edit->textField()->setText(QString());
    edit->save();
    ASSERT_TRUE(waitForHud(QStringLiteral("error:姓名不能为空")));
    screen->nameButton();
    ASSERT_TRUE(waitUntil([&] { return (edit = qobject_cast<CommonEditViewController*>(nav->topViewController())) && edit->textField(); }));
    edit->textField()->setText(QStringLiteral("李四"));
    edit->save();
    ASSERT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().realName() == QStringLiteral("李四"); }));
    EXPECT_EQ(lastSave(), (QJsonObject{{"realName", QStringLiteral("李四")}}));

    // Height and weight pickers start at 170 cm and 56 kg without stored values.
    screen->heightButton();
    ASSERT_NE(account::visibleStringPicker(), nullptr);
    // Row 160 stands for 170 cm, so this list begins at 10 cm. The completion form's list begins
    // at 50 cm, and its row numbers cannot be used here.
    EXPECT_EQ(account::visibleStringPicker()->selectedRow(), 160);
    EXPECT_EQ(account::visibleStringPicker()->rows().value(160), QStringLiteral("170cm"));
    pickText(QStringLiteral("175cm"));
    ASSERT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().height() == 175; }));
    EXPECT_EQ(lastSave(), (QJsonObject{{"height", 175}}));
    screen->weightButton();
    // Reads the text of the selected row and so checks the 56 kg without relying on the row
    // number.
    EXPECT_EQ(account::visibleStringPicker()->rows().value(account::visibleStringPicker()->selectedRow()), QStringLiteral("56kg"));
    pickText(QStringLiteral("60kg"));
    ASSERT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().weight() == 60; }));

    // Sex after its confirmation.
    screen->genderButton();
    EXPECT_EQ(card()->messageLabel()->text(),
              QStringLiteral("患者的性别在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。"));
    // The sex picker opens only after this confirmation. The reverse order would let the user
    // choose before being told that the choice is final.
    confirmCard();
    pickText(QStringLiteral("女"));
    ASSERT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().gender() == QStringLiteral("女"); }));

    // The birth date completes the profile: the server's reward is announced.
    useFixedClock(QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    // The clock was fixed just before, so the age is worked out for 1 March 2026. Someone born on
    // 2 March 2000 has a birthday on the next day and is still 25.
    screen->ageButton();
    confirmCard();
    auto* dates = account::visibleDatePicker();
    ASSERT_NE(dates, nullptr);
    dates->setSelectedDate(QDate(2000, 3, 2));
    dates->doneAction();
    // Full years on today's date: 25, not the 26 of the difference of the years.
    EXPECT_EQ(value(screen->ageCell()), QStringLiteral("25岁"));
    // The row above already showed the new age without waiting. The session follows when the
    // server has accepted the date, hence the poll.
    ASSERT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().birthDate() == QStringLiteral("2000-03-02"); }));
    EXPECT_EQ(NimbUser::sharedInstance().age(), 25);
    EXPECT_EQ(lastSave(), (QJsonObject{{"birthDate", "2000-03-02"}}));
    // The banner comes with the answer to the save that fills the last gap in the profile; name,
    // height, weight and sex were saved before.
    ASSERT_TRUE(waitUntil([&] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), QStringLiteral("完善信息奖励|恭喜获得10金币和5经验值"));
    // The account's coins on the server must match the 10 that the banner announced.
    EXPECT_EQ(server().db().user(uid)->value("ksCoin").toInt(), 10);
}

TEST_F(PersonalDetails, RewardTextsAndFailedSavesRestoreTheRow) {
    logIn(QJsonObject{{"height", 160}});
    // The height is also set in the session by hand, as it is the value the picker starts from and
    // the row returns to after a failed save.
    NimbUser::sharedInstance().setHeight(160);
    NimbUser::sharedInstance().setRecoveryPlanStreamFormId(QStringLiteral("form-7"));
    open();
    struct Case { QJsonObject data; QString banner; };
    // A field missing from the answer is left out of the text. Fields that are present but zero
    // still bring up the banner, with nothing after "恭喜获得", and an answer without both fields
    // shows no banner.
    const Case cases[] = {
        {QJsonObject{{"exp", 5}}, QStringLiteral("完善信息奖励|恭喜获得5经验值")},
        {QJsonObject{{"coin", 0}, {"exp", 0}}, QStringLiteral("完善信息奖励|恭喜获得")},
        {QJsonObject{}, QString()},
    };
    for (const Case& c : cases) {
        // Clears the banner and the received requests of the case before, so that the last case,
        // which expects no banner, does not find an old one.
        platform::MessageBar::resetForTests();
        server().clearReceived();
        server().script(kBaseInfo, sandbox::Reply::ok(c.data));
        bool done = false;
        // The flag takes the reported result, so the wait ends only when the save is reported as
        // successful. The reference is valid for that long because the loop body does not end
        // before.
        screen->submitModifyWithUserInfo(QJsonObject{{"weight", 60}}, [&](bool ok) { done = ok; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(bannerText(), c.banner);
        // The form id in the session goes out with the save although the caller passed only the
        // weight.
        EXPECT_EQ(lastSave().value("recoveryPlanStreamFormId").toString(), QStringLiteral("form-7"));
    }

    server().script(kBaseInfo, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("保存失败")));
    screen->heightButton();
    EXPECT_EQ(account::visibleStringPicker()->selectedRow(), 150);   // the stored 160 cm
    pickText(QStringLiteral("180cm"));
    // The new height is visible before the server has answered. This is the value that has to be
    // taken back when the save fails.
    EXPECT_EQ(value(screen->heightCell()), QStringLiteral("180cm"));
    ASSERT_TRUE(waitForHud(QStringLiteral("error:身高修改失败！")));
    // The row returns to the stored 160 cm and the session was never touched. Otherwise the screen
    // would show a height that the server does not have.
    EXPECT_EQ(value(screen->heightCell()), QStringLiteral("160cm"));
    EXPECT_EQ(NimbUser::sharedInstance().height(), 160);
}

TEST_F(PersonalDetails, PhotoIsUploadedAndSaved) {
    logIn({});
    open();
    MyInfoDetailSelectPhotoCell* row = screen->selectPhotoCell();
    // Wider than high and larger than the upload size, so that both the cropping and the scaling
    // leave a visible trace in the result.
    QImage big(1200, 900, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    picker.picture = big;

    // No photo yet: the tap offers the album or the camera.
    ASSERT_TRUE(test::tap(row->imageTapButton()));
    const auto sheet = test::currentAlertTexts();
    EXPECT_TRUE(sheet.actionSheet);
    EXPECT_EQ(sheet.title, QStringLiteral("选择图片源"));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("相册")));
    // The picture is cropped first: a square as wide as the window over the picture.
    AvatarCropView* crop = nullptr;
    // The crop view is looked up in the window and not in the row, because it lies over the whole
    // window. It appears some time after the source is chosen.
    ASSERT_TRUE(waitUntil([&] { return (crop = row->window()->findChild<AvatarCropView*>()) && crop->isVisible(); }));
    EXPECT_EQ(crop->geometry(), row->window()->rect());
    EXPECT_EQ(crop->chooseButton()->text(), QStringLiteral("选取"));
    ASSERT_TRUE(test::tap(crop->chooseButton()));
    // The address enters the session at the end of the chain of upload and save. A longer limit is
    // passed, as several requests and the image work lie in between.
    ASSERT_TRUE(waitUntil([&] { return !NimbUser::sharedInstance().photoUrl().isEmpty(); }, 10000));
    const QString address = NimbUser::sharedInstance().photoUrl();
    EXPECT_EQ(lastSave(), (QJsonObject{{"headUrl", address}}));
    EXPECT_EQ(row->photoUrl(), address);
    ASSERT_NE(row->indicatorView(), nullptr);
    // The spinner must stop on success too, not just after an error.
    EXPECT_FALSE(row->indicatorView()->isAnimating());
    // The stored object is the picture scaled to 640 points wide.
    QString bucket, key;
    // Splits the path of the address into bucket and key to find the file in the sandbox's data
    // directory. The test thus reads the stored picture itself and does not rely on the address
    // alone.
    ASSERT_TRUE(sandbox::oss::splitPath(QUrl(address).path(), &bucket, &key));
    const QImage stored(sandbox::oss::objectFile(server().dataDir(), bucket, key));
    // The square taken from a 1200 by 900 picture measures 900 pixels a side and is then scaled
    // down to 640 by 640.
    EXPECT_EQ(stored.width(), 640);
    EXPECT_EQ(stored.height(), 640) << "the square the user chose";

    // With a photo, a tap shows it instead of offering a new one.
    QString shown;
    MyInfoDetailSelectPhotoCell::setPhotoViewer([&](platform::ImageView*, const QString& a) { shown = a; });
    // The number of times the picker was opened is noted before the tap, so the comparison below
    // proves that looking at the photo opens no picker.
    const int opened = picker.opened();
    ASSERT_TRUE(test::tap(row->imageTapButton()));
    EXPECT_EQ(shown, address);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_EQ(picker.opened(), opened);

    // The rest of the row, its title and its ">" included, offers a new photo.
    QWidget* win = row->window();
    // One point lies over the title and the other 12 pixels from the right edge. Both are away
    // from the photo, whose tap now has a different meaning.
    for (const QPoint& at : {QPoint(30, row->height() / 2), QPoint(row->width() - 12, row->height() / 2)}) {
        const QPoint p = row->mapTo(win, at);
        // Asks the window which widget lies at that point and clicks that one. A child covering
        // the row without passing the click on would be noticed this way.
        QWidget* target = win->childAt(p);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(win, p));
        ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; })) << at.x();
        EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("选择图片源"));
        ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
        // The alert has to be gone before the next point is tried, or the check in the next round
        // would be satisfied by the old one.
        ASSERT_TRUE(waitUntil([] { return !test::currentAlertTexts().shown; }));
    }
    EXPECT_EQ(shown, address) << "the photo itself was not opened again";
}

// The crop takes the square the user moved the picture to; cancelling it sends nothing.
TEST_F(PersonalDetails, ThePhotoUsedIsTheSquareTheUserCropped) {
    // Left half red, right half blue, twice as wide as high.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The painter is a temporary and ends with this statement, so painting is finished before the
    // picture is read or copied.
    QPainter(&picture).fillRect(QRect(200, 0, 200, 200), Qt::blue);
    const auto colourAt = [](const QImage& img, int x, int y) { return img.pixelColor(x, y); };

    QWidget host;
    // In a host 300 wide and 500 high the square is 300 wide and sits in the middle, (500 - 300) /
    // 2 = 100 from the top. The picture's 200 pixels of height are stretched to 300, which gives
    // the scale 1.5.
    host.resize(300, 500);
    // Collects every call of the callback, so a second call for the same crop would show up in the
    // size.
    std::vector<std::optional<QImage>> results;
    AvatarCropView* crop = AvatarCropView::present(picture, &host, [&](std::optional<QImage> r) { results.push_back(r); });
    EXPECT_EQ(crop->cropSquare(), QRectF(0, 100, 300, 300));
    EXPECT_DOUBLE_EQ(crop->scale(), 1.5) << "the picture's height fills the square";
    crop->dragBy(QPointF(-1000, 50));   // as far left as it goes: the right end shows; no vertical room
    // At scale 1.5 the picture is 600 by 300 points. It may move left by 600 - 300 = 300 at most,
    // or a gap would open at the right; its height equals the square's, so the downward drag by 50
    // is dropped.
    EXPECT_EQ(crop->origin(), QPointF(-300, 0));
    crop->choose();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].has_value());
    // The 300 point square covers 300 / 1.5 = 200 picture pixels, and the origin of -300 means it
    // starts at pixel 200. That is exactly the blue half, in the picture's own resolution.
    EXPECT_EQ(results[0]->size(), QSize(200, 200));
    EXPECT_EQ(colourAt(*results[0], 100, 100), QColor(Qt::blue));

    // Centred, the square holds both halves; zoomed in twice it holds the middle quarter.
    const QImage middle = AvatarCropView::cropped(picture, 1.5, QPointF(-150, 0), 300);
    // An origin of -150 starts the cut at pixel 150 / 1.5 = 100, so it runs from 100 to 300. Its
    // pixel 10 is then 110 in the picture, in the red half, and its pixel 190 is 290, in the blue
    // one.
    EXPECT_EQ(middle.size(), QSize(200, 200));
    EXPECT_EQ(colourAt(middle, 10, 100), QColor(Qt::red));
    EXPECT_EQ(colourAt(middle, 190, 100), QColor(Qt::blue));
    // At scale 3 the square covers 300 / 3 = 100 pixels, starting at 450 / 3 = 150 across and 150
    // / 3 = 50 down.
    EXPECT_EQ(AvatarCropView::cropped(picture, 3, QPointF(-450, -150), 300).size(), QSize(100, 100));

    // Cancelled in the profile: no upload, no save.
    logIn({});
    open();
    MyInfoDetailSelectPhotoCell* row = screen->selectPhotoCell();
    picker.picture = picture;
    ASSERT_TRUE(test::tap(row->imageTapButton()));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("相册")));
    AvatarCropView* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = row->window()->findChild<AvatarCropView*>()) && sheet->isVisible(); }));
    ASSERT_TRUE(test::tap(sheet->cancelButton()));
    // Something that must not happen cannot be waited for, so the event loop runs for a short
    // while to give a wrongly started upload the chance to show itself.
    testsupport::runEventLoop(50);
    // The upload begins by asking for a token. No such request means that it was not even started.
    EXPECT_TRUE(server().received(QStringLiteral("GET /ks-api/aliyun_oss/osstoken")).empty());
    EXPECT_TRUE(server().received(kBaseInfo).empty());
    EXPECT_TRUE(row->photoUrl().isEmpty());
}

TEST_F(PersonalDetails, FailedUploadsAndVideosChangeNothing) {
    logIn({});
    open();
    MyInfoDetailSelectPhotoCell* row = screen->selectPhotoCell();
    QImage small(200, 200, QImage::Format_RGB32);
    small.fill(Qt::red);

    // Hands the result straight to the row, since the media type is what decides here. The image
    // passed along with the movie type must not be used.
    row->imagePickerDidFinishPickingMedia(QStringLiteral("public.movie"), small);
    EXPECT_TRUE(hudSaid(QStringLiteral("error:不能选择视频！")));

    // Without a token the upload ends before anything is stored, so no address may reach the row,
    // the session or a save request.
    server().script(QStringLiteral("GET /ks-api/aliyun_oss/osstoken"), sandbox::Reply::fail(QStringLiteral("-500"), QString()));
    row->imagePickerDidFinishPickingMedia(QStringLiteral("public.image"), small);
    ASSERT_TRUE(waitForHud(QStringLiteral("error:图片修改失败")));
    EXPECT_TRUE(row->photoUrl().isEmpty());
    EXPECT_FALSE(row->indicatorView()->isAnimating());
    auto* spinner = row->indicatorView();
    row->imagePickerDidFinishPickingMedia(QStringLiteral("public.image"), small);
    // The first error message is still in the history, so the wait counts two of them. Looking for
    // the text alone would succeed before the second attempt had ended.
    ASSERT_TRUE(waitUntil([&] { return KQUtils::hudHistory().count(QStringLiteral("error:图片修改失败")) == 2; }));
    EXPECT_EQ(row->indicatorView(), spinner);   // one spinner, reused
    EXPECT_TRUE(server().received(kBaseInfo).empty());
    EXPECT_TRUE(NimbUser::sharedInstance().photoUrl().isEmpty());
}

TEST_F(PersonalDetails, LogoutAsksThenEndsTheSessionAndOffersTheLogin) {
    logIn({});
    open(true);
    ASSERT_NE(screen->logoutCell(), nullptr);
    EXPECT_EQ(screen->logoutCell()->centerNameLabel()->text(), QStringLiteral("退出登录"));
    ASSERT_TRUE(test::tap(screen->logoutCell()->cellButton()));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("是否确定退出该账号"));
    test::tapAlertButton(QStringLiteral("取消"));
    // Cancelling has to leave the user logged in. The question by itself ends nothing.
    EXPECT_FALSE(KQUtils::currentUserId().isEmpty());

    server().script(QStringLiteral("Logout"), sandbox::Reply::fail(QStringLiteral("-500"), QString()));
    screen->logoutButton();
    test::tapAlertButton(QStringLiteral("确定"));
    // Checked right after the tap, before the request is waited for: the local session ends at
    // once and does not depend on the server's answer.
    EXPECT_TRUE(KQUtils::currentUserId().isEmpty());   // even though "Logout" fails
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("Logout")).empty(); }));
    // First the details screen leaves the stack, then the login is presented over what remains.
    // Both are polled because they come after the tap has returned.
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen.data(); }));
    ASSERT_TRUE(waitUntil([&] { return nav->presentedViewController() != nullptr; }));
    auto* shown = qobject_cast<platform::NavigationController*>(nav->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rootViewController()->className(), QStringLiteral("LoginViewController"));
}

// A user who signs in elsewhere before the login is offered keeps the new session: the offer is dropped.
TEST_F(PersonalDetails, ASignInBeforeTheOfferedLoginKeepsTheNewSession) {
    const QString uid = logIn({});
    open(true);
    screen->logoutButton();
    test::tapAlertButton(QStringLiteral("确定"));
    // The logout has to be complete at this point, so that the sign-in below really is a new
    // session and not the old one carried on.
    ASSERT_TRUE(KQUtils::currentUserId().isEmpty());
    const auto tokens = server().db().issueTokens(uid);
    // Stands for a sign-in from another place while the login offer is still pending. The user id
    // is what the last check reads back.
    NimbUser::sharedInstance().setUserId(uid);
    NimbUser::sharedInstance().setAccessToken(tokens.accessToken);
    // A fixed time is needed, because there is no event to wait for when the offer is dropped. If
    // the delay of the offer grows, this time has to grow with it, or the test would pass without
    // showing anything.
    runEventLoop(800);   // past the moment the login would have been offered
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(KQUtils::currentUserId(), uid);
}

} // namespace
