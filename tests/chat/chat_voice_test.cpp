// Voice clips: AMR conversion both ways, the container readers, the recorder's level and length,
// and the download of received clips into the object cache.
#include "support/AppFixture.h"
#include "support/FakeRecorder.h"
#include "support/SessionFixture.h"

#include "ui/voice/AmrConverter.h"
#include "ui/voice/KQVoiceHelper.h"
#include "ui/voice/RecordAudio.h"
#include "chat/voice/VoiceRecordDisplayView.h"
#include "ui/voice/VoiceRecorder.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/KQCacheHelper.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AudioEngine.h"
#include "platform/services/AudioFile.h"
#include "platform/services/LazyModule.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtMath>
#include <cmath>

namespace {

// n samples of a 440 Hz tone.
QByteArray tone(int samples) { return testsupport::FakeRecorder::tonePcm(samples); }

// Uses whole blocks of 160 samples, so no sample is dropped and the result is 6 header bytes plus
// 32 bytes for each frame.
QByteArray amrOfFrames(int frames) { return AmrConverter::encodePcmToAmr(tone(frames * 160)); }

// Neither reader checks bounds, so assert the size of the data before reading from it.
quint32 le32(const QByteArray& d, int at) { return qFromLittleEndian<quint32>(d.constData() + at); }
quint16 le16(const QByteArray& d, int at) { return qFromLittleEndian<quint16>(d.constData() + at); }

// A 3GP-like file: an "ftyp" box, then one box whose payload is the given frames.
QByteArray threeGp(const QByteArray& frames) {
    // The first box takes 24 bytes (4 size, 8 type and brand, 12 zeros), so the second box starts
    // at offset 24 and its payload at 32. The malformed cases patch bytes by these offsets.
    QByteArray out;
    char b[4];
    qToBigEndian<quint32>(24, b);
    out.append(b, 4).append("ftyp3gp4", 8).append(QByteArray(12, '\0'));
    // A box size counts its own 8 header bytes and is big-endian: four frames of 32 bytes give 128
    // + 8 = 136.
    qToBigEndian<quint32>(quint32(frames.size() + 8), b);
    out.append(b, 4).append("mdat", 4).append(frames);
    return out;
}

} // namespace

TEST(AmrConversion, EncodesWholeBlocksOfACafRecordingAt122) {
    const QByteArray caf = platform::audiofile::makeCaf(tone(1000));
    const QByteArray amr = AmrConverter::encodeCafToAmr(caf);
    // 1,000 samples: six whole blocks of 160, the last 40 samples dropped.
    ASSERT_EQ(amr.size(), 6 + 6 * 32);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    for (int f = 0; f < 6; ++f) EXPECT_EQ(uchar(amr[6 + f * 32]), 0x3C) << "frame " << f;   // mode 7, quality bit
    // One sample short of a block still gives the bare file header, not an empty result. Empty
    // output is kept for input that cannot be read as CAF.
    EXPECT_EQ(AmrConverter::encodeCafToAmr(platform::audiofile::makeCaf(tone(159))), QByteArray("#!AMR\n"));
}

