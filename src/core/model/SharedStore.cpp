#include "core/model/Store.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <mutex>

namespace model {

namespace {
struct SharedDb {
    std::mutex mutex;
    QString home;
    std::unique_ptr<db::DatabaseQueue> queue;
    std::unique_ptr<TableStore> store;
};
SharedDb& sharedDb() {
    static SharedDb s;
    return s;
}
} // namespace

db::DatabaseQueue& Store::queue() {
    SharedDb& s = sharedDb();
    std::lock_guard<std::mutex> lock(s.mutex);
    const QString home = platform::paths::home();
    if (!s.queue || home != s.home) {
        // The old queue stays alive (closed) so that references handed out earlier never dangle.
        static std::vector<std::unique_ptr<db::DatabaseQueue>> retired;
        static std::vector<std::unique_ptr<TableStore>> retiredStores;
        if (s.queue) {
            s.queue->close();
            retired.push_back(std::move(s.queue));
            retiredStores.push_back(std::move(s.store));
        }
        s.home = home;
        // The file of the home just checked, not a second look that another thread may have moved.
        s.queue = std::make_unique<db::DatabaseQueue>(QDir(home).filePath(QStringLiteral("Library/Caches/database/kestova.db")));
        s.store = std::make_unique<TableStore>(*s.queue);
    }
    return *s.queue;
}

TableStore& Store::shared() {
    queue();
    SharedDb& s = sharedDb();
    std::lock_guard<std::mutex> lock(s.mutex);
    return *s.store;
}

void Store::closeShared() {
    SharedDb& s = sharedDb();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.queue) s.queue->close();
}

} // namespace model
