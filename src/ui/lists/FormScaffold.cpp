/*
 * Builds the common parts of a form screen: the page with its title and back button, a card table,
 * and a bottom bar. The functions keep no state and hand the created widgets back to the screen.
 * Frames are set by layout alone, so a table or bar has no useful place until the screen has
 * called it.
 */
#include "ui/lists/FormScaffold.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace formscaffold {

void setUpPage(platform::ViewController* screen, const QString& title) {
    screen->navigationItem()->setTitle(title);
    platform::View::setBackgroundColor(screen->view(), QColor(232, 236, 236));
    QPointer<platform::ViewController> self(screen);
    // The guarded pointer turns null when the screen is destroyed, so a late tap does nothing; a
    // screen outside a navigation stack is skipped too.
    screen->navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, screen, screen));
}

platform::TableView* addTable(QWidget* parent, const QString& name, platform::TableViewDataSource* source,
                              platform::TableViewDelegate* delegate, double topGap) {
    auto* table = new platform::TableView(platform::TableViewStyle::Plain, parent);
    table->setObjectName(name);
    table->setBackgroundColor(platform::Color::clear());
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(table);
    // The gap is an empty header view, so it scrolls away with the cards; zero or less adds no
    // header.
    if (topGap > 0) {
        auto* header = new QWidget;
        platform::View::setFrame(header, QRectF(0, 0, kqtheme::screenWidth(), topGap));
        table->setTableHeaderView(header);
    }
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->show();
    return table;
}

HealthBottomButtonView* addBottomBar(HealthBottomButtonView* bar, const QString& name) {
    if (!name.isEmpty()) bar->setObjectName(name);
    bar->show();
    return bar;
}

// Frames come from the view's present size, so this has to run again after a resize. With a view
// 600 high and a bar of 50, the table covers 0 to 550 and the bar starts at 550.
void layout(QWidget* view, platform::TableView* table, QWidget* bar) {
    const double W = view->width(), H = view->height();
    const double bh = HealthBottomButtonView::viewHeight();
    table->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(bar, QRectF(0, H - bh, W, bh));
}

} // namespace formscaffold
