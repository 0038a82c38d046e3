#pragma once
// The empty-list view of table views: a picture and an optional text as the table's footer view,
// so an empty table shows them at the top. Built and cleared on a later turn of the main queue.
#include <QString>

namespace platform { class TableView; }

namespace UITableView {
// YES: the picture "tableViewEmpty" without text; NO: clears the empty view.
void showEmptyView(platform::TableView* table, bool show);
void showEmptyView(platform::TableView* table, bool show, const QString& text);
void showEmptyView(platform::TableView* table, bool show, const QString& text, const QString& imageName);
// Clearing: an empty transparent footer view (no separator lines below the last row) and zero
// separator insets, on the main queue.
void processTableView(platform::TableView* table);
// The name of the empty view's widgets ("tableEmptyView", "tableEmptyImage", "tableEmptyLabel").
}
