#include "platform/services/CodeReader.h"

#include "platform/services/LazyModule.h"

namespace platform {

QStringList CodeReader::read(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    auto fn = reinterpret_cast<CodeReadFn>(LazyModule::resolve(kCodeReaderModule, "kestova_codes_read"));
    if (!fn)
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return fn(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()));
}

} // namespace platform