// Each frame becomes 160 samples of two bytes, so ten frames give 3200 bytes behind a 48-byte
// header. The size is asserted first because the field reads below rely on it.
TEST(AmrConversion, DecodesFramesToAWavOf320BytesEach) {
    const QByteArray wav = AmrConverter::decodeAmrToWav(amrOfFrames(10));
    ASSERT_EQ(wav.size(), 48 + 3200);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 3200 + 48 - 8 = 3240.
    EXPECT_EQ(le32(wav, 4), 3200u + 40);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    // The format chunk is 20 bytes long, not the common 16, which puts "data" at 12 + 8 + 20 = 40
    // and the samples at 48.
    EXPECT_EQ(le32(wav, 16), 20u);
    EXPECT_EQ(le16(wav, 20), 1);        // PCM
    EXPECT_EQ(le16(wav, 22), 1);        // mono
    EXPECT_EQ(le32(wav, 24), 8000u);
    // Byte rate is 8000 samples times 2 bytes for one channel.
    EXPECT_EQ(le32(wav, 28), 16000u);
    EXPECT_EQ(le16(wav, 32), 2);
    EXPECT_EQ(le16(wav, 34), 16);
    EXPECT_EQ(wav.mid(40, 4), "data");
    EXPECT_EQ(le32(wav, 44), 3200u);
    // The player's reader takes it, and it lasts 10 × 20 ms.
    EXPECT_DOUBLE_EQ(RecordAudio::getAudioTime(wav), 0.2);
    // The tone survives the round trip: the decoded samples are not silence.
    const auto pcm = platform::audiofile::readWav(wav);
    ASSERT_TRUE(pcm);
    double energy = 0;
    // Sums the absolute values of the 16-bit samples. The codec is lossy, so the test asks for a
    // mean level above 500 instead of comparing samples with the original tone.
    for (int i = 0; i < pcm->samples.size() / 2; ++i) energy += std::abs(qFromLittleEndian<qint16>(pcm->samples.constData() + 2 * i));
    EXPECT_GT(energy / (pcm->samples.size() / 2), 500);
}

TEST(AmrConversion, ThreeGpHoldingAmrFramesDecodesLikeAnAmrFile) {
    const QByteArray amr = amrOfFrames(4);
    // mid(6) strips the "#!AMR\n" header, because the container carries bare frames.
    EXPECT_EQ(AmrConverter::decodeAmrToWav(threeGp(amr.mid(6))), AmrConverter::decodeAmrToWav(amr));
}

// Separates damage that must give an empty result from damage the converters read past. Most
// inputs are a valid clip with one spot changed, so a failing row points at a single check.
TEST(AmrConversion, MalformedInputGivesNothing) {
    const QByteArray amr = amrOfFrames(3);
    QByteArray mixedModes = amr;
    // Offset 38 is the header byte of the second frame. The clip still decodes to three frames of
    // 320 bytes, so a different mode there neither ends the reading nor shifts the frames after
    // it.
    mixedModes[6 + 32] = char(0x7C);   // a later frame names mode 15 (no data)
    QByteArray hugeBox = threeGp(amr.mid(6));
    // Byte 24 is the top byte of the second box's size, turning 104 into 0x7F000068. The decoder
    // is expected to use the bytes that are there.
    hugeBox[24] = char(0x7F);          // the frames' box claims far more than the file holds
    QByteArray badFtyp = threeGp(amr.mid(6));
    // The same change to the first box has to be refused, since the box with the frames can no
    // longer be found behind it.
    badFtyp[0] = char(0x7F);           // the "ftyp" box runs past the end
    const struct {
        const char* name;
        QByteArray input;
        bool decodes;
        qsizetype wavSize;
    } cases[] = {
        {"empty", QByteArray(), false, 0},
        {"header only", QByteArray("#!AMR\n"), false, 0},
        {"partial frame", amr.left(6 + 31), false, 0},
        {"no header", amr.mid(6), false, 0},
        {"unknown mode", QByteArray("#!AMR\n") + QByteArray(40, char(0x44)), false, 0},
        {"short 3gp", threeGp(QByteArray(10, 'x')).left(40), false, 0},
        {"3gp box past end", badFtyp, false, 0},
        {"trailing partial frame", amr + amr.mid(6, 10), true, 48 + 3 * 320},
        {"frame with another mode", mixedModes, true, 48 + 3 * 320},
        {"frames box larger than file", hugeBox, true, 48 + 3 * 320},
    };
    for (const auto& c : cases) {
        const QByteArray wav = AmrConverter::decodeAmrToWav(c.input);
        EXPECT_EQ(!wav.isEmpty(), c.decodes) << c.name;
        if (c.decodes) {
            EXPECT_EQ(wav.size(), c.wavSize) << c.name;
        }
    }

    // 640 samples make exactly four blocks, hence the 6 + 4 * 32 bytes expected where the file is
    // still accepted.
    const QByteArray caf = platform::audiofile::makeCaf(tone(640));
    QByteArray reordered = caf;   // "free" before "desc"
    // The CAF file header takes 8 bytes and the "desc" chunk 12 + 32 = 44, so the next chunk
    // starts at 52. Only the two type names are swapped; sizes and contents stay where they were.
    reordered.replace(8, 4, "free");
    reordered.replace(8 + 44, 4, "desc");
    QByteArray zeroFree = caf;
    // A chunk is a 4-byte type and an 8-byte big-endian size, so offset 63 holds the lowest byte
    // of the "free" chunk's size.
    zeroFree[8 + 44 + 11] = 0;    // the "free" chunk's size is 0
    QByteArray longData = caf;    // the data chunk claims more than the file holds
    // The data chunk starts at 68 and its size at 72. Setting the top byte makes the size huge but
    // still positive, and the samples present are encoded as usual.
    longData[8 + 44 + 16 + 4] = char(0x40);
    const struct {
        const char* name;
        QByteArray input;
        qsizetype amrSize;
    } cafCases[] = {
        {"empty", QByteArray(), 0},
        {"wav", AmrConverter::decodeAmrToWav(amr), 0},
        {"chunks out of order", reordered, 0},
        {"zero-sized chunk", zeroFree, 0},
        {"truncated header", caf.left(30), 0},
        {"data size past end", longData, 6 + 4 * 32},
    };
    for (const auto& c : cafCases) EXPECT_EQ(AmrConverter::encodeCafToAmr(c.input).size(), c.amrSize) << c.name;
}

