// Media that a form uploads stay in the object storage however the form ends: a picture, medicine
// photo or voice deleted, replaced, left behind when the form goes or sent with it (also when its
// upload was still running); no removal is sent. The remark cell's voice: opened by its owner,
// refused without a microphone, stored but never sent. A removal touches
// nothing outside the user's own upload folder, and the storage refuses an unsigned removal.
#include "photo_fixture.h"

#include "core/storage/KQCacheHelper.h"
#include "core/upload/KQOssHelper.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "followup/TakeMedicineCell.h"
#include "platform/services/AudioFile.h"
#include "sandbox/Oss.h"
#include "support/FakeRecorder.h"
#include "support/HttpClient.h"
#include "ui/buttons/BlockButton.h"

#include <memory>

namespace {

class MediaWithdrawalTest : public PhotoTest {
protected:
    // True while the object storage holds the object of a public address.
    bool held(const QString& address) {
        const QString key = KQOssHelper::objectKeyOfAddress(address);
        if (key.isEmpty()) return false;
        for (const QString& k : sandbox::oss::listKeys(server().dataDir(), key))
            if (k.endsWith(u'/' + key)) return true;
        return false;
    }
    // Removal requests that reached the object storage.
    size_t removals() {
        size_t n = 0;
        for (const auto& r : server().received())
            if (r.method == QLatin1String("DELETE") && r.path.startsWith(QLatin1String("/oss/"))) ++n;
        return n;
    }
    // Lets whatever the app would send after a tile or row goes reach the server.
    static void settle() { testsupport::runEventLoop(100); }
    static QString cachedRecording(double seconds) {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        bool stored = false;
        KQCacheHelper::sharedInstance().setObject(platform::audiofile::makeCaf(testsupport::FakeRecorder::tonePcm(int(seconds * 8000))), key, [&] { stored = true; });
        waitUntil([&] { return stored; });
        return key;
    }
    static void record(SetSubsequentVisitRemarkCell& cell, double seconds) {
        RemarkVoiceModel voice;
        voice.voiceFilePath = cachedRecording(seconds);
        voice.voiceLength = seconds;
        cell.setRecordedVoice(voice);
    }
};

TEST_F(MediaWithdrawalTest, UploadedPicturesStayStoredHoweverTheirTileEnds) {
    enum class End { DeleteBadge, TileGoes, SentThenGoes, SendFailedThenGoes };
    struct Case { const char* name; End end; };
    const Case cases[] = {
        {"deleted with its badge", End::DeleteBadge},
        {"left behind when the form goes", End::TileGoes},
        {"sent with the form", End::SentThenGoes},
        {"its sending failed, then the form goes", End::SendFailedThenGoes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = std::make_unique<AssayImageView>(localPicture(cachedPicture()), true);
        ASSERT_TRUE(waitUntil([&] { return tile->uploadSuccess(); }));
        const QString address = tile->assayImageModel().image;
        ASSERT_TRUE(held(address));
        bool told = false;
        tile->deleteBlock = [&](AssayImageView*) { told = true; };
        switch (c.end) {
        case End::DeleteBadge: tile->deleteButton()->buttonAction(tile->deleteButton()); break;
        case End::TileGoes: break;
        case End::SentThenGoes: tile->markUploadSent(); break;
        case End::SendFailedThenGoes: tile->markUploadSent(true); tile->markUploadSent(false); break;
        }
        EXPECT_EQ(told, c.end == End::DeleteBadge);
        tile.reset();
        settle();
        EXPECT_TRUE(held(address));
    }
    EXPECT_EQ(removals(), 0u);
    EXPECT_EQ(deletions(), 0u) << "none of these pictures has a server id to delete";
}

// A medicine row's photograph stays stored whether it is replaced, deleted with its row, left
// behind it or sent with the form.
TEST_F(MediaWithdrawalTest, AMedicinePhotoStaysStoredHoweverItsRowEnds) {
    enum class End { Replaced, RowDeleted, RowGoes, Sent };
    struct Case { const char* name; End end; };
    const Case cases[] = {
        {"replaced by another photograph", End::Replaced},
        {"deleted with its row", End::RowDeleted},
        {"left behind when the form goes", End::RowGoes},
        {"sent with the form", End::Sent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_unique<TakeMedicineCell>();
        row->photoChosen(cachedPicture());
        ASSERT_TRUE(waitUntil([&] { return row->uploadSuccess(); }));
        const QString address = row->medicineModel().medPicOriginalAddress;
        ASSERT_TRUE(held(address));
        switch (c.end) {
        case End::Replaced:
            row->photoChosen(cachedPicture(Qt::green));
            ASSERT_TRUE(waitUntil([&] { return row->uploadSuccess(); }));
            EXPECT_NE(row->medicineModel().medPicOriginalAddress, address);
            EXPECT_TRUE(held(row->medicineModel().medPicOriginalAddress)) << "the new photograph stays while the row does";
            break;
        case End::RowDeleted: row->deleteButtonAction(); break;
        case End::RowGoes: break;
        case End::Sent: row->markUploadsSent(); break;
        }
        if (c.end != End::Replaced) row.reset();
        settle();
        EXPECT_TRUE(held(address));
    }
    EXPECT_EQ(removals(), 0u);
}

TEST_F(MediaWithdrawalTest, APictureDeletedWhileUploadingStaysStoredOnceUploaded) {
    auto tile = std::make_unique<AssayImageView>(localPicture(cachedPicture()), true);
    ASSERT_FALSE(tile->uploadSuccess());
    tile->deleteButton()->buttonAction(tile->deleteButton());
    tile.reset();
    ASSERT_TRUE(waitUntil([&] { return storedObjects() == 1u; }));
    settle();
    const QString uid = KQUtils::currentUserId();
    EXPECT_EQ(sandbox::oss::listKeys(server().dataDir(), QStringLiteral("userdata/") + uid + u'/').size(), 1);
    EXPECT_EQ(removals(), 0u);
}

TEST_F(MediaWithdrawalTest, TheRemarkVoiceIsNotSentAndStaysStoredWhenDropped) {
    // No control of the cell opens the recorder; its owner may (without a microphone it says so and
    // stays ready).
    test::showPhoneWindow();
    testsupport::FakeRecorder recorder;
    recorder.input = testsupport::FakeRecorder::Input::NoMicrophone;
    SetSubsequentVisitRemarkCell cell(true);
    cell.setInquiryStreamFormId(QStringLiteral("f-1"));
    for (platform::Button* b : cell.findChildren<platform::Button*>())
        EXPECT_NE(b->currentTitle(), QStringLiteral("语音"));
    cell.showVoiceView();
    ASSERT_NE(cell.recordVoiceView(), nullptr);
    EXPECT_TRUE(cell.recordVoiceView()->isVisible());
    cell.recordVoiceView()->recordAction();
    EXPECT_TRUE(lastError(QStringLiteral("无法录音\n未找到可用的麦克风")));
    EXPECT_EQ(cell.recordVoiceView()->recordState(), 0);
    EXPECT_EQ(cell.recordVoiceView()->recordVoiceButton()->title(), QStringLiteral("开始录音"));

    // With one, a recording replaces the text and is stored, but it is in neither dictionary and the
    // remark cannot be sent while it is shown: the purpose is asked for.
    recorder.input = testsupport::FakeRecorder::Input::Microphone;
    recorder.seconds = 2;
    cell.recordVoiceView()->recordAction();
    cell.recordVoiceView()->recordAction();
    ASSERT_TRUE(waitUntil([&] { return cell.voiceButton()->voiceModel() != nullptr; }));
    EXPECT_FALSE(cell.textView()->isVisibleTo(&cell));
    EXPECT_FALSE(cell.haveInputItem());
    ASSERT_TRUE(waitUntil([&] { return cell.voiceUploaded(); }));
    EXPECT_FALSE(cell.canSend());
    EXPECT_TRUE(lastError(QStringLiteral("咨询目的不能为空，请输入您的咨询目的！")));
    EXPECT_TRUE(cell.generateRemarkParams().isEmpty());
    EXPECT_TRUE(cell.generateConclusionParams().isEmpty());
    const QString first = cell.voiceButton()->voiceModel()->voiceFilePath;
    EXPECT_TRUE(held(first));

    // Deleting it takes it off the remark and leaves it stored; a sent one and one left behind
    // when the cell goes stay stored too.
    cell.deleteVoice();
    EXPECT_TRUE(cell.textView()->isVisibleTo(&cell));
    EXPECT_TRUE(cell.generateRemarkParams().isEmpty());

    auto sent = std::make_unique<SetSubsequentVisitRemarkCell>(true);
    record(*sent, 1.5);
    ASSERT_TRUE(waitUntil([&] { return sent->voiceUploaded(); }));
    const QString kept = sent->voiceButton()->voiceModel()->voiceFilePath;
    sent->markUploadsSent();
    sent.reset();

    auto left = std::make_unique<SetSubsequentVisitRemarkCell>(true);
    record(*left, 1.5);
    ASSERT_TRUE(waitUntil([&] { return left->voiceUploaded(); }));
    const QString dropped = left->voiceButton()->voiceModel()->voiceFilePath;
    left.reset();
    settle();
    EXPECT_TRUE(held(first));
    EXPECT_TRUE(held(dropped));
    EXPECT_TRUE(held(kept));
    EXPECT_EQ(removals(), 0u);
}

TEST_F(MediaWithdrawalTest, OnlyTheUsersOwnUploadsCanBeWithdrawn) {
    const QString uid = KQUtils::currentUserId();
    const QString base = KQOssHelper::imageBaseUrl();
    struct Case { QString address; bool allowed; };
    const Case cases[] = {
        {base + "userdata/" + uid + "/images/20260101/1.jpg", true},
        {base + "userdata/" + uid + "/voices/20260101/2.amr@125w_80p", true},
        {base + "userdata/someone-else/images/20260101/1.jpg", false},
        {base + "userdata/" + uid + "/../someone-else/images/1.jpg", false},
        {base + "userdata/" + uid + "/", false},
        {base + "kslog/ios/" + uid + "/2026-01-01.txt", false},
        {"http://127.0.0.2/oss/x/userdata/" + uid + "/images/1.jpg", false},
        {"d1c7.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(KQOssHelper::sharedInstance().removeUploadedObject(c.address), c.allowed);
    }

    // The storage itself removes nothing for a request without a live signature.
    AssayImageView tile(localPicture(cachedPicture()), true);
    ASSERT_TRUE(waitUntil([&] { return tile.uploadSuccess(); }));
    const QString address = tile.assayImageModel().image;
    testsupport::HttpCall unsigned_("DELETE", address);
    ASSERT_TRUE(unsigned_.wait());
    EXPECT_EQ(unsigned_.status(), 403);
    EXPECT_TRUE(held(address));
    tile.markUploadSent();
}

} // namespace
