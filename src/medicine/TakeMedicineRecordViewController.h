/*
 * Declares a reusable dose cell and a table screen that acts as its own data source and delegate.
 * The screen holds the groups as received in m_groups and, beside them, three flat dose lists that
 * it exposes read-only. The action methods take the cell concerned, and doseOfCell pairs a cell
 * with a dose of a given list, so the cell itself carries only widgets and an amount text. A
 * changed access token runs queryData again.
 */
#pragma once
// The medicine doses of one day ("今日用药", or "当日用药" for a past plan day) in the sections
// "未服用", "待服用" and "已服用" as the server groups them: mark a dose taken, take it back,
// remove an extra medicine, move a dose time. Today's list is cached per user.
#include "core/session/KQUtilsUser.h"
#include "medicine/MedicineModels.h"
#include "medicine/MedicineService.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QPointer>

// Forward declarations are enough here because the header only handles pointers to these classes;
// code that calls into them needs their own headers.
class BlockButton;
namespace platform { class Button; class Label; }

// The row of all three sections: the dose time, the medicine, the amount and an action button.
class TodayMedicineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    TodayMedicineCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    // The accessors hand out the cell's own widgets as plain pointers, so a caller must not delete
    // them or keep them longer than the cell.
    platform::Label* timeLabel() const { return m_time; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* amountLabel() const { return m_amount; }
    QString amountString() const { return m_amountString; }
    void setAmountString(const QString& s);
    BlockButton* takeMedicineButton() const { return m_take; }
    BlockButton* editTimeButton() const { return m_edit; }

private:
    platform::Label* m_time = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_amount = nullptr;
    QWidget* m_card = nullptr;
    QString m_amountString;
    BlockButton* m_take = nullptr;
    BlockButton* m_edit = nullptr;
};

// platform::ViewController has to stay the first base: Qt's moc needs the QObject-derived class at
// the head of a multiple inheritance list.
class TakeMedicineRecordViewController : public platform::ViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
public:
    explicit TakeMedicineRecordViewController(QObject* parent = nullptr);
    ~TakeMedicineRecordViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    // Only stores the id and starts no query, so a change made after loading does not reach the
    // table by itself. The same holds for the other id.
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    const QList<DailyTokenMedicineModel>& dailyTokenMedicineList() const { return m_groups; }
    // Replaces the groups only. The three section lists are separate members and keep their old
    // doses until they are rebuilt.
    void setDailyTokenMedicineList(const QList<DailyTokenMedicineModel>& l) { m_groups = l; }

    // GET "/token_medicine/daily/v2"; a failure shows "获取用药记录失败" after the failure block.
    static void queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success,
                                             medicine::service::FailBlock failure);
    // Besides direct calls, modifyAccessTokenSuccess enters here, so it can run more than once in
    // the life of the screen.
    void queryData();
    void loadCachedData();
    void setUpListArray();
    void notTakeListAction(TodayMedicineCell* cell);
    void haventTokenListAction(TodayMedicineCell* cell);
    void haveTokenListAction(TodayMedicineCell* cell);
    void editMedicineTime(TodayMedicineCell* cell);
    // What the time picker's "完成" does for a dose.
    void moveDoseTime(TodayMedicineCell* cell, const HealthMedicineModel& dose, const QTime& time);
    void doneAction();
    void openPlanSettings();

    // These getters return references to the live members, not snapshots; copy the list if it must
    // outlast the next change.
    const QList<HealthMedicineModel>& notTakeListArray() const { return m_notTaken; }
    const QList<HealthMedicineModel>& haventTokenListArray() const { return m_toTake; }
    const QList<HealthMedicineModel>& haveTokenListArray() const { return m_taken; }
    QStringList indexArray() const;
    platform::TableView* tableView() const { return m_table; }
    bool isEmptyViewShown() const { return m_emptyShown; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    // The height is fixed whatever the dose, so a cell's content has to fit in 50 and long names
    // get no extra room.
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    double heightForHeader(platform::TableView&, int) override { return 40; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

public slots:
    void loginSuccess() override;
    void modifyAccessTokenSuccess() { queryData(); }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QList<const QList<HealthMedicineModel>*> shownSections() const;
    // Returns a pointer, not a copy. A pointer to a list element does not survive a change of that
    // list, so use it before the doses are replaced.
    const HealthMedicineModel* doseOfCell(TodayMedicineCell* cell, const QList<HealthMedicineModel>& list) const;
    void markTaken(TodayMedicineCell* cell, const QList<HealthMedicineModel>& list);
    void showEmpty(bool empty);

    QString m_formId, m_dailyId;
    QList<DailyTokenMedicineModel> m_groups;
    // One list per section, in the order of the three public getters.
    QList<HealthMedicineModel> m_notTaken, m_toTake, m_taken;
    platform::TableView* m_table = nullptr;
    QWidget* m_bottom = nullptr;
    platform::Button* m_settingsButton = nullptr;
    platform::Button* m_emergencyButton = nullptr;
    bool m_emptyShown = false;
    quint64 m_generation = 0;
};
