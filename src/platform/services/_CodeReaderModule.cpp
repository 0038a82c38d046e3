// The code reader module (zxing-cpp), loaded by platform::CodeReader on first use. Built on its own:
// it links Qt Core and the reader only, never our libraries.
#include "platform/services/CodeReader.h"

#define ZX_USE_UTF8 1   // results as UTF-8 text
#include <ZXing/ReadBarcode.h>

extern "C" Q_DECL_EXPORT QStringList kestova_codes_read(const uchar* grey, int width, int height, int bytesPerLine) {
    QStringList out;
    if (!grey || width <= 0 || height <= 0 || bytesPerLine < width)
        return out;
    ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, bytesPerLine);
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
