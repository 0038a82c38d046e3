#pragma once
// The week page of the plan's data: the builder's date bar, header and rows in three sections
// (charts and day rows, "症状统计", "医生反馈"). A tap on a day in a chart hands its date on.
#include "healthdata/report/KQRecoveryDataHelper.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <functional>

namespace platform { class RefreshHeader; }

class WeekHealthDataViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit WeekHealthDataViewController(QObject* parent = nullptr);
    ~WeekHealthDataViewController() override;

    void setActionBlock(std::function<void(const QString&)> block) { actionBlock_ = std::move(block); }
    void setHealthPlanModel(const RecoveryModel& m) { healthPlanModel_ = m; }
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    // The day whose week is shown first; set after the view has loaded.
    void setSelectDate(const QDateTime& d);
    KQRecoveryDataHelper* recoveryDataHelper() const { return helper_; }
    void refreshHeader();

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void scrollViewDidScroll(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::TableViewCell* builderCell(platform::IndexPath ip) const;

    KQRecoveryDataHelper* helper_ = nullptr;
    RecoveryModel healthPlanModel_;
    QString formId_;
    std::function<void(const QString&)> actionBlock_;
    QDateTime selectDate_;
    platform::RefreshHeader* refresh_ = nullptr;
};
