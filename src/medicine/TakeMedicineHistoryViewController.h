#pragma once
// The medication history ("用药记录"): the user's medicine records day by day on the timeline,
// from a chosen day backwards, paged by day. The first page of the last reload is cached per user.
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/DayHistoryChrome.h"
#include "ui/lists/DayHistoryPages.h"
#include "medicine/MedicineModels.h"
#include "medicine/MedicineRequests.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <optional>

class HealthBottomButtonView;
namespace platform { class Button; class Label; }

class TakeMedicineHistoryViewController : public platform::ViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit TakeMedicineHistoryViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }

    // GET "/token_medicine/records/list" with the date alone (the record id is not sent).
    static void queryDataWithRecordId(const QString& recordId, const QString& date, medicine::DataBlock success,
                                      medicine::FailBlock failure);
    // The day a page after `oldest` ("yyyy-MM-dd") asks for; empty when `oldest` is not a day.
    static QString dayBefore(const QString& oldest);
    // "03月05日" of "2017-03-05"; empty for a text too short to hold a day.
    static QString monthDayTitle(const QString& day);

    void refreshHeader();
    void refreshFooter();
    void refreshWithHeader(bool reload);
    void loadCachedData();
    void selectDate();
    void applySelectedDay(const QDate& day);
    void addButtonAction();

    const QList<MedicineHistoryModel>& medicineHistoryArray() const { return m_days; }
    QString selectedDate() const { return m_selectedDate; }
    platform::TableView* tableView() const { return m_table; }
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
    using History = DayHistoryPages<MedicineHistoryModel>;

    QString m_formId;
    History m_history;
    QList<MedicineHistoryModel>& m_days = m_history.days();   // the days shown
    QString m_selectedDate;
    DayHistoryChrome m_chrome;
    platform::TableView* m_table = nullptr;
    platform::Label* m_dateLabel = nullptr;
    std::optional<bool> m_emptyShown;
};
