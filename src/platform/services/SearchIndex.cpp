/*
 * Keeps the searchable items in one JSON file and finds them by text. Nothing is cached: each
 * lookup parses the file afresh, and each change loads the list, edits it and writes it back whole
 * under changeLock(). Readers take no lock and rely on write() replacing the file in one step.
 */
#include "platform/services/SearchIndex.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>

namespace platform {

namespace {
QString indexPath() {
    return QDir(paths::library()).filePath(QStringLiteral("SearchIndex.json"));
}

// Each change reads, changes and rewrites the whole file: one at a time, or one would lose another's items.
QMutex& changeLock() {
    // Not recursive: items() and write() run while a change holds it, so they must not lock it
    // themselves.
    static QMutex lock;
    return lock;
}
} // namespace

SearchIndex& SearchIndex::shared() {
    static SearchIndex index;
    return index;
}

// A missing file or one that is not a JSON array gives an empty list. Entries without an id are
// left out, since changes find items by it.
QList<SearchIndex::Item> SearchIndex::items() const {
    QList<Item> out;
    QFile f(indexPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QJsonArray a = QJsonDocument::fromJson(f.readAll()).array();
    for (const QJsonValue& v : a) {
        const QJsonObject o = v.toObject();
        Item item;
        item.uniqueIdentifier = o.value(QStringLiteral("id")).toString();
        item.domainIdentifier = o.value(QStringLiteral("domain")).toString();
        item.title = o.value(QStringLiteral("title")).toString();
        item.contentDescription = o.value(QStringLiteral("description")).toString();
        item.contentType = o.value(QStringLiteral("contentType")).toString();
        for (const QJsonValue& k : o.value(QStringLiteral("keywords")).toArray())
            if (k.isString())
                item.keywords.append(k.toString());
        // Stored as base64 because JSON cannot hold raw bytes; an absent key gives empty data.
        item.thumbnailData = QByteArray::fromBase64(o.value(QStringLiteral("thumbnail")).toString().toLatin1());
        if (!item.uniqueIdentifier.isEmpty())
            out.append(item);
    }
    return out;
}

// Call with changeLock() held. False means that the new list was not stored.
bool SearchIndex::write(const QList<Item>& items) {
    QJsonArray a;
    for (const Item& i : items) {
        QJsonObject o{{QStringLiteral("id"), i.uniqueIdentifier}, {QStringLiteral("domain"), i.domainIdentifier},
                      {QStringLiteral("title"), i.title}, {QStringLiteral("description"), i.contentDescription}};
        // Empty optional fields are left out; items() reads an absent key as empty, so nothing is
        // lost.
        if (!i.contentType.isEmpty())
            o.insert(QStringLiteral("contentType"), i.contentType);
        if (!i.keywords.isEmpty())
            o.insert(QStringLiteral("keywords"), QJsonArray::fromStringList(i.keywords));
        if (!i.thumbnailData.isEmpty())
            o.insert(QStringLiteral("thumbnail"), QString::fromLatin1(i.thumbnailData.toBase64()));
        a.append(o);
    }
    QDir().mkpath(paths::library());
    // Writes to a temporary file that commit() puts in place of the old one. An earlier write
    // error makes commit() fail and leaves the old file as it was, so the result of write() needs
    // no check of its own.
    QSaveFile f(indexPath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(a).toJson());
    return f.commit();
}

bool SearchIndex::indexItems(const QList<Item>& add) {
    QMutexLocker locker(&changeLock());
    QList<Item> all = items();
    for (const Item& item : add) {
        if (item.uniqueIdentifier.isEmpty())
            continue;
        // Replaces by id and moves the item to the end: stored a, b plus a new a gives b, a. If an
        // id occurs twice in the input, the last one wins.
        all.removeIf([&](const Item& i) { return i.uniqueIdentifier == item.uniqueIdentifier; });
        all.append(item);
    }
    return write(all);
}

// Unknown identifiers are ignored and the file is still rewritten, so true tells of a successful
// write, not of a removal.
bool SearchIndex::deleteItems(const QStringList& identifiers) {
    QMutexLocker locker(&changeLock());
    QList<Item> all = items();
    all.removeIf([&](const Item& i) { return identifiers.contains(i.uniqueIdentifier); });
    return write(all);
}

bool SearchIndex::deleteDomain(const QString& domainIdentifier) {
    QMutexLocker locker(&changeLock());
    QList<Item> all = items();
    all.removeIf([&](const Item& i) { return i.domainIdentifier == domainIdentifier; });
    return write(all);
}

// Matches the text anywhere in the title, description or a keyword, ignoring case, and keeps the
// stored order: "app" finds "Apple" and "Snapped". An empty text matches every item.
QList<SearchIndex::Item> SearchIndex::search(const QString& text) const {
    QList<Item> out;
    for (const Item& i : items())
        if (i.title.contains(text, Qt::CaseInsensitive) || i.contentDescription.contains(text, Qt::CaseInsensitive) ||
            std::any_of(i.keywords.cbegin(), i.keywords.cend(),
                        [&](const QString& k) { return k.contains(text, Qt::CaseInsensitive); }))
            out.append(i);
    return out;
}

} // namespace platform
