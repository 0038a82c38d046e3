/*
 * Forwards QR questions to callbacks kept in one function-local static, so until install has run a
 * picture counts as holding no code.
 */
#include "ui/photo/KQPhotoQRReading.h"

#include "platform/foundation/Dispatch.h"

namespace KQPhotoQRReading {

namespace {
struct Reader {
    HasQRInImage hasQR;
    LongPressImageResult readAndOpen;
};
Reader& reader() {
    static Reader r;
    return r;
}
} // namespace

void install(HasQRInImage hasQR, LongPressImageResult readAndOpen) {
    reader().hasQR = std::move(hasQR);
    reader().readAndOpen = std::move(readAndOpen);
}

bool isInstalled() { return bool(reader().hasQR); }

void hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock) {
    if (reader().hasQR) {
        reader().hasQR(image, std::move(completeBlock));
        return;
    }
    // The answer false is posted rather than called here, so the caller finishes its own turn
    // before the block runs.
    platform::dispatch::async_main([completeBlock] {
        if (completeBlock) completeBlock(false);
    });
}

void longPressImageResultWithImage(const QImage& image) {
    if (reader().readAndOpen) reader().readAndOpen(image);
}

} // namespace KQPhotoQRReading
