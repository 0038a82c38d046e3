#pragma once
// The PEF history: the user's readings grouped by day on the timeline, newest day first, from a
// chosen day backwards, paged by day. The first page of the last reload is cached per user.
#include "core/model/PEFModels.h"
#include "ui/lists/DayHistoryScreen.h"
#include "pef/PefService.h"

class PEFHistoryViewController : public DayHistoryScreen<PEFHistoryModel> {
    Q_OBJECT
public:
    explicit PEFHistoryViewController(QObject* parent = nullptr);

    static void queryDataWithRecordId(const QString& recoveryPlanStreamFormId, const QString& date,
                                      pef::service::RecordBlock<pef::service::HistoryPage> successBlock, pef::service::FailBlock failureBlock);

    const QList<PEFHistoryModel>& PEFHistoryArray() const { return m_days; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;

protected:
    QString dayTitle(int section) const override;
    QString dayFigure(int section) const override;
};
