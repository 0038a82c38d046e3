#pragma once
// The frame the day-paged history screens share (PEF, symptoms, medication): a white date bar with
// the chosen day and an arrow that opens the date picker, the timeline table below it, and the bar
// at the bottom that adds a past record. The screens keep their own paging and rows.
#include <QColor>
#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class HealthBottomButtonView;
namespace platform {
class Button;
class Label;
class TableView;
}

struct DayHistoryChrome {
    QWidget* dateBar = nullptr;
    platform::Label* dateLabel = nullptr;
    QWidget* arrow = nullptr;
    platform::Button* selectDateButton = nullptr;
    platform::TableView* table = nullptr;
    HealthBottomButtonView* bottom = nullptr;

    // Builds the views in `view`: the bar shows `day` with a mark of `markColor`; a tap on the bar
    // calls `onSelectDate`, the bottom bar titled `addTitle` calls `onAdd`. The table is named
    // `tableName`; its data source and delegate are the caller's.
    static DayHistoryChrome build(QWidget* view, const QColor& markColor, const QString& day, const QString& tableName,
                                  const QString& addTitle, std::function<void()> onSelectDate,
                                  std::function<void()> onAdd);
    // Table between the date bar and the bottom bar.
    void layout(QWidget* view) const;
    // The date picker on `day` ("yyyy-MM-dd", today when unreadable), the arrow turned up while it
    // shows; `chosen` gets the picked day in the app's time zone.
    void pickDay(const QString& day, QWidget* host, std::function<void(const QDate&)> chosen) const;
};
