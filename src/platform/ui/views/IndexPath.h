#pragma once
#include <QDebug>
#include <compare>

namespace platform {

// A row (or item) in a section. Ordered by section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;
    static IndexPath forRow(int row, int inSection) { return {inSection, row}; }
    static IndexPath forItem(int item, int inSection) { return {inSection, item}; }
    int item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
};

inline QDebug operator<<(QDebug d, const IndexPath& ip) {
    QDebugStateSaver s(d);
    d.nospace() << "IndexPath(" << ip.section << ", " << ip.row << ")";
    return d;
}

} // namespace platform
