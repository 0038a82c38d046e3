// Roads of the media a patient attaches: a follow-up form's written purpose and photos reach the
// doctor's side, a deleted photo is not sent (and stays in the object storage, as do photos of a form
// the user backs out of: the app removes nothing there); the follow-up history lists the records; a second user of the device does not see
// the first user's cached inquiry.
#include "RoadFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/QRNBaseRequest.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "platform/ui/views/TableView.h"
#include "ui/forms/AssayImageView.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "core/model/KQInquiryDetailModel.h"
#include "support/FakePhotoPicker.h"
#include "support/FakeRecorder.h"
#include "support/HttpClient.h"
#include "ui/buttons/BlockButton.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

class MediaRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        // The microphone records three seconds of tone; the album hands over a small photograph.
        microphone_.seconds = 3;
        album_.answersLater = true;
        album_.pictureOfPick = [](int n) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(200, 80 + 20 * n, 40));
            return image;
        };
    }

    // Removals of stored objects that reached the object storage.
    size_t storageRemovals() {
        size_t n = 0;
        for (const auto& r : server().received())
            if (r.method == QLatin1String("DELETE") && r.path.startsWith(QLatin1String("/oss/"))) ++n;
        return n;
    }
    template <class T> static T* visibleChild() {
        T* found = nullptr;
        for (T* w : topScreen()->view()->findChildren<T*>())
            if (w->isVisible()) found = w;
        return found;
    }
    static SetSubsequentVisitRemarkCell* remarkCell() {
        SetSubsequentVisitRemarkCell* cell = nullptr;
        test::waitUntil([&] { return (cell = visibleChild<SetSubsequentVisitRemarkCell>()) != nullptr; });
        return cell;
    }
    // Adds a photo through the add tile and the album; its tile once it has uploaded.
    static AssayImageView* addPhoto(SetSubsequentVisitRemarkCell* cell) {
        const qsizetype before = cell->remarkImageViewList().size();
        tapAt(cell->remarkImageViewList().last());
        settle();
        if (!tapAlertButton(QStringLiteral("相册"))) return nullptr;
        if (!test::waitUntil([&] { return cell->remarkImageViewList().size() == before + 1; })) return nullptr;
        AssayImageView* tile = cell->remarkImageViewList().at(cell->remarkImageViewList().size() - 2);
        if (!test::waitUntil([&] { return tile->uploadSuccess() && !tile->assayImageModel().image.isEmpty(); })) return nullptr;
        return tile;
    }
    // Doctor 李明's online consultation up to the visit types.
    static bool openVisitTypes() {
        if (!tapTab(QStringLiteral("问医")) || !tapText(QStringLiteral("李明"))) return false;
        if (!waitForScreen(QStringLiteral("DoctorDetailedViewController"))) return false;
        if (!tapText(QStringLiteral("在线咨询")) || !tapText(QStringLiteral("发起问诊(30.0元)"))) return false;
        return waitForScreen(QStringLiteral("SelectVisitTypeViewController"));
    }
    QJsonObject ownForm(const QString& inquiryId) {
        QJsonObject out;
        bool done = false;
        auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("inquiryStreamFormId"), inquiryId}},
                                        KQWebHost::queryInquiryFormDetailUrl(), QString());
        api->setRequestMethod(QRNRequestMethodGet);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { out = d.toObject(); done = true; }, [&](const QJsonValue&) { done = true; });
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return out;
    }

    testsupport::FakeRecorder microphone_;
    testsupport::FakePhotoPicker album_;
};

