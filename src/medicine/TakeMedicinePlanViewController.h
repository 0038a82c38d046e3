/*
 * Declares a screen that is its own table data source and delegate and also listens for login and
 * logout. The plan models are the source, and the cells in m_sections are derived from them by
 * setupCells, so the section and row counts follow the cells and not the models. The setters store
 * values without refreshing anything, so they belong before the view loads.
 */
#pragma once
// The medication plan list ("用药设置"): each planned medicine with its dose times, "删除" and
// "编辑", one reminder switch for the whole health plan, and "添加用药". Cached per user.
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>

class HealthBottomButtonView;
#include "platform/ui/views/Controls.h"
#include "ui/app/KQSessionObservers.h"

class TakeMedicinePlanViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(bool fromHomeView READ fromHomeView WRITE setFromHomeView)
public:
    explicit TakeMedicinePlanViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    // Set this before the view loads: the first query, the reminder change and both editors use
    // it.
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    bool fromHomeView() const { return m_fromHome; }
    // Read once, when viewDidLoad creates the back button; a later change has no effect on it.
    void setFromHomeView(bool v) { m_fromHome = v; }
    const QList<TakeMedicinePlanModel>& medicinePlanModelList() const { return m_list; }
    // A non-empty list set before loading replaces the first query. Set later, it shows after the
    // next setupCells.
    void setMedicinePlanModelList(const QList<TakeMedicinePlanModel>& l) { m_list = l; }

    // GET "/token_medicine/plan/list"; a failure shows "获取用药设置失败" after the failure block.
    static void queryDataWithRecordId(const QString& formId, medicine::service::RecordBlock<std::optional<QList<TakeMedicinePlanModel>>> success, medicine::service::FailBlock failure);
    // May be called again while a request is running; the latest call decides what is shown.
    void queryData();
    void loadCachedData();
    void setupCells();
    void switchAction(bool on);
    void deleteEntry(const QString& medicineInfoId);
    void editEntry(const QString& medicineInfoId);
    void doneAction();

    // One inner list per plan, then one for the switch row if there are plans.
    const QList<QList<QPointer<platform::TableViewCell>>>& sectionArray() const { return m_sections; }
    platform::Switch* noticeSwitch() const { return m_switch; }
    platform::TableView* tableView() const { return m_table; }
    bool isEmptyViewShown() const { return m_emptyShown; }

    int numberOfSections(platform::TableView&) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    // Must match the height of 48 that setupCells gives the button and switch cells, whose
    // contents are placed for it.
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 48; }
    double heightForHeader(platform::TableView&, int) override { return 10; }
    QWidget* viewForHeader(platform::TableView&, int) override;

public slots:
    void loginSuccess() override;
    void logoutSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId;
    bool m_fromHome = false;
    QList<TakeMedicinePlanModel> m_list;
    // Guarded pointers, because the cells are widgets that can be destroyed elsewhere; an entry
    // then reads as null.
    QList<QList<QPointer<platform::TableViewCell>>> m_sections;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    // Null before the first build and while there are no plans.
    QPointer<platform::Switch> m_switch;
    bool m_emptyShown = false;
    // Number of the latest query, used to drop replies to earlier ones.
    quint64 m_generation = 0;
};
