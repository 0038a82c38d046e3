// The code reader module (zxing-cpp), loaded by platform::CodeReader on first use. Built on its own:
// it links Qt Core and the reader only, never our libraries.
#include "platform/services/CodeReader.h"

// Finds barcodes in a raw pixel buffer and returns their texts. The caller's layout number is
// first mapped to a reader format and a pixel size, and the buffer's measures are checked against
// these before the reader sees the memory. Refused input and an image without codes both give an
// empty list. The define must precede the include, since the header reads it.
#define ZX_USE_UTF8 1   // results as UTF-8 text
#include <ZXing/ReadBarcode.h>

namespace {
bool layoutOf(int layout, ZXing::ImageFormat& format, int& bytesPerPixel) {
    using platform::CodePixels;
    switch (CodePixels(layout)) {
    case CodePixels::Grey: format = ZXing::ImageFormat::Lum; bytesPerPixel = 1; return true;
    case CodePixels::BGRX: format = ZXing::ImageFormat::BGRX; bytesPerPixel = 4; return true;
    case CodePixels::XRGB: format = ZXing::ImageFormat::XRGB; bytesPerPixel = 4; return true;
    case CodePixels::RGBX: format = ZXing::ImageFormat::RGBX; bytesPerPixel = 4; return true;
    case CodePixels::RGB: format = ZXing::ImageFormat::RGB; bytesPerPixel = 3; return true;
    case CodePixels::BGR: format = ZXing::ImageFormat::BGR; bytesPerPixel = 3; return true;
    }
    return false;
}
} // namespace

extern "C" Q_DECL_EXPORT QStringList kestova_codes_read_pixels(const uchar* pixels, int width, int height,
                                                               int bytesPerLine, int layout) {
    QStringList out;
    ZXing::ImageFormat format = ZXing::ImageFormat::None;
    int bytesPerPixel = 0;
    // layoutOf must run before the row check, which uses the pixel size it fills in. Rows may be
    // padded but not short: 100 BGR pixels need 300 bytes, so 304 passes and 299 is refused.
    if (!pixels || width <= 0 || height <= 0 || !layoutOf(layout, format, bytesPerPixel)
        || qint64(bytesPerLine) < qint64(width) * bytesPerPixel)
        return out;
    ZXing::ImageView view(pixels, width, height, format, bytesPerLine);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        const QString text = QString::fromStdString(r.text());
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}
