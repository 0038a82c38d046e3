/*
 * Offers pictures to the app through a Qt file dialog or the camera, and writes pictures into the
 * album folder. Callers go through shared(), which answers either the installed picker or the
 * desktop one. On the desktop picker, library requests of either kind end in openLibrary(), which
 * shows the dialog, returns at once and reports through the callback when files are chosen or the
 * dialog is rejected. A camera request is handed on to Camera with its callback. The dialog's
 * texts come from a translator installed on first use, which looks them up in fileDialogText().
 * Saving runs on a background queue and reports back on the main thread.
 */
#include "platform/services/PhotoPicker.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Camera.h"

#include <QDateTime>
#include <QDir>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QHash>
#include <QImageReader>
#include <QPalette>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

namespace platform {

namespace {
// Borrowed, not owned: the installed picker must outlive its use here, so setShared(nullptr) has
// to come before it is destroyed.
PhotoPicker* g_picker = nullptr;

// Qt ships its dialogs' texts in English and the app carries no Qt translation: this one gives
// the file dialog's texts in Chinese and leaves every other text alone.
class FileDialogTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator with no file loaded calls itself empty, and installTranslator() then sends no
    // language change. Answering false gets the change announced although the texts come from
    // code.
    bool isEmpty() const override { return false; }
    // A null string means "not translated here", so Qt goes on to the next translator and at last
    // to the source text. That is how texts outside the tables stay as they are.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        return DesktopPhotoPicker::fileDialogText(context, sourceText);
    }
};

// Runs its work once per process. Without an application object the flag stays false, so a later
// call can still install the translator.
void installFileDialogTexts() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    // The application is the parent, so the translator lives as long as the lookups that may reach
    // it.
    QCoreApplication::installTranslator(new FileDialogTranslator(qApp));
    // The language change it announces reaches the widgets now, not later over a dialog's own labels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
} // namespace

bool PhotoPicker::isSourceTypeAvailable(SourceType type) const {
    return type == SourceType::PhotoLibrary || Camera::isAvailable();
}

PhotoPicker& PhotoPicker::shared() {
    // Built on the first call, even while another picker is installed, and kept from then on, so
    // going back to it needs no set-up.
    static DesktopPhotoPicker desktop;
    return g_picker ? *g_picker : desktop;
}

void PhotoPicker::setShared(PhotoPicker* picker) { g_picker = picker; }

