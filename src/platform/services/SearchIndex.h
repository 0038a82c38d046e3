#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>

namespace platform {

// The system search's index of the app's items. On Linux a JSON file in the home
// ("Library/SearchIndex.json"); the program opens an item through `kestova --activity ID`.
class SearchIndex {
public:
    struct Item {
        QString uniqueIdentifier;
        QString domainIdentifier;
        QString title;
        QString contentDescription;
        QString contentType;
        QStringList keywords;
        QByteArray thumbnailData;   // JPEG; empty when none
    };
    static constexpr const char* kActivityType = "searchableItemAction";   // the searchable-item activity
    static constexpr const char* kIdentifierKey = "kCSSearchableItemActivityIdentifier";

    static SearchIndex& shared();
    // Adds or replaces items by identifier. Any thread: changes of the index run one at a time.
    bool indexItems(const QList<Item>& items);
    bool deleteItems(const QStringList& identifiers);
    bool deleteDomain(const QString& domainIdentifier);
    QList<Item> items() const;
    // Items whose title, description or a keyword contains the text.
    QList<Item> search(const QString& text) const;
private:
    SearchIndex() = default;
    bool write(const QList<Item>& items);
};

} // namespace platform
