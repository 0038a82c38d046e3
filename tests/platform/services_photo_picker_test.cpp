// The photo library's file dialog: a sheet inside the phone-sized window, in the app's language,
// and a cancel that reports no picture.
#include "platform/services/PhotoPicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(PhotoLibraryDialog, LiesInsideTheWindowInChineseAndCancelsWithNoPicture) {
    QWidget window;
    window.resize(375, 667);
    auto* screen = new QWidget(&window);
    // The screen starts 64 below the top of the window and is 603 high, so a dialog fitted to it
    // would fail the geometry check below.
    screen->setGeometry(0, 64, 375, 603);
    window.show();

    int calls = 0;
    // Starts out holding an image, so that an empty value at the end proves the callback delivered
    // it.
    std::optional<QImage> picked = QImage(1, 1, QImage::Format_RGB32);
    platform::DesktopPhotoPicker picker;
    // pick must return while the dialog is still open: if it blocked until an answer came, the
    // test would never get to press Cancel.
    picker.pick(platform::PhotoPicker::SourceType::PhotoLibrary, screen, [&](std::optional<QImage> image) {
        ++calls;
        picked = image;
    });
    QCoreApplication::processEvents();

    auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("photoLibraryDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isWindow()) << "a sheet of the window, not a window of its own";
    EXPECT_TRUE(dialog->isVisible());
    // A child's geometry is relative to its parent, so the dialog has to sit at 0,0 and measure
    // 375 by 667.
    EXPECT_EQ(dialog->geometry(), window.rect()) << "no wider than the window";

    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
    QStringList labels;
    for (QLabel* l : dialog->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("文件名：")));

    buttons->button(QDialogButtonBox::Cancel)->click();
    QCoreApplication::processEvents();
    // Cancelling must still answer the caller, exactly once, and with no image.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(picked.has_value());
}

TEST(PhotoLibraryDialog, TranslatesOnlyTheFileDialogsOwnTexts) {
    struct Case { const char* context; const char* source; QString expected; };
    // The context counts as much as the source text. An empty expected string means that the
    // lookup offers no translation, as for an unknown text, a foreign context or a null one.
    const Case cases[] = {
        {"QFileDialog", "Detail View", QStringLiteral("详细信息")},
        {"QFileDialog", "Look in:", QStringLiteral("查找范围：")},
        {"QFileSystemModel", "Date Modified", QStringLiteral("修改日期")},
        {"QFileDialog", "No such text", QString()},
        {"QLineEdit", "Cancel", QString()},   // other widgets keep their own texts
        {nullptr, "Cancel", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DesktopPhotoPicker::fileDialogText(c.context, c.source), c.expected) << c.source;
}

} // namespace