// Builds one filter entry from the formats Qt can read at run time: with png and jpg alone it
// would be "图片 (*.png *.jpg)". The dialog takes the patterns from inside the brackets, separated
// by spaces.
QString DesktopPhotoPicker::imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The context picks the table and the source text is the key, so one text can be known in one
// context and not in another: "Size" is answered for QFileSystemModel but not for QFileDialog. A
// miss gives a null string, which translate() passes on as "no translation".
QString DesktopPhotoPicker::fileDialogText(const char* context, const char* sourceText) {
    // Keys must equal Qt's source text character for character, "&" included, which is why "&Open"
    // and "Open" are separate entries.
    static const QHash<QString, QString> dialog = {
        {QStringLiteral("Look in:"), QStringLiteral("查找范围：")},
        {QStringLiteral("File &name:"), QStringLiteral("文件名：")},
        {QStringLiteral("Files of type:"), QStringLiteral("文件类型：")},
        {QStringLiteral("Directory:"), QStringLiteral("文件夹：")},
        {QStringLiteral("Back"), QStringLiteral("后退")},
        {QStringLiteral("Forward"), QStringLiteral("前进")},
        {QStringLiteral("Go back"), QStringLiteral("后退")},
        {QStringLiteral("Go forward"), QStringLiteral("前进")},
        {QStringLiteral("Parent Directory"), QStringLiteral("上一级")},
        {QStringLiteral("Go to the parent directory"), QStringLiteral("转到上一级文件夹")},
        {QStringLiteral("Create New Folder"), QStringLiteral("新建文件夹")},
        {QStringLiteral("Create a New Folder"), QStringLiteral("新建文件夹")},
        {QStringLiteral("New Folder"), QStringLiteral("新建文件夹")},
        {QStringLiteral("&New Folder"), QStringLiteral("新建文件夹(&N)")},
        {QStringLiteral("List View"), QStringLiteral("列表")},
        {QStringLiteral("Detail View"), QStringLiteral("详细信息")},
        {QStringLiteral("Change to list view mode"), QStringLiteral("以列表显示")},
        {QStringLiteral("Change to detail view mode"), QStringLiteral("显示详细信息")},
        {QStringLiteral("Sidebar"), QStringLiteral("侧栏")},
        {QStringLiteral("List of places and bookmarks"), QStringLiteral("位置和书签")},
        {QStringLiteral("Files"), QStringLiteral("文件")},
        {QStringLiteral("Recent Places"), QStringLiteral("最近访问")},
        {QStringLiteral("Computer"), QStringLiteral("计算机")},
        {QStringLiteral("My Computer"), QStringLiteral("我的电脑")},
        {QStringLiteral("&Open"), QStringLiteral("打开")},
        {QStringLiteral("Open"), QStringLiteral("打开")},
        {QStringLiteral("&Choose"), QStringLiteral("选择")},
        {QStringLiteral("Cancel"), QStringLiteral("取消")},
        {QStringLiteral("&Rename"), QStringLiteral("重命名(&R)")},
        {QStringLiteral("&Delete"), QStringLiteral("删除(&D)")},
        {QStringLiteral("Show &hidden files"), QStringLiteral("显示隐藏文件(&H)")},
        {QStringLiteral("All Files (*)"), QStringLiteral("所有文件 (*)")},
        {QStringLiteral("Directories"), QStringLiteral("文件夹")},
        {QStringLiteral("File Folder"), QStringLiteral("文件夹")},
        {QStringLiteral("Folder"), QStringLiteral("文件夹")},
        {QStringLiteral("Unknown"), QStringLiteral("未知")},
    };
    static const QHash<QString, QString> model = {
        {QStringLiteral("Name"), QStringLiteral("名称")},
        {QStringLiteral("Size"), QStringLiteral("大小")},
        {QStringLiteral("Type"), QStringLiteral("类型")},
        {QStringLiteral("Kind"), QStringLiteral("类型")},
        {QStringLiteral("Date Modified"), QStringLiteral("修改日期")},
        {QStringLiteral("My Computer"), QStringLiteral("我的电脑")},
        {QStringLiteral("Computer"), QStringLiteral("计算机")},
    };
    static const QHash<QString, QString> icons = {
        {QStringLiteral("Folder"), QStringLiteral("文件夹")},
        {QStringLiteral("File Folder"), QStringLiteral("文件夹")},
        {QStringLiteral("File"), QStringLiteral("文件")},
        {QStringLiteral("Drive"), QStringLiteral("驱动器")},
    };
    if (!context || !sourceText) return QString();
    const QLatin1String ctx(context);
    const QString text = QString::fromUtf8(sourceText);
    if (ctx == QLatin1String("QFileDialog")) return dialog.value(text);
    if (ctx == QLatin1String("QFileSystemModel")) return model.value(text);
    // Both class names serve as context for the same file type names, so they share one table.
    if (ctx == QLatin1String("QAbstractFileIconProvider") || ctx == QLatin1String("QFileIconProvider")) return icons.value(text);
    return QString();
}

// Fallback for pickers that only implement pick(): one picture is asked for whatever the limit,
// and the answer becomes a list of one or none. A null image counts as none. With a limit of zero
// or less, the callback runs before this method returns.
void PhotoPicker::pickFromLibrary(QWidget* parent, int limit, MultiCompletion done) {
    if (limit <= 0) {
        if (done) done({});
        return;
    }
    pick(SourceType::PhotoLibrary, parent, [done](std::optional<QImage> image) {
        if (done) done(image && !image->isNull() ? QList<QImage>{*image} : QList<QImage>{});
    });
}

void DesktopPhotoPicker::pick(SourceType type, QWidget* parent, Completion done) {
    if (type == SourceType::Camera) {
        Camera::captureImage(parent, std::move(done));
        return;
    }
    // The library path is a pick of at most one, turned back into an optional. An empty list
    // stands for a cancelled dialog as well as for a chosen file that could not be decoded, so the
    // caller gets nullopt in both cases.
    openLibrary(parent, 1, [done](QList<QImage> images) {
        if (done) done(images.isEmpty() ? std::nullopt : std::optional<QImage>(images.first()));
    });
}

void DesktopPhotoPicker::pickFromLibrary(QWidget* parent, int limit, MultiCompletion done) {
    if (limit <= 0) {
        if (done) done({});
        return;
    }
    openLibrary(parent, limit, std::move(done));
}

