// Encoding one minute of recorded voice (8 kHz 16-bit mono CAF) to AMR-NB 12.2 kbit/s, as a chat
// voice and as a remark voice is sent, against copying the same PCM once in the same run, and
// decoding the result back to WAV. "audio_seconds" counts seconds of sound handled per second of
// wall time: above 60 the work is faster than real time.
#include "ui/voice/AmrConverter.h"
#include "ui/forms/RemarkVoiceViews.h"
#include "platform/services/AudioFile.h"

#include <QtEndian>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr double kSeconds = 60;

QByteArray minuteOfSpeechLikePcm() {
    const int samples = int(kSeconds) * 8000;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const double t = i / 8000.0;
        const double v = 6000 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t))
                         + 2000 * std::sin(2 * M_PI * 1250 * t);
        qToLittleEndian<qint16>(qint16(v), pcm.data() + 2 * i);
    }
    return pcm;
}

void countAudio(benchmark::State& state, qint64 bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["audio_seconds"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CopyMinutePcm(benchmark::State& state) {
    const QByteArray pcm = minuteOfSpeechLikePcm();
    for (auto _ : state) {
        QByteArray copy(pcm.constData(), pcm.size());
        benchmark::DoNotOptimize(copy.data());
    }
    countAudio(state, pcm.size());
}
BENCHMARK(BM_CopyMinutePcm)->Unit(benchmark::kMillisecond);

void BM_EncodeMinuteToAmr(benchmark::State& state) {
    const QByteArray pcm = minuteOfSpeechLikePcm();
    const QByteArray caf = platform::audiofile::makeCaf(pcm);
    for (auto _ : state) {
        QByteArray amr = AmrConverter::encodeCafToAmr(caf);
        benchmark::DoNotOptimize(amr.data());
    }
    countAudio(state, pcm.size());
}
BENCHMARK(BM_EncodeMinuteToAmr)->Unit(benchmark::kMillisecond);

void BM_EncodeMinuteRemarkVoice(benchmark::State& state) {
    const QByteArray pcm = minuteOfSpeechLikePcm();
    const QByteArray caf = platform::audiofile::makeCaf(pcm);
    for (auto _ : state) {
        QByteArray amr = RemarkVoiceUpload::encodeRecording(caf);
        benchmark::DoNotOptimize(amr.data());
    }
    countAudio(state, pcm.size());
}
BENCHMARK(BM_EncodeMinuteRemarkVoice)->Unit(benchmark::kMillisecond);

void BM_DecodeMinuteToWav(benchmark::State& state) {
    const QByteArray pcm = minuteOfSpeechLikePcm();
    const QByteArray amr = AmrConverter::encodeCafToAmr(platform::audiofile::makeCaf(pcm));
    for (auto _ : state) {
        QByteArray wav = AmrConverter::decodeAmrToWav(amr);
        benchmark::DoNotOptimize(wav.data());
    }
    countAudio(state, pcm.size());
}
BENCHMARK(BM_DecodeMinuteToWav)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
