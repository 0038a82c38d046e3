// Reading a QR code from one 1280 x 720 camera frame, against the reader library called directly
// on the same frame made grey, in the same run: the app's read should cost at most 1.2 times the
// direct call. The frame's own 32-bit pixels go to the reader, which takes their luminance as it
// reads; the grey conversion is timed beside it as what that saves.
#include "bench_home.h"
#include "qrcode/TwoDimensionCodeViewController.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qrencode.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {

// A grey-ish scene with a code of `text` (6 pixels a module) a little off centre.
QImage cameraFrame(const QString& text) {
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(120, 128, 118));
    QPainter p(&frame);
    p.fillRect(QRect(40, 60, 500, 300), QColor(200, 190, 170));
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return frame;
    const int scale = 6, quiet = 4 * scale;
    const int size = code->width * scale + 2 * quiet;
    const QPoint origin(560, 180);
    p.fillRect(QRect(origin, QSize(size, size)), Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect(origin.x() + quiet + x * scale, origin.y() + quiet + y * scale, scale, scale, Qt::black);
    QRcode_free(code);
    return frame;
}

const QImage& frame() {
    static const QImage f = cameraFrame(QStringLiteral("https://kestova.com/d/1024?from=scan"));
    return f;
}

void BM_ReadCodeFromFrame(benchmark::State& state) {
    const QImage& f = frame();
    for (auto _ : state) {
        const QStringList found = TwoDimensionCodeViewController::decodedStrings(f);
        if (found.isEmpty()) state.SkipWithError("no code read");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReadCodeFromFrame)->Unit(benchmark::kMillisecond);

void BM_GreyConversionOfFrame(benchmark::State& state) {
    const QImage& f = frame();
    for (auto _ : state) {
        QImage grey = f.convertToFormat(QImage::Format_Grayscale8);
        benchmark::DoNotOptimize(grey.constBits());
    }
}
BENCHMARK(BM_GreyConversionOfFrame)->Unit(benchmark::kMillisecond);

// The reader on the grey frame with its default hints, nothing of ours around it.
void BM_ReaderDirectOnGreyFrame(benchmark::State& state) {
    const QImage grey = frame().convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::DecodeHints hints;
    for (auto _ : state) {
        const auto results = ZXing::ReadBarcodes(view, hints);
        if (results.empty() || !results.front().isValid()) state.SkipWithError("no code read");
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ReaderDirectOnGreyFrame)->Unit(benchmark::kMillisecond);

// Ours on a frame already grey: the reader module's call alone.
void BM_ReadCodeFromGreyFrame(benchmark::State& state) {
    const QImage grey = frame().convertToFormat(QImage::Format_Grayscale8);
    for (auto _ : state) {
        const QStringList found = TwoDimensionCodeViewController::decodedStrings(grey);
        if (found.isEmpty()) state.SkipWithError("no code read");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReadCodeFromGreyFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
