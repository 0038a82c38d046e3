#pragma once
// The vital-sign entry screens: the time of a reading and its value or values, each chosen from a
// bottom sheet; "完成" saves the record, "删除本条" (an existing record) deletes it after asking.
// While a request runs, further taps send nothing. A record of a member is saved for that member.
#include "healthdata/records/UserHealthModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>

class KQTitleBarButtonItem;
class ActionSheetDatePicker;
class ActionSheetNumberPicker;
namespace platform { class Button; }

class VitalSignAddViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    // One value row: its title (and a smaller unit after it), the hint while empty, and its sheet.
    struct ValueRow {
        QString title;
        QString unit;              // "/mmHg", or empty
        QString hint;
        QString sheetTitle;
        qint64 bound = 0;          // the sheet offers 0 .. bound - 1
        qint64 start = 0;          // where a sheet starts without a value
        QString UserHealthModel::*field = nullptr;
    };
    struct Kind {
        qint64 scence = 0;
        QString title;
        QList<ValueRow> rows;
        QString notification;
        bool systemFontDelete = false;
    };

    VitalSignAddViewController(Kind kind, QObject* parent);

    void setUserHealthModel(const UserHealthModel& r) { m_record = r; m_given = true; }
    const UserHealthModel& userHealthModel() const { return m_record; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }
    const Kind& kind() const { return m_kind; }

    bool canDelete() const { return m_canDelete; }
    QDateTime selectDate() const { return m_selectDate; }
    bool judgeCompleted() const;
    bool isSending() const { return m_sending; }
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    platform::Button* deleteButton() const { return m_delete; }
    platform::TableView* tableView() const { return m_table; }
    // The sheet of a value row (made on its row's first tap).
    ActionSheetNumberPicker* numberSheet(int row) const;

    // What the sheets hand over.
    void chooseDate(const QDateTime& d);
    void chooseValue(int row, qint64 value);
    void saveAction();
    // Asks first; "删除" sends the delete.
    void deleteButtonAction();

    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 1 : int(m_kind.rows.size()); }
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

    Kind m_kind;
    UserHealthModel m_record;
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
    QList<QPointer<ActionSheetNumberPicker>> m_sheets;
};

class BloodPressAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit BloodPressAddViewController(QObject* parent = nullptr);
    void sbpSelected(qint64 n) { chooseValue(0, n); }
    void dbpSelected(qint64 n) { chooseValue(1, n); }
};

class HeartRateAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit HeartRateAddViewController(QObject* parent = nullptr);
    void highSelected(qint64 n) { chooseValue(0, n); }
};

class BreathingAddViewController : public VitalSignAddViewController {
    Q_OBJECT
public:
    explicit BreathingAddViewController(QObject* parent = nullptr);
    void highSelected(qint64 n) { chooseValue(0, n); }
};
