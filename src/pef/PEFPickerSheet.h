#pragma once
// The bottom sheet with a wheel picker that the peak-flow screens open: a date/time picker or a
// list of strings, a title, "取消" and "完成". It lies over the key window and removes itself
// when closed.
#include "platform/ui/views/Pickers.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace platform { class Button; class Label; }

class PEFPickerSheet : public QWidget {
    Q_OBJECT
public:
    using DateDone = std::function<void(const QDateTime& date)>;
    using RowDone = std::function<void(int row, const QString& text)>;

    // Date picker: mode, the selected instant, optional limits (invalid: none).
    static PEFPickerSheet* showDatePicker(const QString& title, platform::DatePicker::Mode mode, const QDateTime& selected,
                                          const QDateTime& minimum, const QDateTime& maximum, DateDone done,
                                          std::function<void()> cancel = {});
    // String picker with an initial row.
    static PEFPickerSheet* showStringPicker(const QString& title, const QStringList& rows, int initialRow, RowDone done,
                                            std::function<void()> cancel = {});
    // The sheet on display (nullptr when none).
    static PEFPickerSheet* current();

    platform::DatePicker* datePicker() const { return m_date; }
    platform::PickerView* pickerView() const { return m_rows; }
    QString title() const;
    void done();
    void cancel();

protected:
    void mousePressEvent(class QMouseEvent*) override;
    void paintEvent(class QPaintEvent*) override;
    void resizeEvent(class QResizeEvent*) override;

private:
    explicit PEFPickerSheet(const QString& title);
    void present();
    void close();

    QWidget* m_panel = nullptr;
    platform::Label* m_title = nullptr;
    platform::DatePicker* m_date = nullptr;
    platform::PickerView* m_rows = nullptr;
    QStringList m_rowTexts;
    DateDone m_dateDone;
    RowDone m_rowDone;
    std::function<void()> m_cancel;
    bool m_closed = false;
};
