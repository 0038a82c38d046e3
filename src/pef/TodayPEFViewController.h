#pragma once
// Today's PEF: the card on top, the day's readings as a timeline list below, and a button that adds
// a reading. Shows today's summary (cached per user) or one plan day's.
#include "core/model/PEFModels.h"
#include "pef/PefService.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <optional>

class TodayPEFView;
class HealthBottomButtonView;

class TodayPEFViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit TodayPEFViewController(QObject* parent = nullptr);
    ~TodayPEFViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    // The request for today's (no plan day id) or a plan day's PEF; the form id is not sent.
    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& asthmaPlanDailyDataId,
                                      pef::service::RecordBlock<std::optional<DailyPEFList>> successBlock, pef::service::FailBlock faliureBlock);
    // The placeholder summary the card shows while none is held.
    static DailyPEFList placeholderSummary();

    void refreshHeader();
    void loadCachedData();
    void reloadWithData();
    void doneAction();

    bool isPlanDayMode() const { return !m_dailyId.isEmpty(); }
    const std::optional<DailyPEFList>& dailyPEFList() const { return m_list; }
    TodayPEFView* todayPEFView() const { return m_card; }
    platform::TableView* tableView() const { return m_table; }
    bool isHeaderRefreshing() const { return m_refreshing; }
    platform::RefreshHeader* pullHeader() const { return m_header; }
    int fetchCount() const { return m_fetches; }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 30; }
    QWidget* viewForHeader(platform::TableView&, int) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setUpInterface();
    void setUpHeaderView();
    void placeHeader();

    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    std::optional<DailyPEFList> m_list;
    platform::TableView* m_table = nullptr;
    TodayPEFView* m_card = nullptr;
    QWidget* m_tableHeader = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    platform::RefreshHeader* m_header = nullptr;
    bool m_refreshing = false;
    int m_fetches = 0;
};
