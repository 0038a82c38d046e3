/*
 * Keeps a log of requested URLs and hands the well-formed ones to a replaceable handler, by
 * default the desktop's own opener. Log and handler share one mutex-guarded state.
 */
#include "platform/services/UrlOpener.h"

#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace platform {

namespace {
struct OpenerState {
    QMutex mutex;
    QStringList opened;
    std::function<bool(const QString&)> handler;
    bool handlerSet = false;
};

OpenerState& openerState() {
    static OpenerState s;
    return s;
}

bool recordOnly() {
    return qgetenv("KESTOVA_URL_OPENER") == "record";
}

bool desktopOpen(const QString& url) {
    // Reports success without opening anything, so callers go on as if the desktop had accepted
    // the URL.
    if (recordOnly())
        return true;
    return QDesktopServices::openUrl(QUrl(url));
}
} // namespace

UrlOpener& UrlOpener::shared() {
    static UrlOpener instance;
    return instance;
}

bool UrlOpener::canOpen(const QString& url) const {
    const QUrl u(url, QUrl::StrictMode);
    // A scheme is required: "tel:123" passes, a bare "example" does not.
    return u.isValid() && !u.scheme().isEmpty();
}

bool UrlOpener::open(const QString& url) {
    std::function<bool(const QString&)> handler;
    {
        OpenerState& s = openerState();
        QMutexLocker lock(&s.mutex);
        s.opened.append(url);
        // The handler is copied under the lock but called after its release: the mutex is not
        // recursive, so a handler calling back into this class would otherwise deadlock.
        handler = s.handlerSet ? s.handler : desktopOpen;
    }
    if (!canOpen(url))
        return false;
    return handler ? handler(url) : false;
}

QStringList UrlOpener::opened() const {
    OpenerState& s = openerState();
    QMutexLocker lock(&s.mutex);
    return s.opened;
}

void UrlOpener::clear() {
    OpenerState& s = openerState();
    QMutexLocker lock(&s.mutex);
    s.opened.clear();
}

void UrlOpener::setHandler(std::function<bool(const QString&)> handler) {
    OpenerState& s = openerState();
    QMutexLocker lock(&s.mutex);
    s.handler = std::move(handler);
    s.handlerSet = static_cast<bool>(s.handler);   // an empty handler restores the default
}

} // namespace platform
