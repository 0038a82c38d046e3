/*
 * Each call looks up its function by name in a separately loaded module, so a missing module and a
 * machine without a camera give the same answers: false, an empty picture or null.
 */
#include "platform/services/Camera.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/CameraModule.h"
#include "platform/services/LazyModule.h"

namespace platform {

bool Camera::isAvailable() {
    auto available = reinterpret_cast<CameraAvailableFn>(LazyModule::resolve(kCameraModule, "kestova_camera_available"));
    return available && available();
}

void Camera::captureImage(QWidget* parent, std::function<void(std::optional<QImage>)> done) {
    auto capture = reinterpret_cast<CameraCaptureFn>(LazyModule::resolve(kCameraModule, "kestova_camera_capture"));
    if (!capture || !isAvailable()) {
        // The empty result is queued on the main thread with its own copy of `done`, which may
        // itself be empty.
        dispatch::async_main([done] {
            if (done) done(std::nullopt);
        });
        return;
    }
    capture(parent, done);
}

QObject* Camera::startFrames(QObject* owner, std::function<void(const QImage&)> frame) {
    auto start = reinterpret_cast<CameraFramesFn>(LazyModule::resolve(kCameraModule, "kestova_camera_frames"));
    if (!start || !isAvailable()) return nullptr;
    return start(owner, frame);
}

} // namespace platform
