#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Opens outside URLs (store pages, "tel:" numbers, settings). Records every request; the handler
// decides what really happens (a desktop open by default; nothing in tests).
class UrlOpener {
public:
    static UrlOpener& shared();
    bool canOpen(const QString& url) const;
    bool open(const QString& url);
    QStringList opened() const;
    void clear();
    void setHandler(std::function<bool(const QString&)> handler);
private:
    UrlOpener() = default;
};

} // namespace platform
