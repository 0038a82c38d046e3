#pragma once
// Today's peak-flow readings ("峰流速仪记录") with add, change and delete. An opener may hand over a
// ready list; otherwise the screen shows today's cached readings and fetches the list.
#include "core/model/PEFModels.h"
#include "pef/PefService.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QPointer>

class HealthBottomButtonView;
class HealthMedicineCell;

class PEFRecordViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
public:
    explicit PEFRecordViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    const QList<HealthPEFModel>& pefModelList() const { return m_list; }
    void setPefModelList(const QList<HealthPEFModel>& list) { m_list = list; }

    // GET "/pef/list"; a failure shows "查询PEF列表失败" before the failure block runs.
    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId,
                                      pef::service::RecordBlock<std::optional<QList<HealthPEFModel>>> successBlock,
                                      pef::service::FailBlock faliureBlock);
    void queryData();
    void loadCachedData();
    void setupCells();
    void doneAction();
    // What the row buttons do.
    void modifyAction(const HealthPEFModel& reading);
    void deleteAction(HealthMedicineCell* cell, const HealthPEFModel& reading);

    platform::TableView* tableView() const { return m_table; }
    QList<HealthMedicineCell*> cellArray() const;
    bool isEmptyViewShown() const { return m_emptyShown; }
    bool isLoading() const { return m_loading; }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    bool canEditRow(platform::TableView&, platform::IndexPath) override;
    std::vector<platform::TableViewRowAction> editActionsForRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    // A change of a text is allowed when the replacement is empty or a whole number.
    static bool shouldChangeCharacters(const QString& replacement);

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showEmpty(bool empty);

    QString m_formId;
    QList<HealthPEFModel> m_list;
    QList<QPointer<HealthMedicineCell>> m_cells;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    bool m_emptyShown = false;
    bool m_loading = false;
    // Each fetch starts a new generation; the list of an older one is dropped.
    quint64 m_generation = 0;
};
