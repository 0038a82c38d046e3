#pragma once
// The vital-sign entry screen that the blood pressure, heart rate and breathing screens configure:
// the time of a reading and its value or values, each chosen from a bottom sheet of whole numbers.
#include "healthdata/records/RecordEntryViewController.h"

class ActionSheetNumberPicker;

class VitalSignAddViewController : public RecordEntryViewController {
    Q_OBJECT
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
        HistoryChangedNotification notification;
        bool systemFontDelete = false;
    };

    VitalSignAddViewController(Kind kind, QObject* parent);

    const Kind& kind() const { return m_kind; }
    bool judgeCompleted() const override;
    // The sheet of a value row (made on its row's first tap).
    ActionSheetNumberPicker* numberSheet(int row) const;
    // What a value sheet hands over.
    void chooseValue(int row, qint64 value);

    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 1 : int(m_kind.rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    qint64 saveCode() const override { return m_kind.scence; }
    QString screenTitle() const override { return m_kind.title; }
    HistoryChangedNotification refreshNotification() const override { return m_kind.notification; }
    QFont deleteButtonFont() const override;
    // A reading has been taken: the sheet offers no moment (and so no year) after now.
    QDateTime latestDate() const override;

private:
    Kind m_kind;
    QList<QPointer<ActionSheetNumberPicker>> m_sheets;
};
