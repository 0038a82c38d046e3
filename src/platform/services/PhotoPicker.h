#pragma once
// The picture picker and the photo album. On this desktop the library is a file chooser for
// images and the camera is the machine's camera when it has one; the album is the Pictures
// folder of the app's home. Tests install their own picker (setShared) that hands back a
// fixture picture.
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

class PhotoPicker {
public:
    enum class SourceType { PhotoLibrary, Camera };
    // The chosen picture, or nothing when the user cancelled. Called on the main thread.
    using Completion = std::function<void(std::optional<QImage>)>;

    // The pictures chosen from the library at once, in the order chosen; none when cancelled.
    using MultiCompletion = std::function<void(QList<QImage>)>;

    virtual ~PhotoPicker() = default;
    virtual bool isSourceTypeAvailable(SourceType type) const;
    // Opens the picker over `parent` (the key window when null).
    virtual void pick(SourceType type, QWidget* parent, Completion done) = 0;
    // Up to `limit` pictures of the library in one pick (none, and no picker, for a limit below
    // one). A picker that takes one at a time hands back that one.
    virtual void pickFromLibrary(QWidget* parent, int limit, MultiCompletion done);

    // The picker in use: the desktop one unless a test installed another (not owned; nullptr
    // restores the desktop picker).
    static PhotoPicker& shared();
    static void setShared(PhotoPicker* picker);
};

// The desktop picker: a file dialog over image files for the library, the camera dialog for
// the camera.
class DesktopPhotoPicker : public PhotoPicker {
public:
    // The library dialog lies over the parent's window, filling it, and speaks the app's language.
    void pick(SourceType type, QWidget* parent, Completion done) override;
    // The library dialog taking several files at once.
    void pickFromLibrary(QWidget* parent, int limit, MultiCompletion done) override;
    // The file name filter of the library dialog.
    static QString imageFileFilter();
    // The dialog's texts in the app's language for the file dialog's own texts (Qt's source text,
    // its translation context): empty where none is known.
    static QString fileDialogText(const char* context, const char* sourceText);

private:
    static void openLibrary(QWidget* parent, int limit, MultiCompletion done);
};

// The photo album: <home>/Pictures.
namespace PhotoAlbum {
    QString directory();
    // Writes the picture as a new JPEG file (or PNG with alpha) and calls `done` on the main thread
    // with true on success. Never overwrites an existing file.
    void saveImage(const QImage& image, std::function<void(bool ok, const QString& path)> done);
}

} // namespace platform