TEST_F(MediaRoad, AFollowUpFormSendsItsPurposeAndPhotosButNotADeletedPhoto) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(openVisitTypes());
    ASSERT_TRUE(tapText(QStringLiteral("复诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectSubsequentVisitViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("感冒")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SetSubsequentVisitFormViewController"))) << qPrintable(topClass());
    // The purpose section at the end of the form, opened when it is folded.
    scrollToEnd(visibleChild<platform::TableView>());
    if (!test::waitUntil([] { return visibleChild<SetSubsequentVisitRemarkCell>() != nullptr; }, 1000)) {
        ASSERT_TRUE(tapText(QStringLiteral("问诊目的")));
        scrollToEnd(visibleChild<platform::TableView>());
    }
    SetSubsequentVisitRemarkCell* cell = remarkCell();
    ASSERT_NE(cell, nullptr);

    // The purpose is written: the remark offers no recorder.
    EXPECT_EQ(shown(QStringLiteral("语音")), nullptr);
    tapAt(cell->textView()->viewport());
    QTest::keyClicks(cell->textView(), QStringLiteral("cough at night"));
    settle();
    EXPECT_EQ(cell->textView()->text(), QStringLiteral("cough at night"));

    // A photo added and deleted leaves the form (its stored copy stays); a second one goes to the doctor.
    AssayImageView* dropped = addPhoto(cell);
    ASSERT_NE(dropped, nullptr);
    const QString droppedAddress = dropped->assayImageModel().image;
    EXPECT_TRUE(storesObject(droppedAddress));
    tapAt(dropped->deleteButton());
    settle();
    EXPECT_EQ(cell->remarkImageViewList().size(), 1);
    EXPECT_TRUE(storesObject(droppedAddress));
    AssayImageView* kept = addPhoto(cell);
    ASSERT_NE(kept, nullptr);
    const QString keptAddress = kept->assayImageModel().image;

    // Sent from the bar's button once the keyboard and any message have gone, as a user waits for them.
    settle(300);
    ASSERT_TRUE(tapText(QStringLiteral("发送")));
    if (!waitForAlert(3000)) {
        settle(1000);
        ASSERT_TRUE(tapText(QStringLiteral("发送")));
    }
    ASSERT_TRUE(tapAlertButton(QStringLiteral("发送"))) << qPrintable(KQUtils::hudHistory().join(u'|'));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("POST /ks-api/inquiry/form/subsequent")) == 1; }));
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/inquiry/form/subsequent")).back().json();
    const QJsonObject purpose = sent.value(QStringLiteral("purpose")).toObject();
    EXPECT_EQ(purpose.value(QStringLiteral("backup")).toString(), QStringLiteral("cough at night"));
    EXPECT_FALSE(purpose.contains(QStringLiteral("audio")));
    EXPECT_EQ(purpose.value(QStringLiteral("images")).toArray(), QJsonArray{keptAddress});

    // The doctor's side: the form carries the remark's text and picture, and the picture is stored.
    const QJsonObject form = ownForm(sent.value(QStringLiteral("inquiryStreamFormId")).toString());
    const QJsonObject info = form.value(QStringLiteral("additionalInfo")).toObject();
    EXPECT_EQ(info.value(QStringLiteral("word")).toString(), QStringLiteral("cough at night")) << QJsonDocument(form).toJson().constData();
    ASSERT_EQ(info.value(QStringLiteral("picture")).toArray().size(), 1);
    EXPECT_EQ(info.value(QStringLiteral("picture")).toArray().first().toObject().value(QStringLiteral("originalUrl")).toString(), keptAddress);
    backToRoot();
    settle(100);
    EXPECT_TRUE(storesObject(keptAddress));
    EXPECT_TRUE(storesObject(droppedAddress));
    EXPECT_EQ(storageRemovals(), 0u);
    Q_UNUSED(u);
}