TEST(AudioFiles, DurationOfRecordedAndDecodedClips) {
    // Both clips run at 8000 samples a second: 15200 / 8000 = 1.9 and 4000 / 8000 = 0.5.
    EXPECT_DOUBLE_EQ(RecordAudio::getAudioTime(platform::audiofile::makeCaf(tone(15200))), 1.9);
    EXPECT_DOUBLE_EQ(RecordAudio::getAudioTime(platform::audiofile::makeWav(tone(4000))), 0.5);
    EXPECT_EQ(RecordAudio::getAudioTime(QByteArray("caff")), 0);
    // The format chunk claims 0x7FFFFFFF bytes and the data ends right there, so the reader has to
    // stop at the end of the input and report 0.
    EXPECT_EQ(RecordAudio::getAudioTime(QByteArray("RIFF....WAVEfmt \xff\xff\xff\x7f")), 0);
    EXPECT_TRUE(RecordAudio::decodeAmr(QByteArray()).isEmpty());
}

TEST(AudioFiles, TheAudioModuleLoadsOnDemand) {
    EXPECT_NE(platform::LazyModule::resolve(platform::kAudioModule, "kestova_audio_recorder"), nullptr);
    EXPECT_NE(platform::LazyModule::resolve(platform::kAudioModule, "kestova_audio_player"), nullptr);
}

// ---- the recorder ----------------------------------------------------------------------------

namespace {

// Records `seconds` of tone at the level `power` (dB) when stopped; ends on a later loop turn.
class VoiceRecorderTest : public AppTest {
protected:
    // Lives for one whole test, so its start count runs on across several recorders, and a test
    // can change the input or the length between recordings.
    testsupport::FakeRecorder recording;
};

} // namespace

