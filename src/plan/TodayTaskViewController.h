/*
 * Declares a task screen that acts as its own table's data source and delegate, together with the
 * four cell types its rows can use. The controller keeps one optional model and the table; the
 * table calls back for the section count, the rows, the heights and the selection. Two cells take
 * a TaskVO, the check-in one by extending the ordinary one, while the other two expose just a
 * label. A finished check-in leads back into queryData().
 */
#pragma once
// Today's task list: daily tasks (the first row is the check-in), recovery tasks or the plan's
// state, and beginner tasks. Shown from the user's stored row at once, refreshed from the server,
// and reloaded after every successful check-in.
#include "plan/DailyTaskModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <optional>

namespace platform { class Button; class ImageView; class Label; }

class TodayTaskTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static TodayTaskTableViewCell* todayTaskCellWithTableView(platform::TableView& table, const QString& reuseIdentifier);
    explicit TodayTaskTableViewCell(const QString& reuseIdentifier, bool checkIn = false);
    void setTask(const TaskVO& task);
    // The row without a task (the no-plan row).
    void setTitle(const QString& title, const QString& stateText);
    void setIconNamed(const QString& name);
    void setIconUrl(const QString& url);
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* completeLabel() const { return m_complete; }
    platform::ImageView* completeView() const { return m_completeView; }
    platform::ImageView* iconView() const { return m_icon; }
    QString iconName() const { return m_iconName; }
protected:
    void resizeEvent(QResizeEvent* e) override;
    void layoutViews();
    // Protected, so the derived check-in cell can reach the same subviews. The pointers start as
    // null, and the accessors above hand them out unchecked.
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_complete = nullptr;
    platform::ImageView* m_completeView = nullptr;
    QWidget* m_line = nullptr;
    QString m_iconName;
    // Held by value, so the cell's task does not depend on the lifetime of the model it was taken
    // from.
    TaskVO m_task;
};

class TodayTaskCheckInTableViewCell : public TodayTaskTableViewCell {
    Q_OBJECT
public:
    static TodayTaskCheckInTableViewCell* todayTaskCheckInCellWithTableView(platform::TableView& table,
                                                                           const QString& reuseIdentifier);
    explicit TodayTaskCheckInTableViewCell(const QString& reuseIdentifier);
    // Hides the base setTask() rather than overriding it, since neither is declared virtual.
    // Called through a TodayTaskTableViewCell pointer, the base version runs, so keep the derived
    // type when filling a check-in row.
    void setTask(const TaskVO& task);
    platform::Button* checkInButton() const { return m_button; }
    platform::ImageView* redDot() const { return m_redDot; }
private:
    platform::Button* m_button = nullptr;
    platform::ImageView* m_redDot = nullptr;
};

class TodayTaskUpdateTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static TodayTaskUpdateTableViewCell* todayTaskUpdateCellWithTableView(platform::TableView& table,
                                                                         const QString& reuseIdentifier);
    explicit TodayTaskUpdateTableViewCell(const QString& reuseIdentifier);
    platform::Label* label() const { return m_label; }
private:
    platform::Label* m_label = nullptr;
};

class TodayTaskOvertimeTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static TodayTaskOvertimeTableViewCell* todayTaskOvertimeCellWithTableView(platform::TableView& table,
                                                                             const QString& reuseIdentifier);
    explicit TodayTaskOvertimeTableViewCell(const QString& reuseIdentifier);
    platform::Label* label() const { return m_label; }
private:
    platform::Label* m_label = nullptr;
};

// ViewController has to stay first in the base list: moc expects the QObject branch there, and the
// two table interfaces follow it.
class TodayTaskViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit TodayTaskViewController(QObject* parent = nullptr);
    ~TodayTaskViewController() override;

    // Can be empty, so test it before dereferencing. It refers to the member itself, so a caller
    // that needs a stable snapshot has to copy it.
    const std::optional<DailyTaskModel>& dailyTaskModel() const { return m_model; }
    platform::TableView* taskTableView() const { return m_table; }
    void queryData();
    // Changes no row by itself; it runs the whole query again.
    void checkInComplete() { queryData(); }
    void clickToCheckIn();

    // The count is fixed, so a section with nothing to show must be handled through its row count.
    // The indexes passed to the methods below run from 0 to 2.
    int numberOfSections(platform::TableView&) override { return 3; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    // The same for each section, whatever its rows: with the 10 of the footer, the three sections
    // take 3 * (38 + 10) = 144 before any row is added.
    double heightForHeader(platform::TableView&, int) override { return 38; }
    double heightForFooter(platform::TableView&, int) override { return 10; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    QWidget* viewForFooter(platform::TableView&, int) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadCachedData();
    void pushCheckIn(bool automatic);

    std::optional<DailyTaskModel> m_model;
    platform::TableView* m_table = nullptr;
};
