// The camera module (Qt Multimedia), loaded by platform::Camera on first use. Built on its own:
// it links Qt only, never our libraries, so it shares no state with the program but Qt's.
#include "platform/services/CameraModule.h"

#include <QCamera>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

// Takes a still picture or streams frames from the system's default camera through Qt Multimedia.
// Availability is answered by whether Qt lists a video input at this moment. The other two entry
// points each chain a camera, a capture session and a video sink, and turn the sink's frames into
// QImages. One shows a dialog with a preview and hands back a single picture; the other passes
// frames on until the object it returned is deleted.
extern "C" Q_DECL_EXPORT bool kestova_camera_available() { return !QMediaDevices::videoInputs().isEmpty(); }

extern "C" Q_DECL_EXPORT void kestova_camera_capture(QWidget* parent, const platform::CameraDone& done) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("cameraDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* preview = new QLabel(dialog);
    preview->setMinimumSize(320, 240);
    preview->setAlignment(Qt::AlignCenter);
    auto* shoot = new QPushButton(QStringLiteral("拍照"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(shoot);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(preview);
    layout->addLayout(buttons);

    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto* session = new QMediaCaptureSession(dialog);
    auto* sink = new QVideoSink(dialog);
    session->setCamera(camera);
    session->setVideoSink(sink);
    // Shared by the preview and shutter handlers: the newest frame at its own size, so the picture
    // taken is not the scaled preview.
    auto last = std::make_shared<QImage>();
    QObject::connect(sink, &QVideoSink::videoFrameChanged, preview, [preview, last](const QVideoFrame& frame) {
        *last = frame.toImage();
        if (!last->isNull())
            preview->setPixmap(QPixmap::fromImage(*last).scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    auto result = std::make_shared<std::optional<QImage>>();
    QObject::connect(shoot, &QPushButton::clicked, dialog, [dialog, last, result] {
        // Until a readable frame has arrived there is nothing to take, so the click is ignored and
        // the dialog stays open.
        if (last->isNull()) return;
        *result = *last;
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Runs for accept and reject alike; after a cancel the result is still empty, which tells done
    // that no picture was taken.
    QObject::connect(dialog, &QDialog::finished, dialog, [camera, done, result](int) {
        camera->stop();
        if (done) done(*result);
    });
    camera->start();
    dialog->open();
}

extern "C" Q_DECL_EXPORT QObject* kestova_camera_frames(QObject* owner, const platform::CameraFrame& frame) {
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    auto* holder = new QObject(owner);
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), holder);
    auto* session = new QMediaCaptureSession(holder);
    auto* sink = new QVideoSink(holder);
    session->setCamera(camera);
    session->setVideoSink(sink);
    QObject::connect(sink, &QVideoSink::videoFrameChanged, holder, [frame](const QVideoFrame& f) {
        if (!frame) return;
        const QImage image = f.toImage();
        if (!image.isNull()) frame(image);
    });
    // A QObject emits destroyed before it deletes its children, so the camera still exists here
    // and can be stopped.
    QObject::connect(holder, &QObject::destroyed, camera, [camera] { camera->stop(); });
    camera->start();
    return holder;
}
