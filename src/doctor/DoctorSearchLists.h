#pragma once
// What the two result lists of the doctor and team search share: the result row and the strip of
// the user's own doctors or teams above the list.
#include <QFont>
#include <QList>
#include <QString>
#include <functional>

class QWidget;
class SearchResultDoctorTableViewCell;
namespace platform { class TableView; }

namespace doctorsearch {

SearchResultDoctorTableViewCell* resultCell(platform::TableView& table);

// One doctor or team of the strip: its name and photo address.
struct StripItem {
    QString name;
    QString headUrl;
};

// The strip of the user's own doctors or teams above a result list: a title band and a row of
// photos with names, 90 points apart; a tap on one hands its index on. Without items, a clear
// spacer 10 high.
QWidget* myItemsStrip(const QString& title, const QList<StripItem>& items, double scrollerHeight, const QFont& nameFont,
                      const std::function<void(int)>& tap);

} // namespace doctorsearch
