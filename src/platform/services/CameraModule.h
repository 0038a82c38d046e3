#pragma once
// The functions of the camera module (see LazyModule.h): Qt Multimedia is mapped only once the
// camera is first asked for.
#include <QImage>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

using CameraDone = std::function<void(std::optional<QImage>)>;

inline constexpr const char* kCameraModule = "kestova_camera";
using CameraAvailableFn = bool (*)();                                   // "kestova_camera_available"
using CameraCaptureFn = void (*)(QWidget* parent, const CameraDone& done);   // "kestova_camera_capture"

} // namespace platform
