#pragma once
// The functions of the camera module (see LazyModule.h): Qt Multimedia is mapped only once the
// camera is first asked for.
#include <QImage>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace platform {

using CameraDone = std::function<void(std::optional<QImage>)>;

inline constexpr const char* kCameraModule = "kestova_camera";
using CameraAvailableFn = bool (*)();                                   // "kestova_camera_available"
using CameraCaptureFn = void (*)(QWidget* parent, const CameraDone& done);   // "kestova_camera_capture"
using CameraFrame = std::function<void(const QImage&)>;
// Starts the camera and hands every frame to `frame`; the camera runs until the returned object
// (owned by `owner`) is deleted. Null without a camera.                     "kestova_camera_frames"
using CameraFramesFn = QObject* (*)(QObject* owner, const CameraFrame& frame);

} // namespace platform
