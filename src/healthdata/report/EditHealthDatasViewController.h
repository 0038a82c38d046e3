#pragma once
// "健康管理数据编辑": the answers of one plan day, changed in option sheets or on the record screens
// of peak flow, symptoms, attacks and medicines, and saved in one request.
//
// The editor works on its own copy of the day page's rows: leaving with the back button drops
// every change. Coming back from a record screen, it reads the day again and takes the rows those
// screens keep (readings, records, medicines) from the server, so the save sends them as they are.
#include "healthdata/report/DayReportModels.h"
#include "healthdata/report/DayReportReply.h"
#include "healthdata/report/HealthDataEditTableViewCell.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <functional>
#include <memory>

class KQNetWorkApi;

class EditHealthDatasViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public HealthDataEditTableViewCellDelegate {
    Q_OBJECT
public:
    using ParamsBlock = std::function<void(const DayReportReply& reply)>;
    explicit EditHealthDatasViewController(QObject* parent = nullptr);

    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    void setAsthmaPlanDailyDataId(const QString& id) { dailyId_ = id; }
    void setSelectDate(const QDateTime& d) { selectDate_ = d; }
    void setModels(const QList<RecoryDataDisplayModel>& models) { models_ = models; }
    void setParamsBlock(ParamsBlock block) { paramsBlock_ = std::move(block); }

    const QList<RecoryDataDisplayModel>& models() const { return models_; }
    const QList<HealthDataEditTableViewCell*>& cells() const { return cells_; }
    platform::TableView* tableView() const { return table_; }

    // What a tap on the row at `index` of the list does.
    void selectRow(int index);
    void save();
    // The body the save sends now.
    QJsonObject saveBody() const;

    int numberOfRowsInSection(platform::TableView&, int) override { return int(cells_.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override { return 35; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

    void addPEF(HealthDataEditTableViewCell* cell) override;
    void deletePEF(HealthDataEditTableViewCell* cell) override;

public slots:
    // The attack screen's count of the day's attacks, when the user left it.
    void attackCountReturned(qint64 count);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int modelIndexOfRow(int row) const;
    void redrawRow(int modelIndex);
    void openRecordScreen(int modelIndex);
    void openChooser(int modelIndex);
    void refreshRecordRows();

    QString formId_;
    QString dailyId_;
    QDateTime selectDate_;
    QList<RecoryDataDisplayModel> models_;
    ParamsBlock paramsBlock_;
    platform::TableView* table_ = nullptr;
    QList<HealthDataEditTableViewCell*> cells_;
    QList<int> rowModels_;          // the model index of each row
    bool awaitingRecordScreen_ = false;
    std::shared_ptr<KQNetWorkApi> refreshRequest_;
};