TEST(VoiceLevel, PowerMapsOntoZeroToOne) {
    // The level is (dB + 45) / 45, held between 0 and 1: -22.5 gives 22.5 / 45 = 0.5, and -60 is
    // raised to 0.
    const struct { double db, level; } cases[] = {{-60, 0}, {-45, 0}, {-22.5, 0.5}, {0, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VoiceRecorder::levelForPower(c.db), c.level) << c.db;
    // The overlay's meter picture: the tenths of the level, at least the first.
    const struct { double level; const char* image; } pictures[] = {
        {0, "recordingPower1"}, {0.05, "recordingPower1"}, {0.55, "recordingPower5"}, {0.99, "recordingPower9"}, {1.0, "recordingPower10"},
    };
    // Tenths are cut off, not rounded: 0.55 gives picture 5 and 0.99 gives 9, so picture 10 needs
    // the full level.
    for (const auto& p : pictures) EXPECT_EQ(VoiceRecordDisplayView::levelImageName(p.level), QString::fromLatin1(p.image)) << p.level;
}

// Fractions are dropped: 1.9 s is delivered as 1, and 0.9 s as 0, so a clip under a second still
// reaches the callback, with length 0.
TEST_F(VoiceRecorderTest, LengthIsTheFilesDurationInWholeSeconds) {
    for (double seconds : {1.9, 0.9}) {
        recording.seconds = seconds;
        int calls = 0;
        double length = -1;
        QString path;
        bool fileWhileDelivered = false;
        VoiceRecorder recorder([&](const QString& p, VoiceRecorder*, double l) {
            ++calls;
            path = p;
            length = l;
            // The file has to be looked for inside the callback, as it is gone once the callback
            // has returned. A receiver that needs the sound must read it here.
            fileWhileDelivered = QFile::exists(p);
        });
        std::vector<std::pair<double, double>> levels;
        recorder.setChangedBlock([&](double level, double elapsed) { levels.emplace_back(level, elapsed); });
        recorder.startRecordVoice();
        ASSERT_TRUE(recorder.isRecording());
        recorder.startRecordVoice();   // already recording: nothing new
        // The count carries over from the first pass, so 1 and then 2 show that the second start
        // call in each pass began nothing.
        EXPECT_EQ(recording.started, seconds == 1.9 ? 1 : 2);
        // Waiting for two ticks before stopping makes sure the first entry is a real tick and not
        // the level 0 sent at the end.
        ASSERT_TRUE(waitUntil([&] { return levels.size() >= 2; }));
        recorder.stopRecordVoice();
        // Stopping does not deliver the clip at once; the callback comes on a later turn of the
        // event loop.
        ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
        EXPECT_EQ(length, std::floor(seconds));
        EXPECT_TRUE(path.startsWith(QDir(platform::paths::caches()).filePath("audioFile")));
        EXPECT_TRUE(path.endsWith(".caf"));
        EXPECT_TRUE(fileWhileDelivered);
        EXPECT_FALSE(QFile::exists(path)) << "the recording is removed once delivered";
        // Ticks report the level of -20 dB and 0.1 s more each; the end reports level 0.
        EXPECT_NEAR(levels.front().first, 25.0 / 45.0, 1e-9);
        EXPECT_NEAR(levels.front().second, 0.1, 1e-9);
        EXPECT_EQ(levels.back().first, 0);
        // Keeps the loop running a little longer so that a second delivery of the same clip would
        // be caught.
        runEventLoop(150);
        EXPECT_EQ(calls, 1);
    }
}

// One recorder goes through refused, successful and refused again. A refused start must leave it
// usable, and a successful one clears the earlier reason.
TEST_F(VoiceRecorderTest, WithoutSoundInputNothingStartsAndNothingEnds) {
    recording.input = testsupport::FakeRecorder::Input::NoMicrophone;
    int calls = 0;
    VoiceRecorder recorder([&](const QString&, VoiceRecorder*, double) { ++calls; });
    EXPECT_FALSE(recorder.startRecordVoice());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.failureReason(), VoiceRecorder::noSoundInputText());
    recording.input = testsupport::FakeRecorder::Input::Microphone;
    EXPECT_TRUE(recorder.startRecordVoice());
    EXPECT_TRUE(recorder.failureReason().isEmpty());
    recorder.stopRecordVoice();
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    recording.input = testsupport::FakeRecorder::Input::NoMicrophone;
    EXPECT_FALSE(recorder.startRecordVoice());
    // Stopping after a refused start must not deliver the previous clip again, so the count stays
    // at 1.
    recorder.stopRecordVoice();
    runEventLoop(50);
    EXPECT_EQ(calls, 1);
}

