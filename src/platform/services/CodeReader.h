#pragma once
// Reading QR and bar codes from a picture. The reader (zxing-cpp) is a module loaded the first time
// a picture is read (see LazyModule.h), so a start never maps it.
#include <QImage>
#include <QStringList>

namespace platform {

inline constexpr const char* kCodeReaderModule = "kestova_codereader";
// Every decoded string in an 8-bit grey picture, in the reader's order.   "kestova_codes_read"
using CodeReadFn = QStringList (*)(const uchar* grey, int width, int height, int bytesPerLine);

class CodeReader {
public:
    // Every decoded string in `image` (any format; read as grey), trying harder and rotated
    // codes; empty for a null picture, a picture without codes or a missing reader module.
    static QStringList read(const QImage& image);
};

} // namespace platform
