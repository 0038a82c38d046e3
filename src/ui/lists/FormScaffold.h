#pragma once
// The scaffold of the form and record screens: a plain table of cards (named, transparent, without
// separators, set up as every table of the app, optionally with a gap above the first card) whose
// data source and delegate are the screen, over a bar at the bottom of the screen.
#include <QString>

class QWidget;
class HealthBottomButtonView;
namespace platform {
class TableView;
class ViewController;
class TableViewDataSource;
class TableViewDelegate;
}

namespace formscaffold {

// The screen's navigation title over the grey page, and a back button that leaves the screen.
void setUpPage(platform::ViewController* screen, const QString& title);

// The table in `parent`, shown; `topGap` > 0 puts a gap of that height above the first card.
platform::TableView* addTable(QWidget* parent, const QString& name, platform::TableViewDataSource* source,
                              platform::TableViewDelegate* delegate, double topGap = 0);
// Names (unless `name` is empty) and shows the screen's bottom bar; returns it.
HealthBottomButtonView* addBottomBar(HealthBottomButtonView* bar, const QString& name);
// The table fills `view` above the bottom bar.
void layout(QWidget* view, platform::TableView* table, QWidget* bar);

} // namespace formscaffold
