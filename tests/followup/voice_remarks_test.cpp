// Voice remarks: the play button's width and length text, the recording overlay (stop, an
// interruption, a dismissal), a recording stored and uploaded as AMR-NB, playback of local and
// server voices, and the progress player's registration and zero-length voices.
#include "photo_fixture.h"

#include "ui/voice/KQVoiceHelper.h"
#include "core/storage/KQCacheHelper.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "platform/services/AudioEngine.h"
#include "platform/services/AudioFile.h"
#include "platform/ui/views/Label.h"
#include "support/FakeRecorder.h"
#include "ui/buttons/BlockButton.h"

#include <cmath>

namespace {

// The expected widths follow 80 + (s - 5) * 11 / 12 with s held between 5 and 125, plus 35 for the
// badge: 65 seconds give 80 + 55 = 135, and 125 or more give 190. The text rounds up to whole
// seconds, so 75.2 becomes 76 and reads 1′16″. Exactly 60 still reads 60″; minutes start above it.
TEST(VoiceButtonLook, WidthAndLengthTextFollowTheLength) {
    struct Case { float seconds; double width; double widthWithBadge; const char* text; };
    const Case cases[] = {
        {0, 80, 115, "0″"},        {3.2f, 80, 115, "4″"},   {4.9f, 80, 115, "5″"},
        {5, 80, 115, "5″"},        {60, 80 + 55.0 * 11 / 12, 80 + 55.0 * 11 / 12 + 35, "60″"},   {65, 135, 170, "1′5″"},
        {75, 80 + 70.0 * 11 / 12, 80 + 70.0 * 11 / 12 + 35, "1′15″"},
        {75.2f, 80 + 70.2 * 11 / 12, 80 + 70.2 * 11 / 12 + 35, "1′16″"},
        {125, 190, 225, "2′5″"},   {200, 190, 225, "3′20″"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(VoiceButton::widthForLength(c.seconds, false), c.width, 1e-3);
        EXPECT_NEAR(VoiceButton::widthForLength(c.seconds, true), c.widthWithBadge, 1e-3);
        EXPECT_EQ(VoiceButton::lengthText(c.seconds), QString::fromUtf8(c.text));
    }
    // A length that is not a number gives the smallest width, so it cannot spread into the layout.
    EXPECT_EQ(VoiceButton::widthForLength(std::nanf(""), false), 80);

    struct Time { qint64 seconds; const char* text; };
    // Seconds are padded to two digits and minutes are not: 83 is 1 * 60 + 23, written 1:23.
    for (const Time& t : {Time{0, "0:00"}, Time{7, "0:07"}, Time{83, "1:23"}, Time{600, "10:00"}})
        EXPECT_EQ(RecordVoiceView::formatTime(t.seconds), QString::fromLatin1(t.text));
}

// A player that plays nothing but tells how often it was asked and ends when told.
struct VoicePlayback {
    int plays = 0;
    class CountingVoicePlayer* last = nullptr;
};
class CountingVoicePlayer : public platform::AudioPlayerEngine {
public:
    explicit CountingVoicePlayer(VoicePlayback& p) : m_p(p) { m_p.last = this; }
    // A new player may be created before the old one is destroyed. last then already points to the
    // new one and must not be cleared, hence the comparison.
    ~CountingVoicePlayer() override { if (m_p.last == this) m_p.last = nullptr; }
    // Empty data is refused without being counted, so a rise in plays proves that real bytes
    // arrived.
    bool play(const QByteArray& data, double) override {
        if (data.isEmpty()) return false;
        ++m_p.plays;
        m_playing = true;
        return true;
    }
    void stop() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }
    // Plays the part of the voice's natural end, which stop() does not report. The flag is cleared
    // first, so that a callback asking isPlaying() already gets false.
    void finish() {
        m_playing = false;
        if (onFinished) onFinished(true);
    }

private:
    VoicePlayback& m_p;
    bool m_playing = false;
};

class VoiceRemarkTest : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        recording.seconds = 2.5;
        // The factory captures this fixture, so TearDown() has to take it out again before the
        // fixture goes away.
        platform::AudioEngines::setPlayerFactory([this] { return std::make_unique<CountingVoicePlayer>(playback); });
        test::showPhoneWindow();
    }
    void TearDown() override {
        platform::AudioEngines::setPlayerFactory({});
        PhotoTest::TearDown();
    }
    // A recording in the object cache, as the overlay leaves one.
    static QString cachedRecording(double seconds) {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        bool stored = false;
        KQCacheHelper::sharedInstance().setObject(platform::audiofile::makeCaf(testsupport::FakeRecorder::tonePcm(int(seconds * 8000))), key, [&] { stored = true; });
        waitUntil([&] { return stored; });
        return key;
    }
    // Collects the bodies put into object storage, in the order in which they arrived.
    QList<QByteArray> storedBodies() {
        QList<QByteArray> out;
        for (const auto& r : server().received())
            if (r.method == QLatin1String("PUT") && r.path.startsWith(QLatin1String("/oss/"))) out << r.body;
        return out;
    }
    testsupport::FakeRecorder recording;   // writes `seconds` of tone when it stops or is interrupted
    VoicePlayback playback;
};

