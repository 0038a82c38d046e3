#pragma once
// The day-paged history screen of a record kind (PEF readings, symptoms, medication): a date bar
// with the chosen day, the records day by day below it, newest day first, from the chosen day
// backwards, paged by day, and a bottom bar that adds a past record. The first page of the last
// reload is kept per user and shown at once on the next visit. A record kind configures the
// screen (texts, colour, its service's history query, its stored copy, its add screen) and shows
// its own rows; DayHistoryScreen<Day> holds the paged days of one kind.
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/DayHistoryChrome.h"
#include "ui/lists/DayHistoryPages.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <QColor>
#include <functional>
#include <optional>

class HistoryTableViewCell;

class DayHistoryViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public KQLoginObserver,
                                 public KQLogoutObserver {
    Q_OBJECT
public:
    // What the screens of the record kinds differ in.
    struct Look {
        QString title;               // the navigation title; empty leaves it to the opener
        bool titlesScreen = false;   // the screen's own title is set too
        QColor markColor;            // the date bar's mark
        QString tableName;
        QString addTitle;            // the bottom bar's text
        // The add screen for a past record of the form; `done` runs after it saved.
        std::function<platform::ViewController*(const QString& formId, std::function<void()> done)> makeAdd;
    };

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }

    void refreshHeader();
    void refreshFooter();
    void refreshWithHeader(bool reload);
    void loadCachedData();
    void selectDate();
    // What choosing a day in the date bar does (the picker calls it; tests too).
    void applySelectedDay(const QDate& day);
    void addButtonAction();

    QString selectedDate() const { return m_selectedDate; }
    platform::TableView* tableView() const { return m_table; }
    platform::RefreshHeader* pullHeader() const { return m_chrome.header; }
    platform::RefreshFooter* loadMoreFooter() const { return m_chrome.footer; }
    bool isHeaderRefreshing() const { return refreshing(); }
    bool isEmptyViewShown() const { return m_emptyShown.value_or(false); }

    int numberOfSections(platform::TableView&) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;

public slots:
    void loginSuccess() override;
    void logoutSuccess() override;

protected:
    DayHistoryViewController(Look look, QObject* parent);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The paged days of the kind (DayHistoryScreen).
    virtual int dayCount() const = 0;
    virtual void clearDays() = 0;
    virtual void startPages() = 0;
    virtual void loadPages(bool reload) = 0;
    virtual bool refreshing() const = 0;
    // Puts the user's stored first page in place; false when there is none.
    virtual bool restoreStored() = 0;
    virtual QString today() const = 0;
    // A day header's date and figure (the figure may be empty).
    virtual QString dayTitle(int section) const = 0;
    virtual QString dayFigure(int) const { return {}; }

    // A record row of the timeline; the last row of the last day closes the line. `fill` gives
    // the row its record.
    platform::TableViewCell* timelineCell(platform::TableView& table, platform::IndexPath ip, int rowsOfDay,
                                          const std::function<void(HistoryTableViewCell*)>& fill);

    Look m_look;
    QString m_formId;
    QString m_selectedDate;
    DayHistoryChrome m_chrome;
    platform::TableView* m_table = nullptr;
    platform::Label* m_dateLabel = nullptr;

private:
    void setUpInterface();
    void showEmptyState(bool empty);
    std::optional<bool> m_emptyShown;
};
