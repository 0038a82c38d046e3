#pragma once
// The empty-list view of table views: a picture and an optional text as the table's footer view,
// so an empty table shows them at the top. Built and cleared on a later turn of the main queue.
#include <QString>

namespace platform { class TableView; }

namespace UITableView {
// YES: the picture "tableViewEmpty" without text; NO: clears the empty view, back to the plain
// footer of KQUtils::processTableView (ui/util/KQViewHelpers.h).
void showEmptyView(platform::TableView* table, bool show);
void showEmptyView(platform::TableView* table, bool show, const QString& text);
void showEmptyView(platform::TableView* table, bool show, const QString& text, const QString& imageName);
// The name of the empty view's widgets ("tableEmptyView", "tableEmptyImage", "tableEmptyLabel").
}
