#pragma once
// The QR reading the photo browser offers on a long press. The QR subsystem installs the reader
// when it is linked in; without it pictures hold no code and reading does nothing.
#include <QImage>
#include <functional>

namespace KQPhotoQRReading {
using HasQRInImage = std::function<void(const QImage&, std::function<void(bool)>)>;
using LongPressImageResult = std::function<void(const QImage&)>;

void install(HasQRInImage hasQR, LongPressImageResult readAndOpen);
bool isInstalled();
// Answers on a later turn of the main queue.
void hasQRInImage(const QImage& image, std::function<void(bool)> completeBlock);
void longPressImageResultWithImage(const QImage& image);
} // namespace KQPhotoQRReading
