/*
 * Builds the table for a list screen in one call: it is placed on the screen's view, connected to
 * its data source and delegate, and returned already visible.
 */
#pragma once
// The full-screen table of the bank and card lists.

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QString>

namespace wallettable {

inline platform::TableView* fullTable(platform::ViewController* screen, platform::TableViewDataSource* ds, platform::TableViewDelegate* d,
                               const QString& name) {
    auto* t = new platform::TableView(screen->view());
    t->setObjectName(name);
    platform::View::setBackgroundColor(t, Qt::transparent);
    KQUtils::processTableView(t);
    t->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Leaves the top 64 points free and fills the rest: on a screen 667 points high the table is
    // 603 high.
    platform::View::setFrame(t, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    t->setDataSource(ds);
    t->setDelegate(d);
    t->show();
    return t;
}

} // namespace wallettable
