#include "platform/services/CodeReader.h"

#include "platform/services/LazyModule.h"

#include <optional>

namespace platform {

namespace {
// The layout the reader can take `format` in as it is; nullopt where the picture is converted to
// grey first (formats with alpha, indexed colours, 16-bit and wide formats).
std::optional<CodePixels> directLayout(QImage::Format format) {
    switch (format) {
    case QImage::Format_Grayscale8: return CodePixels::Grey;
    case QImage::Format_RGB32:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? CodePixels::BGRX : CodePixels::XRGB;
    case QImage::Format_RGBX8888: return CodePixels::RGBX;
    case QImage::Format_RGB888: return CodePixels::RGB;
    case QImage::Format_BGR888: return CodePixels::BGR;
    default: return std::nullopt;
    }
}
} // namespace

QStringList CodeReader::read(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    auto fn = reinterpret_cast<CodeReadPixelsFn>(LazyModule::resolve(kCodeReaderModule, "kestova_codes_read_pixels"));
    if (!fn)
        return {};
    if (const auto layout = directLayout(image.format()))
        return fn(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()), int(*layout));
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return fn(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), int(CodePixels::Grey));
}

} // namespace platform
