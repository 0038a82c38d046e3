#pragma once
// Reading QR and bar codes from a picture. The reader (zxing-cpp) is a module loaded the first time
// a picture is read (see LazyModule.h), so a start never maps it.
#include <QImage>
#include <QStringList>

namespace platform {

inline constexpr const char* kCodeReaderModule = "kestova_codereader";

// How the pixels handed to the module are laid out; the reader takes each of these as it is and
// works out the luminance itself, so a camera frame is never copied into a grey picture first.
enum class CodePixels : int {
    Grey = 0,   // one byte a pixel
    BGRX = 1,   // 32 bits a pixel, blue first in memory (QImage::Format_RGB32 on little-endian)
    XRGB = 2,   // 32 bits a pixel, padding first in memory (QImage::Format_RGB32 on big-endian)
    RGBX = 3,   // 32 bits a pixel, red first in memory (QImage::Format_RGBX8888)
    RGB = 4,    // 24 bits a pixel, red first (QImage::Format_RGB888)
    BGR = 5,    // 24 bits a pixel, blue first (QImage::Format_BGR888)
};

// Every decoded string in a picture of `pixels` layout, in the reader's order.   "kestova_codes_read_pixels"
using CodeReadPixelsFn = QStringList (*)(const uchar* pixels, int width, int height, int bytesPerLine, int pixels_layout);

class CodeReader {
public:
    // Every decoded string in `image` (any format; read as grey), trying harder and rotated
    // codes; empty for a null picture, a picture without codes or a missing reader module.
    static QStringList read(const QImage& image);
};

} // namespace platform