// Creates a dialog that looks after itself: it deletes itself when finished, and its handlers hold
// their own copies of the callback and the limit, since this function has returned long before the
// user chooses. Without a parent the dialog stays a window of its own, and the steps that fit it
// into a host are skipped.
void DesktopPhotoPicker::openLibrary(QWidget* parent, int limit, MultiCompletion done) {
    installFileDialogTexts();
    // Qt's own dialog, so that it can lie inside the phone-sized window (a desktop's native dialog
    // is a window of its own, wider than the app's) and show the texts above.
    QWidget* host = parent ? parent->window() : nullptr;
    auto* dialog = new QFileDialog(host, QStringLiteral("选择图片"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), imageFileFilter());
    dialog->setObjectName(QStringLiteral("photoLibraryDialog"));
    // Set before the other properties, because Qt wants this option in place before the dialog is
    // configured or shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // ExistingFiles puts no upper bound on the selection, so the limit is applied later, when the
    // files are read.
    dialog->setFileMode(limit > 1 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    // Its own light look: inside the window it would otherwise take the colours of the screen below.
    QPalette look = dialog->palette();
    // Setting a role without naming a colour group covers the active, inactive and disabled states
    // alike.
    look.setColor(QPalette::Window, QColor(232, 236, 236));
    look.setColor(QPalette::WindowText, QColor(51, 51, 51));
    look.setColor(QPalette::Base, Qt::white);
    look.setColor(QPalette::Text, QColor(51, 51, 51));
    look.setColor(QPalette::Button, Qt::white);
    look.setColor(QPalette::ButtonText, QColor(51, 51, 51));
    dialog->setPalette(look);
    if (host) {
        // A sheet over the whole window rather than a window of its own.
        dialog->setWindowFlags(Qt::Widget);
        // As a child widget the dialog would not paint its own background, and the screen below
        // would show through.
        dialog->setAutoFillBackground(true);
        dialog->setSizeGripEnabled(false);
    }
    // deleteLater() waits for the event loop, so the dialog still exists for the other handlers
    // that run while it closes.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Shared by both handlers below, so that whichever comes first answers and the callback runs
    // at most once.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, finished, limit](const QStringList& files) {
        if (*finished) return;
        *finished = true;
        // In the order chosen, at most `limit`; an unreadable file is left out, not a crash.
        QList<QImage> images;
        for (const QString& file : files) {
            // Counts decoded pictures, not files: with a limit of 2 and the files a, b, c, d,
            // where a is unreadable, the result is b and c, and d is never opened.
            if (images.size() >= limit) break;
            QImageReader reader(file);
            // Applies the orientation stored in the file; without it, photos taken with the camera
            // turned would come out sideways.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull()) images.append(image);
        }
        if (done) done(images);
    });
    // Cancelling is answered with an empty list, so the caller hears back in this case too.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done, finished] {
        if (*finished) return;
        *finished = true;
        if (done) done({});
    });
    // Shows the dialog without blocking; the result arrives through the signals connected above,
    // which therefore have to be in place by now.
    dialog->open();
    // The labels once the dialog's widgets exist (and after any language change it took in).
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // Sets the button texts directly as well. Both lookups can give null, when there is no such
    // box or the box lacks that standard button.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) open->setText(QStringLiteral("打开"));
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancel->setText(QStringLiteral("取消"));
    }
    if (host) {
        // Found by the object name inside Qt's own dialog; if nothing bears that name, the list
        // simply stays. Hiding it leaves the narrow window's width to the files.
        if (QWidget* sidebar = dialog->findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
        // A minimum size would bound setGeometry() and could push the sheet past the edges of a
        // small host.
        dialog->setMinimumSize(0, 0);
        // rect() is in the host's own coordinates, which fit because the dialog is now its child.
        dialog->setGeometry(host->rect());
        dialog->raise();
    }
}

namespace PhotoAlbum {

QString directory() { return QDir(paths::home()).filePath(QStringLiteral("Pictures")); }

// The callback runs on the main thread in every case. A null image, a folder that cannot be
// created and a failed write all give false with an empty path.
void saveImage(const QImage& image, std::function<void(bool, const QString&)> done) {
    const QString dir = directory();
    dispatch::async_background([image, dir, done] {
        bool ok = false;
        QString path;
        if (!image.isNull() && QDir().mkpath(dir)) {
            // This asks about the pixel format, not the pixels: a fully opaque picture in a format
            // with alpha is still written as PNG. JPEG could not keep the transparency.
            const bool alpha = image.hasAlphaChannel();
            const QString base = QStringLiteral("IMG_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
            const QString ext = alpha ? QStringLiteral(".png") : QStringLiteral(".jpg");
            path = QDir(dir).filePath(base + ext);
            // Each try starts again from the base name, so suffixes do not pile up: if base.jpg is
            // taken it tries base_1.jpg, then base_2.jpg.
            for (int i = 1; QFileInfo::exists(path); ++i) path = QDir(dir).filePath(QStringLiteral("%1_%2%3").arg(base).arg(i).arg(ext));
            // The 92 is the JPEG quality; PNG stays lossless and the number only affects its
            // compression.
            ok = image.save(path, alpha ? "PNG" : "JPG", 92);
        }
        dispatch::async_main([done, ok, path] {
            if (done) done(ok, ok ? path : QString());
        });
    });
}

} // namespace PhotoAlbum

} // namespace platform