TEST_F(VoiceRemarkTest, TheOverlayHandsOverStoppedAndInterruptedRecordingsOnly) {
    RecordVoiceView overlay;
    QList<RemarkVoiceModel> finished;
    overlay.compeletBlock = [&](const RemarkVoiceModel& m) { finished << m; };

    overlay.show();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.recordVoiceButton()->title(), QStringLiteral("开始录音"));
    overlay.recordAction();
    EXPECT_EQ(overlay.recordState(), 1);
    EXPECT_EQ(overlay.recordVoiceButton()->title(), QStringLiteral("停止录音"));
    // The second tap stops the recording. State 2 lasts until the recording has been handed over;
    // then the overlay goes back to 0 and hides.
    overlay.recordAction();
    EXPECT_EQ(overlay.recordState(), 2);
    KS_TRY_VERIFY(finished.size() == 1);
    EXPECT_NEAR(finished[0].voiceLength, 2.5, 0.01);
    EXPECT_EQ(overlay.recordState(), 0);
    EXPECT_FALSE(overlay.isVisible());
    bool cached = false;
    // voiceFilePath holds a key into the object cache here and not a path on disk, so the cache is
    // what has to be asked.
    KQCacheHelper::sharedInstance().containsObjectForKey(finished[0].voiceFilePath, [&](const QString&, bool c) { cached = c; });
    KS_TRY_VERIFY(cached);

    // A recording cut short by an interruption is kept.
    overlay.show();
    overlay.recordAction();
    ASSERT_NE(recording.last(), nullptr);
    // The recorder reads this value when it stops, so changing it in mid-recording sets the
    // length. 1.5 differs from the earlier 2.5 and shows that the second recording was handed
    // over, not the first again.
    recording.seconds = 1.5;
    recording.last()->stop();   // the engine ends by itself
    KS_TRY_VERIFY(finished.size() == 2);
    EXPECT_NEAR(finished[1].voiceLength, 1.5, 0.01);
    EXPECT_EQ(overlay.recordState(), 0);
    EXPECT_FALSE(overlay.isVisible());

    // A tap on the dimmed area while recording drops the recording.
    overlay.show();
    overlay.recordAction();
    ASSERT_TRUE(test::tap(&overlay));
    EXPECT_EQ(overlay.recordState(), 0);
    // Leaves time for a late handover, which would raise the count above 2.
    runEventLoop(50);
    EXPECT_EQ(finished.size(), 2);
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(VoiceRemarkTest, ARemarkVoiceIsUploadedAsAmrAndPlaysAgainAfterItsEnd) {
    SetSubsequentVisitRemarkCell cell(true);
    RemarkVoiceModel voice;
    voice.voiceFilePath = cachedRecording(2);
    voice.voiceLength = 2;
    cell.setRecordedVoice(voice);
    // Points at the button's own model, so the change made by the upload shows through it later.
    // The key is copied out below because the upload replaces voiceFilePath.
    RemarkVoiceModel* shown = cell.voiceButton()->voiceModel();
    ASSERT_NE(shown, nullptr);
    const QString key = shown->voiceFilePath;

    // Playing the local voice before the upload has finished, twice.
    BlockButton* button = cell.voiceButton()->playButton();
    button->buttonAction(button);
    EXPECT_TRUE(cell.voiceButton()->isAnimating());
    KS_TRY_VERIFY(playback.plays == 1);
    playback.last->finish();
    EXPECT_FALSE(cell.voiceButton()->isAnimating());
    button->buttonAction(button);
    KS_TRY_VERIFY(playback.plays == 2);
    // The third tap comes while the second playback is still running, as finish() was not called
    // for it, so it stops the voice instead of starting it.
    button->buttonAction(button);
    EXPECT_FALSE(cell.voiceButton()->isPlaying()) << "a tap while playing stops";

    KS_TRY_VERIFY(shown->isServerVoice());
    const QList<QByteArray> bodies = storedBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].startsWith("#!AMR\n"));
    // An AMR frame covers 20 ms, so 2 seconds make 100 frames. At 12.2 kbit/s each takes 32 bytes
    // including its header byte, and with the 6 bytes of "#!AMR\n" the file has 3206 bytes.
    EXPECT_EQ(bodies[0].size(), 6 + 100 * 32) << "two seconds are 100 frames of 12.2 kbit/s";
    EXPECT_NE(shown->voiceFilePath, key);

    // The uploaded voice as a server voice: downloaded once (from the objects' own origin, where the
    // platform's address sends it), then played from the cache.
    const size_t getsBefore = [&] {
        size_t n = 0;
        for (const auto& r : server().received()) n += r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/oss/")) && r.objectOrigin;
        return n;
    }();
    VoiceButton remote(QRectF(0, 0, 100, 39));
    remote.setVoiceModel(*shown);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        remote.playButton()->buttonAction(remote.playButton());
        // Two playbacks were counted above, so the rounds bring the total to 3 and 4. Finishing
        // each one matters: otherwise the next tap would stop the voice.
        KS_TRY_VERIFY(playback.plays == 3 + round);
        playback.last->finish();
    }
    size_t gets = 0;
    for (const auto& r : server().received()) gets += r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/oss/")) && r.objectOrigin;
    EXPECT_EQ(gets - getsBefore, 1u);
}

