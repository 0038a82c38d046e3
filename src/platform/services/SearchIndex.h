#pragma once
#include <QList>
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
    };
    static constexpr const char* kActivityType = "searchableItemAction";   // the searchable-item activity
    static constexpr const char* kIdentifierKey = "kCSSearchableItemActivityIdentifier";

    static SearchIndex& shared();
    // Adds or replaces items by identifier.
    bool indexItems(const QList<Item>& items);
    bool deleteItems(const QStringList& identifiers);
    bool deleteDomain(const QString& domainIdentifier);
    QList<Item> items() const;
    // Items whose title or description contains the text.
    QList<Item> search(const QString& text) const;
private:
    SearchIndex() = default;
    bool write(const QList<Item>& items);
};

} // namespace platform
