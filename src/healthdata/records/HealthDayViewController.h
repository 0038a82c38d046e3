#pragma once
// Daily habits: the entry screen of one diet, sleep or sport record (a time, a grade of "好",
// "一般" or "差" and a free remark) and the kind's history.
#include "healthdata/records/RecordHistoryViewController.h"
#include "platform/ui/views/TextField.h"
#include "ui/pickers/SingleSelectionActionView.h"

#include <QPointer>

class KQTitleBarButtonItem;
class ActionSheetDatePicker;
namespace platform { class Button; }

class HealthDayAddViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public SingleSelectionActionViewDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit HealthDayAddViewController(QObject* parent = nullptr);
    ~HealthDayAddViewController() override;

    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }
    void setUserHealthModel(const UserHealthModel& r) { m_record = r; m_given = true; }
    const UserHealthModel& userHealthModel() const { return m_record; }

    // The grades every kind offers.
    static QStringList grades();
    // The kind's title, grade-row title, grade and remark of a record.
    static QString titleFor(qint64 scence);
    static QString gradeTitleFor(qint64 scence);
    static QString gradeOf(const UserHealthModel& r, qint64 scence);
    static QString remarkOf(const UserHealthModel& r, qint64 scence);

    bool canDelete() const { return m_canDelete; }
    QDateTime selectDate() const { return m_selectDate; }
    bool judgeCompleted() const;
    bool isSending() const { return m_sending; }
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    platform::Button* deleteButton() const { return m_delete; }
    platform::TextField* healthDayDescription() const { return m_remark; }
    platform::TableView* tableView() const { return m_table; }
    SingleSelectionActionView* healthDayPicker() const { return m_gradeSheet; }

    void chooseDate(const QDateTime& d);
    void chooseGrade(const QString& grade);
    void saveAction();
    void deleteButtonAction();   // asks first

    void selectSingleSelectionData(const QString& data, int, SingleSelectionActionView*, QWidget*) override { chooseGrade(data); }

    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 1 : 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    double heightForHeader(platform::TableView&, int section) override { return section == 0 ? 20 : 30; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void updateRightButton();
    void send(bool remove);
    void setSending(bool sending);
    QString* gradeField();
    QString* remarkField();

    qint64 m_scence = healthrecords::Diet;
    QString m_memberId;
    UserHealthModel m_record;
    bool m_given = false;
    bool m_canDelete = false;
    bool m_sending = false;
    bool m_changed = false;
    QDateTime m_selectDate;
    platform::TableView* m_table = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;
    platform::Button* m_delete = nullptr;
    QPointer<platform::TextField> m_remark;
    QPointer<platform::TableViewCell> m_remarkCell;
    QPointer<ActionSheetDatePicker> m_datePicker;
    QPointer<SingleSelectionActionView> m_gradeSheet;
};

class HealthDayViewController : public RecordHistoryViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
public:
    explicit HealthDayViewController(QObject* parent = nullptr) : RecordHistoryViewController(parent) {}
    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }
    qint64 queryScence() const override { return m_scence; }

protected:
    QString screenTitle() const override;
    QString refreshNotification() const override { return QString::fromLatin1(healthrecords::kRefreshFoodHistory); }
    platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) override;
    double recordHeight(const ViewNode*) const override { return 70; }
    platform::ViewController* entryScreen(const UserHealthModel* record) const override;

private:
    qint64 m_scence = healthrecords::Diet;
};
