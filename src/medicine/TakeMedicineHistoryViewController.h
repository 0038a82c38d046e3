#pragma once
// The medication history ("用药记录"): the user's medicine records day by day on the timeline,
// from a chosen day backwards, paged by day. The first page of the last reload is cached per user.
#include "ui/lists/DayHistoryScreen.h"
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"

class TakeMedicineHistoryViewController : public DayHistoryScreen<MedicineHistoryModel> {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit TakeMedicineHistoryViewController(QObject* parent = nullptr);

    // GET "/token_medicine/records/list" with the date alone (the record id is not sent).
    static void queryDataWithRecordId(const QString& recordId, const QString& date,
                                      medicine::service::RecordBlock<medicine::service::HistoryPage> success, medicine::service::FailBlock failure);
    // The day a page after `oldest` ("yyyy-MM-dd") asks for; empty when `oldest` is not a day.
    static QString dayBefore(const QString& oldest);
    // "03月05日" of "2017-03-05"; empty for a text too short to hold a day.
    static QString monthDayTitle(const QString& day);

    const QList<MedicineHistoryModel>& medicineHistoryArray() const { return m_days; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;

protected:
    QString dayTitle(int section) const override;
};
