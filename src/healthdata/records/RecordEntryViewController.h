#pragma once
#include "healthdata/HealthdataNotifications.h"
#include "core/request/KQEntry.h"
// What the record entry screens share: the record being entered or changed, its time row and date
// sheet, "完成" (enabled when complete, or after the first change of an existing record),
// "删除本条" for an existing record (asks first), one request at a time, and after a successful
// save or delete the screen pops itself and posts its history's notification. A record of a member
// is saved for that member.
#include "healthdata/records/UserHealthModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QFont>
#include <QPointer>

class KQTitleBarButtonItem;
class ActionSheetDatePicker;
namespace platform { class Button; }

class RecordEntryViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit RecordEntryViewController(QObject* parent = nullptr);

    void setUserHealthModel(const UserHealthModel& r) { m_record = r; m_given = true; }
    const UserHealthModel& userHealthModel() const { return m_record; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }

    bool canDelete() const { return m_canDelete; }
    QDateTime selectDate() const { return m_selectDate; }
    bool isSending() const { return m_sending; }
    virtual bool judgeCompleted() const = 0;
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    platform::Button* deleteButton() const { return m_delete; }
    platform::TableView* tableView() const { return m_table; }

    void chooseDate(const QDateTime& d);
    void saveAction();
    // Asks first; "删除" sends the delete.
    void deleteButtonAction();

    int numberOfSections(platform::TableView&) override { return 2; }
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    double heightForHeader(platform::TableView&, int section) override { return section == 0 ? 20 : 30; }
    QWidget* viewForHeader(platform::TableView&, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The kind's save code, the screen's title, the notification of its history.
    virtual qint64 saveCode() const = 0;
    virtual QString screenTitle() const = 0;
    virtual HistoryChangedNotification refreshNotification() const = 0;
    virtual QFont deleteButtonFont() const;
    // Copies what is typed into the record before a save.
    virtual void prepareSave() {}
    // The latest moment the date sheet offers (none: no limit).
    virtual QDateTime latestDate() const { return {}; }

    // A value-one form row (title left, value right) and how a value or its hint is shown in it.
    platform::TableViewCell* valueCell(platform::TableView& table, const QString& reuseIdentifier);
    static void showValue(platform::TableViewCell* cell, const QString& value, const QString& hint);
    void fillTimeCell(platform::TableViewCell* cell) const;
    void showDatePicker();
    // A pick or an edit changed the record: "完成" is re-evaluated and, unless typing, the form redrawn.
    void markChanged(bool reloadForm = true);
    void updateRightButton();

    UserHealthModel m_record;

private:
    void send(bool remove);
    void setSending(bool sending);

    QString m_memberId;
    bool m_given = false;
    bool m_canDelete = false;
    bool m_sending = false;
    bool m_changed = false;
    QDateTime m_selectDate;
    platform::TableView* m_table = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;
    platform::Button* m_delete = nullptr;
    QPointer<ActionSheetDatePicker> m_datePicker;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
