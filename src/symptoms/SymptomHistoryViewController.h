#pragma once
// The symptom history: the user's records day by day, newest first, from a chosen day backwards,
// paged by day. The first page of the last reload is cached per user.
#include "core/model/SymptomModels.h"
#include "ui/lists/DayHistoryScreen.h"
#include "symptoms/SymptomsService.h"

class SymptomHistoryViewController : public DayHistoryScreen<SymptomHistoryModel> {
    Q_OBJECT
public:
    explicit SymptomHistoryViewController(QObject* parent = nullptr);

    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }

    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& date,
                                      symptoms::service::RecordBlock<symptoms::service::HistoryPage> successBlock,
                                      symptoms::service::FailBlock failureBlock);

    const QList<SymptomHistoryModel>& symptomHistoryArray() const { return m_days; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForFooter(platform::TableView&, int section) override;
    QWidget* viewForFooter(platform::TableView&, int section) override;

protected:
    QString dayTitle(int section) const override;

private:
    QString m_dailyId;
};
