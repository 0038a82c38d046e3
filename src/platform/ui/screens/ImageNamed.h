#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace platform {

// An image of the app's resources by name, as screens name them ("navigationBack"):
// resources/images/<name>@2x.png, <name>.png, <name>@3x.png, <name>.svg, <name>.jpg (or the name
// itself when it has an extension). Cached. A missing or unreadable image gives a null pixmap.
QPixmap imageNamed(const QString& name);
QIcon iconNamed(const QString& name);
// Tests: forget cached images (after the resource folder changed).
void clearImageCache();

} // namespace platform
