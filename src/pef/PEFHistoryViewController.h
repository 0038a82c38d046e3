#pragma once
// The PEF history: the user's readings grouped by day on the timeline, newest day first, from a
// chosen day backwards, paged by day. The first page of the last reload is cached per user.
#include "core/model/PEFModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/DayHistoryChrome.h"
#include "ui/lists/DayHistoryPages.h"
#include "pef/PEFRequests.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <optional>

class HealthBottomButtonView;
namespace platform { class Button; class Label; }

class PEFHistoryViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    explicit PEFHistoryViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }

    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& date,
                                      pef::DataBlock successBlock, pef::FailBlock failureBlock);

    void refreshHeader();
    void refreshFooter();
    void refreshWithHeader(bool reload);
    void loadCachedData();
    void selectDate();
    void addButtonAction();
    // What choosing a day in the date bar does (the picker calls it; tests too).
    void applySelectedDay(const QDate& day);

    const QList<PEFHistoryModel>& PEFHistoryArray() const { return m_days; }
    QString selectedDate() const { return m_selectedDate; }
    platform::TableView* tableView() const { return m_table; }
    platform::RefreshHeader* pullHeader() const { return m_chrome.header; }
    platform::RefreshFooter* loadMoreFooter() const { return m_chrome.footer; }
    bool isHeaderRefreshing() const { return m_history.isRefreshing(); }
    bool isEmptyViewShown() const { return m_emptyShown.value_or(false); }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;

public slots:
    void loginSuccess() override;
    void logoutSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setUpInterface();
    void showEmptyState(bool empty);
    using History = DayHistoryPages<PEFHistoryModel>;

    QString m_formId;
    History m_history;
    QList<PEFHistoryModel>& m_days = m_history.days();   // the days shown
    QString m_selectedDate;
    DayHistoryChrome m_chrome;
    platform::TableView* m_table = nullptr;
    platform::Label* m_dateLabel = nullptr;
    std::optional<bool> m_emptyShown;
};
