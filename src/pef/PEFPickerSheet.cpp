/*
 * Builds a dimmed overlay with a white panel at the bottom that holds either a date wheel or a
 * list of strings. The static show functions create the sheet, fill in one wheel and the handlers,
 * and then present it, which closes a sheet already on display. Finishing or cancelling closes the
 * sheet first and calls the handler afterwards. A closed flag makes sure that a sheet reports at
 * most one result.
 */
#include "pef/PEFPickerSheet.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// A QPointer, so it becomes null by itself once the sheet is destroyed.
QPointer<PEFPickerSheet> g_current;
constexpr double kPanelHeight = 260;
constexpr double kBarHeight = 44;
} // namespace

PEFPickerSheet* PEFPickerSheet::current() { return g_current.data(); }

PEFPickerSheet::PEFPickerSheet(const QString& title) : QWidget(nullptr) {
    setObjectName(QStringLiteral("pefPickerSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel = new QWidget(this);
    platform::View::setBackgroundColor(m_panel, Qt::white);
    auto* cancelButton = new platform::Button(m_panel);
    cancelButton->setObjectName(QStringLiteral("pickerCancel"));
    cancelButton->setTitle(QStringLiteral("取消"));
    cancelButton->setTitleColor(kqtheme::midText());
    cancelButton->setTitleFont(ThemeFont::ThemeFont15());
    cancelButton->setFrame(QRectF(0, 0, 60, kBarHeight));
    cancelButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { cancel(); });
    auto* doneButton = new platform::Button(m_panel);
    doneButton->setObjectName(QStringLiteral("pickerDone"));
    doneButton->setTitle(QStringLiteral("完成"));
    doneButton->setTitleColor(kqtheme::appGreen());
    doneButton->setTitleFont(ThemeFont::ThemeFont15());
    // This button gets its frame in resizeEvent, because its place at the right edge depends on
    // the width.
    doneButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { done(); });
    doneButton->setObjectName(QStringLiteral("pickerDone"));
    m_title = new platform::Label(m_panel);
    m_title->setObjectName(QStringLiteral("pickerTitle"));
    m_title->setText(title);
    m_title->setFont(ThemeFont::ThemeFont15());
    m_title->setTextColor(kqtheme::darkText());
    m_title->setTextAlignment(Qt::AlignHCenter);
}

QString PEFPickerSheet::title() const { return m_title->text(); }

void PEFPickerSheet::resizeEvent(QResizeEvent*) {
    const double W = width();
    platform::View::setFrame(m_panel, QRectF(0, height() - kPanelHeight, W, kPanelHeight));
    for (auto* b : m_panel->findChildren<platform::Button*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->objectName() == QStringLiteral("pickerDone")) b->setFrame(QRectF(W - 60, 0, 60, kBarHeight));
    m_title->setFrame(QRectF(60, 0, W - 120, kBarHeight));
    // A sheet has only one of the two wheels; it fills the panel below the bar, 260 - 44 = 216
    // high.
    QWidget* body = m_date ? static_cast<QWidget*>(m_date) : static_cast<QWidget*>(m_rows);
    if (body) platform::View::setFrame(body, QRectF(0, kBarHeight, W, kPanelHeight - kBarHeight));
}

void PEFPickerSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kqtheme::sheetDim());
}

void PEFPickerSheet::mousePressEvent(QMouseEvent* e) {
    // A press on the dimmed area cancels; one that reaches the sheet from inside the panel does
    // nothing.
    if (!m_panel->geometry().contains(e->position().toPoint())) cancel();
}

void PEFPickerSheet::present() {
    // The earlier sheet is closed without calling its cancel handler.
    if (g_current) g_current->close();
    g_current = this;
    kqtheme::addOverlay(this, kqtheme::SheetLevel);
    // Without a parent there is no window to fill, so the sheet takes the size of the screen.
    if (!parentWidget()) resize(int(kqtheme::screenWidth()), int(kqtheme::screenHeight()));
    show();
    raise();
}

void PEFPickerSheet::close() {
    if (m_closed) return;
    m_closed = true;
    hide();
    // Deletion is deferred because close() is usually reached from an event of the sheet or of one
    // of its buttons, which must finish first.
    deleteLater();
}

void PEFPickerSheet::done() {
    if (m_closed) return;
    // The handlers and the chosen values are copied before closing, so the calls below no longer
    // depend on the sheet. As it is already closed by then, a handler may open another sheet.
    auto dateDone = m_dateDone;
    auto rowDone = m_rowDone;
    const QDateTime d = m_date ? m_date->date() : QDateTime();
    // Stays -1 for a date sheet, and the row handler is then not called.
    const int row = m_rows ? m_rows->selectedRow(0) : -1;
    const QString text = row >= 0 && row < m_rowTexts.size() ? m_rowTexts.at(row) : QString();
    close();
    if (dateDone) dateDone(d);
    if (rowDone && row >= 0) rowDone(row, text);
}

void PEFPickerSheet::cancel() {
    if (m_closed) return;
    auto c = m_cancel;
    close();
    if (c) c();
}

PEFPickerSheet* PEFPickerSheet::showDatePicker(const QString& title, platform::DatePicker::Mode mode, const QDateTime& selected,
                                               const QDateTime& minimum, const QDateTime& maximum, DateDone done,
                                               std::function<void()> cancel) {
    auto* sheet = new PEFPickerSheet(title);
    // The wheel has to exist before present(), since resizeEvent gives it its place.
    sheet->m_date = new platform::DatePicker(sheet->m_panel);
    sheet->m_date->setObjectName(QStringLiteral("pickerDate"));
    sheet->m_date->setDatePickerMode(mode);
    // An invalid limit or selection is skipped and leaves the wheel's own setting.
    if (minimum.isValid()) sheet->m_date->setMinimumDate(minimum);
    if (maximum.isValid()) sheet->m_date->setMaximumDate(maximum);
    if (selected.isValid()) sheet->m_date->setDate(selected);
    sheet->m_dateDone = std::move(done);
    sheet->m_cancel = std::move(cancel);
    sheet->present();
    return sheet;
}

PEFPickerSheet* PEFPickerSheet::showStringPicker(const QString& title, const QStringList& rows, int initialRow, RowDone done,
                                                 std::function<void()> cancel) {
    auto* sheet = new PEFPickerSheet(title);
    sheet->m_rows = new platform::PickerView(sheet->m_panel);
    sheet->m_rows->setObjectName(QStringLiteral("pickerRows"));
    sheet->m_rows->setComponents({rows});
    sheet->m_rowTexts = rows;
    // An initial row outside the list is ignored.
    if (initialRow >= 0 && initialRow < rows.size()) sheet->m_rows->selectRow(initialRow, 0);
    sheet->m_rowDone = std::move(done);
    sheet->m_cancel = std::move(cancel);
    sheet->present();
    return sheet;
}
