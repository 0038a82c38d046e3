// Encoding one minute of recorded voice (8 kHz 16-bit mono CAF) to AMR-NB 12.2 kbit/s, against
// copying the same PCM once, and decoding the result back to WAV.
#include "chat/voice/AmrConverter.h"
#include "platform/services/AudioFile.h"

#include <QtEndian>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

QByteArray minuteOfSpeechLikeSound() {
    const int samples = 60 * 8000;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const double t = i / 8000.0;
        const double v = 6000 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t))
                         + 2000 * std::sin(2 * M_PI * 1250 * t);
        qToLittleEndian<qint16>(qint16(v), pcm.data() + 2 * i);
    }
    return platform::audiofile::makeCaf(pcm);
}

void BM_CopyMinutePcm(benchmark::State& state) {
    const QByteArray caf = minuteOfSpeechLikeSound();
    for (auto _ : state) {
        QByteArray copy(caf.constData(), caf.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * caf.size());
}
BENCHMARK(BM_CopyMinutePcm)->Unit(benchmark::kMillisecond);

void BM_EncodeMinuteToAmr(benchmark::State& state) {
    const QByteArray caf = minuteOfSpeechLikeSound();
    for (auto _ : state) {
        QByteArray amr = AmrConverter::encodeCafToAmr(caf);
        benchmark::DoNotOptimize(amr.data());
    }
    state.SetBytesProcessed(state.iterations() * caf.size());
}
BENCHMARK(BM_EncodeMinuteToAmr)->Unit(benchmark::kMillisecond);

void BM_DecodeMinuteToWav(benchmark::State& state) {
    const QByteArray amr = AmrConverter::encodeCafToAmr(minuteOfSpeechLikeSound());
    for (auto _ : state) {
        QByteArray wav = AmrConverter::decodeAmrToWav(amr);
        benchmark::DoNotOptimize(wav.data());
    }
}
BENCHMARK(BM_DecodeMinuteToWav)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