TEST_F(VoiceRemarkTest, ThePlayerRegistersItsVoiceAndMovesNoBarForAZeroLengthVoice) {
    // Scripted before the model is set, because setting a local voice starts the upload and then
    // the registration. The string in the reply becomes the player's recordId().
    server().script(QStringLiteral("UploadVoice"), sandbox::Reply::ok(QJsonValue(QStringLiteral("v-1"))));
    server().script(QStringLiteral("POST /ks-api/file/batch?delete"), sandbox::Reply::ok(QJsonValue()));
    PlayVoiceButton player;
    RemarkVoiceModel local;
    local.voiceFilePath = cachedRecording(1);
    local.voiceLength = 1.6;
    local.inquiryId = QStringLiteral("form-2");
    local.scene = 5;
    player.setVoiceModel(local);
    // This label cuts the fraction off, so 1.6 seconds read 1'', whereas the play button's text
    // rounds up.
    EXPECT_EQ(player.timeLabel()->text(), QStringLiteral("1''"));
    KS_TRY_VERIFY(player.voiceModel()->uploaded);
    EXPECT_EQ(player.recordId(), QStringLiteral("v-1"));
    const auto sent = server().received(QStringLiteral("UploadVoice"));
    ASSERT_EQ(sent.size(), 1u);
    const QJsonObject body = sent[0].json();
    EXPECT_EQ(body.value("id").toString(), QStringLiteral("form-2"));
    // What gets registered is the address left in voiceFilePath by the upload, not the cache key,
    // so the upload has to finish first.
    EXPECT_EQ(body.value("voice").toString(), player.voiceModel()->voiceFilePath);
    EXPECT_NEAR(body.value("voiceLength").toDouble(), 1.6, 1e-6);
    EXPECT_EQ(body.value("scence").toInt(), 5);

    // Deletes by the id from the registration, with the voice's scene sent as "sence"; uploaded is
    // false again once that has gone through.
    player.deleteVoice();
    KS_TRY_VERIFY(!player.voiceModel()->uploaded);
    bool askedToDelete = false;
    for (const auto& r : server().received())
        if (r.path.contains(QLatin1String("file/batch")))
            askedToDelete = r.json() == QJsonObject{{"ids", QJsonArray{"v-1"}}, {"sence", 5}, {"type", 0}};
    EXPECT_TRUE(askedToDelete);

    // A voice without a length: the timer's ticks move nothing.
    PlayVoiceButton silent;
    RemarkVoiceModel empty;
    empty.voiceFilePath = QStringLiteral("http://127.0.0.1:9/none.amr");
    silent.setVoiceModel(empty);
    // Progress is a share of the length, and a length of 0 leaves nothing to divide by. The bar
    // and the time must stay at 0 however often the timer fires.
    for (int i = 0; i < 3; ++i) silent.tick();
    EXPECT_EQ(silent.progressActor(), 0);
    EXPECT_EQ(silent.timeLabel()->text(), QStringLiteral("0''"));

    // With a length the bar reaches the full width at the voice's end.
    PlayVoiceButton timed;
    RemarkVoiceModel twoSeconds = empty;
    twoSeconds.voiceLength = 2;
    timed.setVoiceModel(twoSeconds);
    // After 20 ticks of a 2-second voice the bar must stand at the button's width, neither short
    // of it nor beyond.
    for (int i = 0; i < 20; ++i) timed.tick();
    EXPECT_NEAR(timed.progressActor(), timed.width(), 1e-6);
}

} // namespace
