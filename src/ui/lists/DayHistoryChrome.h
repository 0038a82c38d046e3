#pragma once
// The frame the day-paged history screens share (PEF, symptoms, medication): a white date bar with
// the chosen day and an arrow that opens the date picker, the timeline table below it, and the bar
// at the bottom that adds a past record, and the pull-down header and load-more footer of the
// table. The screens keep their rows in a paged list (ui/lists/PagedList.h) whose later pages ask
// for the day before the oldest day shown.
#include <QColor>
#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class HealthBottomButtonView;
namespace platform {
class Button;
class Label;
class RefreshFooter;
class RefreshHeader;
class TableView;
}

struct DayHistoryChrome {
    QWidget* dateBar = nullptr;
    platform::Label* dateLabel = nullptr;
    QWidget* arrow = nullptr;
    platform::Button* selectDateButton = nullptr;
    platform::TableView* table = nullptr;
    HealthBottomButtonView* bottom = nullptr;
    platform::RefreshHeader* header = nullptr;
    platform::RefreshFooter* footer = nullptr;

    // Builds the views in `view`: the bar shows `day` with a mark of `markColor`; a tap on the bar
    // calls `onSelectDate`, the bottom bar titled `addTitle` calls `onAdd`. The table is named
    // `tableName`; its data source and delegate are the caller's.
    static DayHistoryChrome build(QWidget* view, const QColor& markColor, const QString& day, const QString& tableName,
                                  const QString& addTitle, std::function<void()> onSelectDate,
                                  std::function<void()> onAdd);
    // The header calls `onPull` when the user pulls the list down, the footer `onLoadMore` when
    // the end comes into view; the footer stays hidden until a page offers more.
    void addRefreshControls(std::function<void()> onPull, std::function<void()> onLoadMore);
    // Starts the header's reload; when it already runs it would not start again and the reload
    // (for a newly chosen day) would be lost, so `reload` is called directly then.
    void beginReload(const std::function<void()>& reload) const;
    // Whether the footer offers another page (shown and not at the end of the days).
    bool offersMore() const;
    // After a page's reply: while more days follow the footer shows; at the end it hides, in the
    // no-more-data state when the page brought days. The table reloads unless the request failed.
    // Header and footer stop refreshing.
    void pageApplied(bool failed, bool hasMore, int pageDays) const;
    // Header and footer stop refreshing.
    void endRefreshing() const;
    // Table between the date bar and the bottom bar.
    void layout(QWidget* view) const;
    // The date picker on `day` ("yyyy-MM-dd", today when unreadable), the arrow turned up while it
    // shows; `chosen` gets the picked day in the app's time zone.
    void pickDay(const QString& day, QWidget* host, std::function<void(const QDate&)> chosen) const;
};
