#pragma once
// Daily habits: the entry screen of one diet, sleep or sport record (a time, a grade of "好",
// "一般" or "差" and a free remark).
#include "healthdata/records/RecordEntryViewController.h"
#include "platform/ui/views/TextField.h"
#include "ui/pickers/SingleSelectionActionView.h"

#include <QPointer>

class HealthDayAddViewController : public RecordEntryViewController, public SingleSelectionActionViewDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
public:
    explicit HealthDayAddViewController(QObject* parent = nullptr);
    ~HealthDayAddViewController() override;

    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }

    // The grades every kind offers.
    static QStringList grades();
    // The kind's title, grade-row title, grade and remark of a record.
    static QString titleFor(qint64 scence);
    static QString gradeTitleFor(qint64 scence);
    static QString gradeOf(const UserHealthModel& r, qint64 scence);
    static QString remarkOf(const UserHealthModel& r, qint64 scence);

    bool judgeCompleted() const override;
    platform::TextField* healthDayDescription() const { return m_remark; }
    SingleSelectionActionView* healthDayPicker() const { return m_gradeSheet; }
    void chooseGrade(const QString& grade);

    void selectSingleSelectionData(const QString& data, int, SingleSelectionActionView*, QWidget*) override { chooseGrade(data); }

    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 1 : 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    qint64 saveCode() const override { return m_scence; }
    QString screenTitle() const override;
    HistoryChangedNotification refreshNotification() const override { return HistoryChangedNotification::of<FoodHistoryChanged>(); }
    void prepareSave() override;

private:
    QString* gradeField();
    QString* remarkField();

    qint64 m_scence = healthrecords::Diet;
    QPointer<platform::TextField> m_remark;
    QPointer<platform::TableViewCell> m_remarkCell;
    QPointer<SingleSelectionActionView> m_gradeSheet;
};
