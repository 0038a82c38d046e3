#pragma once
// The symptom history: the user's records day by day, newest first, from a chosen day backwards,
// paged by day. The first page of the last reload is cached per user.
#include "core/model/SymptomModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/DayHistoryChrome.h"
#include "ui/lists/DayHistoryPages.h"
#include "symptoms/SymptomRequests.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <optional>

class HealthBottomButtonView;
namespace platform { class Button; class Label; }

class SymptomHistoryViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    explicit SymptomHistoryViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }

    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& date,
                                      symptoms::DataBlock successBlock, symptoms::FailBlock failureBlock);

    void refreshHeader();
    void refreshFooter();
    void refreshWithHeader(bool reload);
    void loadCachedData();
    void selectDate();
    void addButtonAction();
    // What choosing a day in the date bar does (the picker calls it; tests too).
    void applySelectedDay(const QDate& day);

    const QList<SymptomHistoryModel>& symptomHistoryArray() const { return m_days; }
    QString selectedDate() const { return m_selectedDate; }
    platform::TableView* tableView() const { return m_table; }
    platform::RefreshFooter* loadMoreFooter() const { return m_chrome.footer; }
    bool isEmptyViewShown() const { return m_emptyShown.value_or(false); }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int section) override;
    QWidget* viewForFooter(platform::TableView&, int section) override;

public slots:
    void loginSuccess() override;
    void logoutSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void showEmptyState(bool empty);
    using History = DayHistoryPages<SymptomHistoryModel>;

    QString m_formId, m_dailyId;
    History m_history;
    QList<SymptomHistoryModel>& m_days = m_history.days();   // the days shown
    QString m_selectedDate;
    DayHistoryChrome m_chrome;
    platform::TableView* m_table = nullptr;
    platform::Label* m_dateLabel = nullptr;
    std::optional<bool> m_emptyShown;
};
