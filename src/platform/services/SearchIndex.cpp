#include "platform/services/SearchIndex.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace platform {

namespace {
QString indexPath() {
    return QDir(paths::library()).filePath(QStringLiteral("SearchIndex.json"));
}
} // namespace

SearchIndex& SearchIndex::shared() {
    static SearchIndex index;
    return index;
}

QList<SearchIndex::Item> SearchIndex::items() const {
    QList<Item> out;
    QFile f(indexPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QJsonArray a = QJsonDocument::fromJson(f.readAll()).array();
    for (const QJsonValue& v : a) {
        const QJsonObject o = v.toObject();
        Item item{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("domain")).toString(),
                  o.value(QStringLiteral("title")).toString(), o.value(QStringLiteral("description")).toString()};
        if (!item.uniqueIdentifier.isEmpty())
            out.append(item);
    }
    return out;
}

bool SearchIndex::write(const QList<Item>& items) {
    QJsonArray a;
    for (const Item& i : items)
        a.append(QJsonObject{{QStringLiteral("id"), i.uniqueIdentifier}, {QStringLiteral("domain"), i.domainIdentifier},
                             {QStringLiteral("title"), i.title}, {QStringLiteral("description"), i.contentDescription}});
    QDir().mkpath(paths::library());
    QSaveFile f(indexPath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(a).toJson());
    return f.commit();
}

bool SearchIndex::indexItems(const QList<Item>& add) {
    QList<Item> all = items();
    for (const Item& item : add) {
        if (item.uniqueIdentifier.isEmpty())
            continue;
        all.removeIf([&](const Item& i) { return i.uniqueIdentifier == item.uniqueIdentifier; });
        all.append(item);
    }
    return write(all);
}

bool SearchIndex::deleteItems(const QStringList& identifiers) {
    QList<Item> all = items();
    all.removeIf([&](const Item& i) { return identifiers.contains(i.uniqueIdentifier); });
    return write(all);
}

bool SearchIndex::deleteDomain(const QString& domainIdentifier) {
    QList<Item> all = items();
    all.removeIf([&](const Item& i) { return i.domainIdentifier == domainIdentifier; });
    return write(all);
}

QList<SearchIndex::Item> SearchIndex::search(const QString& text) const {
    QList<Item> out;
    for (const Item& i : items())
        if (i.title.contains(text, Qt::CaseInsensitive) || i.contentDescription.contains(text, Qt::CaseInsensitive))
            out.append(i);
    return out;
}

} // namespace platform