// ---- downloads of received clips ------------------------------------------------------------

class VoiceDownloadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
    }
    // Starts a download and runs the event loop until the callback comes. The key begins as
    // "unset", which is not null, so a null result can only come from the callback; failed
    // downloads must therefore call back too.
    QString download(const QString& url, bool* called = nullptr) {
        bool done = false;
        QString key = QStringLiteral("unset");
        KQVoiceHelper::downloadVoiceWithFile(url, [&](const QString& k) {
            done = true;
            key = k;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        if (called) *called = done;
        return key;
    }
    // Shows whether the downloaded file was removed or left behind in the temporary folder.
    static int amrFilesInTmp() {
        return int(QDir(platform::paths::tmp()).entryList({QStringLiteral("*.amr")}, QDir::Files).size());
    }
};

TEST_F(VoiceDownloadTest, StoresTheWavUnderTheMd5OfTheAddressAndDropsTheDownload) {
    const QByteArray amr = amrOfFrames(5);
    server().script("GET /voice/a.amr", sandbox::Reply::raw(amr, 200, "audio/amr"));
    // Both addresses serve the same five frames, one bare and one in a container, so a single
    // expected WAV covers both.
    server().script("GET /voice/b.3gp", sandbox::Reply::raw(threeGp(amr.mid(6)), 200, "audio/3gpp"));
    const QString url = server().baseUrl() + "/voice/a.amr";
    const QString key = download(url);
    EXPECT_EQ(key, QRNNetworkPrivate::md5StringFromString(url));
    EXPECT_EQ(key, key.toLower());
    EXPECT_EQ(KQCacheHelper::sharedInstance().objectForKey(key).toByteArray(), AmrConverter::decodeAmrToWav(amr));
    EXPECT_EQ(amrFilesInTmp(), 0);
    // The same address again: the same key, the conversion stored once more.
    KQCacheHelper::sharedInstance().setObject(QByteArray("old"), key);
    EXPECT_EQ(download(url), key);
    // The entry was overwritten with "old" just before, so finding 48 + 1600 = 1648 bytes shows
    // that the second download wrote the cache again.
    EXPECT_EQ(KQCacheHelper::sharedInstance().objectForKey(key).toByteArray().size(), 48 + 5 * 320);
    // A 3GP file plays like an AMR file.
    const QString key3gp = download(server().baseUrl() + "/voice/b.3gp");
    EXPECT_EQ(KQCacheHelper::sharedInstance().objectForKey(key3gp).toByteArray(), AmrConverter::decodeAmrToWav(amr));
}

TEST_F(VoiceDownloadTest, FailuresGiveNoKey) {
    server().script("GET /voice/missing.amr", sandbox::Reply::raw("gone", 404));
    server().script("GET /voice/text.amr", sandbox::Reply::raw("<html>not a clip</html>", 200, "text/html"));
    // isNull is stricter than isEmpty: an empty but non-null key would not pass.
    EXPECT_TRUE(download(server().baseUrl() + "/voice/missing.amr").isNull());
    EXPECT_EQ(platform::ProgressHUD::currentText(), QStringLiteral("语音下载失败"));
    // Clears the message of the first failure, so the next check sees only what the second
    // download shows.
    platform::ProgressHUD::resetForTests();
    // Downloaded but not a clip: no key, no message, and the file stays.
    EXPECT_TRUE(download(server().baseUrl() + "/voice/text.amr").isNull());
    EXPECT_NE(platform::ProgressHUD::currentText(), QStringLiteral("语音下载失败"));
    // Exactly one file remains, the unreadable clip; the 404 answer left none.
    EXPECT_EQ(amrFilesInTmp(), 1);
    // Only web addresses are fetched.
    EXPECT_TRUE(download(QStringLiteral("file:///etc/passwd")).isNull());
    // A null address also has to reach the callback, or the helper's wait would run out.
    EXPECT_TRUE(download(QString()).isNull());
}
