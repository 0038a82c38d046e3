/*
 * Declares a table screen that serves as its own data source and delegate. The records sit in
 * m_records and the ready cells in m_sections, one inner list for each table section, so the
 * section count the table gets is the size of m_sections, not the number of records. The setters
 * for the two ids and the date just store their value and start no query.
 */
#pragma once
// The day page of the symptom container: every record of the day as a card of rows, with add,
// edit and delete. Today's records are cached per user; a past plan day is never cached.
#include "core/model/SymptomModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QDateTime>
#include <QPointer>

class HealthBottomButtonView;

class TodaySymptomViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
public:
    explicit TodaySymptomViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    void queryData();
    void loadCachedData();
    void setupCells();
    void addButtonAction();
    void editAction(const SymptomRecordModel& record);
    void deleteAction(const SymptomRecordModel& record);

    // This is a reference to the live list, so copy it before an edit or a reload if the old
    // contents still matter.
    const QList<SymptomRecordModel>& symptomArray() const { return m_records; }
    QList<platform::TableViewCell*> sectionCells(int section) const;
    int sectionCount() const { return int(m_sections.size()); }
    platform::TableView* tableView() const { return m_table; }
    bool isEmptyViewShown() const { return m_emptyShown; }

    int numberOfSections(platform::TableView&) override { return int(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForFooter(platform::TableView&, int) override { return 6; }
    QWidget* viewForFooter(platform::TableView&, int) override;

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::TableViewCell* editCell(const SymptomRecordModel& record);
    void showEmpty(bool empty);

    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    QList<SymptomRecordModel> m_records;
    // An entry turns null once its cell is destroyed, so test it before use; the lists themselves
    // keep no cell alive.
    QList<QList<QPointer<platform::TableViewCell>>> m_sections;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    // The starting value is false, so false alone does not prove that records have arrived.
    bool m_emptyShown = false;
    quint64 m_generation = 0;
};
