#pragma once
// The machine's camera: whether there is one, and a small dialog with the live picture and a
// shutter button that hands back one frame.
#include <QImage>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace platform {

class Camera {
public:
    // True when the machine has a video input.
    static bool isAvailable();
    // Shows the camera dialog; `done` gets the taken picture, or nothing when the user cancelled
    // or there is no camera. Called on the main thread.
    static void captureImage(QWidget* parent, std::function<void(std::optional<QImage>)> done);
    // Streams the camera's frames to `frame` (main thread) until the returned object, owned by
    // `owner`, is deleted. Null when there is no camera.
    static QObject* startFrames(QObject* owner, std::function<void(const QImage&)> frame);
};

} // namespace platform
