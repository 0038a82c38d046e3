#pragma once
// A benchmark never runs on the machine's own home of the app: before anything starts, the user's
// data folder (where the default home lies) and the home point into a temporary folder that lives
// as long as the program. A benchmark that wants a fresh home later sets its own.
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace benchhome {

inline void settle() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    platform::paths::setHome(dir.filePath(QStringLiteral("home")));
}

} // namespace benchhome
