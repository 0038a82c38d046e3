#pragma once
// Today's plan tasks, day tasks and night tasks, under a bar with the share of the day's counted
// actions that are done. Each row is a task cell; the screen keeps the finished count, shows each
// action's reward once the server has accepted it, and tells its opener the new progress.
#include "plan/PlanTaskModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>
#include <optional>
#include <set>

class HealthTaskCell;
namespace platform { class Label; class RefreshHeader; }

class TaskProgressView : public QWidget {
    Q_OBJECT
public:
    explicit TaskProgressView(QWidget* parent = nullptr);
    void setProgressWithFinishNumber(qint64 finished, qint64 planned);
    void setProgress(double progress);   // at most 1
    double progress() const { return m_progress; }
    platform::Label* titleLabel() const { return m_title; }
    QWidget* fillView() const { return m_fill; }
    QWidget* trackView() const { return m_track; }

private:
    platform::Label* m_title = nullptr;
    QWidget* m_track = nullptr;
    QWidget* m_fill = nullptr;
    double m_progress = 0;
};

class HealthTaskViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit HealthTaskViewController(QObject* parent = nullptr);
    ~HealthTaskViewController() override;

    void setProgressChangedBlock(std::function<void(double)> b) { m_progressChanged = std::move(b); }
    void queryData();
    void setupTaskCell();
    // The reward text of an action ("恭喜您获得5个金币 10经验值"); empty when it grants nothing.
    static QString rewardTextForAction(const HealthActionModel& action);
    void showNotificationViewWithActionModel(const HealthActionModel& action);

    const std::optional<TodayAsthmaTasksModel>& todayTaskModel() const { return m_day; }
    const QList<HealthTaskCell*>& dayTaskCellList() const { return m_dayCells; }
    const QList<HealthTaskCell*>& nightTaskCellList() const { return m_nightCells; }
    TaskProgressView* progressView() const { return m_progressView; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 24; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    bool canEditRow(platform::TableView&, platform::IndexPath) override;
    std::vector<platform::TableViewRowAction> editActionsForRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    const QList<HealthTaskCell*>* listForSection(int section) const;
    void actionCompleted(const HealthActionModel& action, HealthTaskCell* cell);
    void clearCells();

    std::optional<TodayAsthmaTasksModel> m_day;
    std::set<QString> m_counted;   // task and action of each action counted since the last load
    QList<HealthTaskCell*> m_dayCells, m_nightCells;
    TaskProgressView* m_progressView = nullptr;
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
    std::function<void(double)> m_progressChanged;
};