TEST_F(MediaRoad, PhotosOfAFormTheUserBacksOutOfStayStored) {
    startSignedInAsDemo();
    // The simple inquiry.
    ASSERT_TRUE(openVisitTypes());
    ASSERT_TRUE(tapText(QStringLiteral("简易问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SimpleInquiryViewController"))) << qPrintable(topClass());
    SetSubsequentVisitRemarkCell* cell = remarkCell();
    ASSERT_NE(cell, nullptr);
    AssayImageView* tile = addPhoto(cell);
    ASSERT_NE(tile, nullptr);
    const QString simplePhoto = tile->assayImageModel().image;
    EXPECT_TRUE(storesObject(simplePhoto));
    ASSERT_TRUE(tapBack());

    // A first-visit page: one symptom, its questions end with the purpose.
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("初诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstVisitViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("咳嗽咳痰")));
    ASSERT_TRUE(tapText(QStringLiteral("进行症状描述(已选1份)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MutipleViewController"))) << qPrintable(topClass());
    scrollToEnd(visibleChild<platform::TableView>());
    SetSubsequentVisitRemarkCell* page = remarkCell();
    ASSERT_NE(page, nullptr);
    AssayImageView* pagePhoto = addPhoto(page);
    ASSERT_NE(pagePhoto, nullptr);
    const QString pageAddress = pagePhoto->assayImageModel().image;
    EXPECT_TRUE(storesObject(pageAddress));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstVisitViewController"))) << qPrintable(topClass());

    // The purpose page after two symptoms' questions.
    ASSERT_TRUE(tapText(QStringLiteral("发热")));
    ASSERT_TRUE(tapText(QStringLiteral("进行症状描述(已选2份)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MutipleViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstVisitRemarkViewController"))) << qPrintable(topClass());
    SetSubsequentVisitRemarkCell* purpose = remarkCell();
    ASSERT_NE(purpose, nullptr);
    AssayImageView* purposePhoto = addPhoto(purpose);
    ASSERT_NE(purposePhoto, nullptr);
    const QString purposeAddress = purposePhoto->assayImageModel().image;
    EXPECT_TRUE(storesObject(purposeAddress));
    ASSERT_TRUE(tapBack());
    settle(100);
    for (const QString& address : {simplePhoto, pageAddress, purposeAddress}) EXPECT_TRUE(storesObject(address)) << qPrintable(address);
    EXPECT_EQ(storageRemovals(), 0u);
}

TEST_F(MediaRoad, TheFollowUpHistoryListsTheRecords) {
    startSignedInAsDemo();
    // The follow-ups doctors started with the demo user, as a link opens their history.
    const QJsonObject description{
        {QStringLiteral("target"), QStringLiteral("FollowupHistoryViewController")},
        {QStringLiteral("propertyList"), QJsonArray{
            QJsonObject{{QStringLiteral("propertyName"), QStringLiteral("serviceType")}, {QStringLiteral("propertyValue"), 2}},
            QJsonObject{{QStringLiteral("propertyName"), QStringLiteral("followupHistoryType")}, {QStringLiteral("propertyValue"), 1}}}}};
    const QString link = QStringLiteral("ksqxnimb://open?scene=dynamicDispatch&action=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(description).toJson(QJsonDocument::Compact))));
    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(link));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FollowupHistoryViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("咨询记录")));
    EXPECT_TRUE(waitForText(QStringLiteral("李明医生对您发起了一次专访")));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("正在进行")) || showsTextContaining(QStringLiteral("已完结")); }));
}

TEST_F(MediaRoad, ASecondUserOfTheDeviceDoesNotSeeTheFirstUsersCachedInquiry) {
    // Somebody else who registered earlier.
    ASSERT_FALSE(server().db().createUser(QStringLiteral("13900000001"), QStringLiteral("second123")).isEmpty());
    startSignedInAsDemo();
    const QString first = KQUtils::currentUserId();
    // The demo user's inquiry as its form screen keeps it on the device.
    auto mine = KQInquiryDetailModel::fromReply(QJsonObject{{QStringLiteral("inquiryStreamFormId"), QStringLiteral("inq-shared")},
                                                             {QStringLiteral("pastSurgical"), QStringLiteral("阑尾")}});
    ASSERT_TRUE(mine && mine->save());

    // The demo user logs out from the profile page.
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(waitForText(QStringLiteral("演示用户")));
    ASSERT_TRUE(tapText(QStringLiteral("userInfoButton")));
    ASSERT_TRUE(tapText(QStringLiteral("退出登录")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(test::waitUntil([] { return KQUtils::currentUserId().isEmpty(); }));
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(QStringLiteral("currentUserId = ?"), {first}), 0)
        << "the demo user's answers stay on the device after logout";

    // The other person signs in on the same device and finds no copy of it.
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(typeInto(QStringLiteral("手机号"), QStringLiteral("13900000001")));
    ASSERT_TRUE(typeInto(QStringLiteral("密码"), QStringLiteral("second123")));
    ASSERT_TRUE(tapText(QStringLiteral("loginButton")));
    ASSERT_TRUE(test::waitUntil([] { return !KQUtils::currentUserId().isEmpty(); }));
    EXPECT_NE(KQUtils::currentUserId(), first);
    EXPECT_FALSE(KQInquiryDetailModel::queryStored(QStringLiteral("inq-shared")));
    EXPECT_EQ(model::Store::rowCount<KQInquiryDetailModel>(), 0);
}

} // namespace
