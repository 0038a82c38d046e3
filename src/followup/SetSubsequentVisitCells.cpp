/*
 * Builds two rows of the follow-up form: a question with its answer, and a button that adds a
 * medicine. Selecting a question row opens the picker for its cell type, and the choice comes back
 * through selectDate, selectMultipleOptions or selectSingleSelectionData. These three end in
 * setAnswer, which stores the answer, shows it and reports it through answerChanged. The question
 * row takes its height from its title and keeps it in its own frame.
 */
#include "followup/SetSubsequentVisitCells.h"

#include "followup/SetSubsequentVisitFormModel.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QDate>
#include <QPointer>

namespace {
QColor answerColour() { return kqtheme::rgb(81, 117, 134); }
constexpr double kPad = 15;
} // namespace

SetSubsequentVisitSingleSelectCell::SetSubsequentVisitSingleSelectCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString::fromLatin1(kSubsequentVisitRowCellIdentifier), parent) {
    platform::View::setBackgroundColor(this, kqtheme::rgb(252, 252, 252));
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("cellTitleLabel"));
    m_optionLabel = new platform::Label(contentView());
    m_optionLabel->setObjectName(QStringLiteral("selectOptionLabel"));
    for (platform::Label* l : {m_titleLabel, m_optionLabel}) {
        l->setFont(ThemeFont::ThemeFont15());
        l->setTextColor(answerColour());
        l->setNumberOfLines(0);
        l->show();
    }
    m_optionLabel->setTextAlignment(Qt::AlignRight);
    m_arrow = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")), contentView());
    m_arrow->show();
    KQUtils::addBottomLineForView(this);
    // Follows the font setup because it measures the title label; it gives the row a frame before
    // a title is set.
    refreshHeight();
}

void SetSubsequentVisitSingleSelectCell::setCellTitle(const QString& title) {
    m_cellTitle = title;
    m_titleLabel->setText(title);
    refreshHeight();
}

// The title may take two thirds of the width less 30, which is 220 on a width of 375; a text 36
// high then makes a row of 66, with 15 above and below. The answer has no part in this, so a long
// answer does not make the row taller.
void SetSubsequentVisitSingleSelectCell::refreshHeight() {
    const double W = kqtheme::screenWidth();
    const QSizeF fitted = m_titleLabel->sizeThatFits(QSizeF(W * 2 / 3 - 30, 10000));
    platform::View::setFrame(m_titleLabel, QRectF(kPad, kPad, fitted.width(), fitted.height()));
    platform::View::setFrame(this, QRectF(0, 0, W, fitted.height() + 30));
}

void SetSubsequentVisitSingleSelectCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = width(), H = height();
    // On a width of 375 the answer runs from 140 to 355 and the arrow from 358 to 367. The max
    // calls keep the size from going negative while the row is still very small.
    platform::View::setFrame(m_optionLabel, QRectF(140, kPad, std::max(0.0, W - 20 - 140), std::max(0.0, H - 2 * kPad)));
    platform::View::setFrame(m_arrow, QRectF(W - 8 - 9, (H - 14) / 2, 9, 14));
}

// Store and label are up to date before answerChanged runs, so the listener may read the cell. The
// score goes along as it stands: a single choice sets it beforehand, while dates and multiple
// choices leave it alone.
void SetSubsequentVisitSingleSelectCell::setAnswer(const QString& option) {
    m_selectOption = option;
    m_optionLabel->setText(option);
    if (answerChanged) answerChanged(m_selectOption, m_selectScore);
}

void SetSubsequentVisitSingleSelectCell::setSelected(bool selected, bool animated) {
    platform::TableViewCell::setSelected(selected, animated);
    // Deselection also comes through here and must not open a picker.
    if (!selected) return;
    QPointer<SetSubsequentVisitSingleSelectCell> self(this);
    switch (m_cellType) {
    case SubsequentVisitCellType::kDate: {
        const QDateTime today = QDateTime::currentDateTime();
        ActionSheetDatePicker::showPickerWithTitle(
            QStringLiteral("选择时间"), platform::DatePicker::Mode::Date, today, QDateTime(), today,
            [self](ActionSheetDatePicker*, const QDateTime& chosen) { if (self) self->selectDate(chosen.date()); },
            {}, this);
        break;
    }
    case SubsequentVisitCellType::kMultiSelect: {
        auto* sheet = new MultipleActionView(m_titleLabel->text(), m_cellOptions);
        // Hands the sheet the earlier choice before it is shown, so the user goes on from there.
        sheet->setSelectArray(m_selectedArray);
        sheet->actionBlock = [self](const QStringList& chosen) { if (self) self->selectMultipleOptions(chosen); };
        sheet->show();
        break;
    }
    case SubsequentVisitCellType::kSingleSelect: {
        auto* sheet = new SingleSelectionActionView(m_titleLabel->text(), m_cellOptions);
        // This sheet answers through its delegate instead of a block; the choice arrives in
        // selectSingleSelectionData.
        sheet->setDelegate(this);
        sheet->show();
        break;
    }
    default:
        break;
    }
}

void SetSubsequentVisitSingleSelectCell::selectSingleSelectionData(const QString& data, int selectIndexPath,
                                                                   SingleSelectionActionView*, QWidget*) {
    // An empty choice keeps the earlier answer and score.
    if (data.isEmpty()) return;
    // The score counts from 1: the first option gives 1, the third 3. It is set before setAnswer,
    // which reports both values.
    m_selectScore = selectIndexPath + 1;
    setAnswer(data);
}

void SetSubsequentVisitSingleSelectCell::selectMultipleOptions(const QStringList& chosen) {
    // In option order, whatever order the taps came in.
    QStringList ordered;
    // Walking the cell's own options also drops any chosen text that is not among them. With
    // options A, B, C and taps on C then A, the answer becomes "A,C".
    for (const QString& option : m_cellOptions)
        if (chosen.contains(option)) ordered << option;
    m_selectedArray = ordered;
    // With nothing chosen the join is empty, so the answer is cleared and that is reported too.
    setAnswer(ordered.join(QLatin1Char(',')));
}

void SetSubsequentVisitSingleSelectCell::selectDate(const QDate& date) {
    // An invalid date leaves the earlier answer in place.
    if (!date.isValid()) return;
    // Month and day are padded to two digits, so the answers sort as text in date order.
    setAnswer(date.toString(QStringLiteral("yyyy-MM-dd")));
}

SetSubsequentVisitAddMedicineCell::SetSubsequentVisitAddMedicineCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString::fromLatin1(kSubsequentVisitRowCellIdentifier), parent) {
    m_button = new BlockButton(contentView());
    m_button->setObjectName(QStringLiteral("addMedicineButton"));
    m_button->setTitle(QStringLiteral("添加用药"));
    m_button->setTitleColor(kqtheme::appGreen());
    m_button->setTitleFont(ThemeFont::ThemeFont17());
    QPointer<SetSubsequentVisitAddMedicineCell> self(this);
    // The block is looked up at each tap, so it can be set or replaced after the cell is built;
    // without one a tap does nothing.
    m_button->setActionBlock([self](platform::Button*) {
        if (self && self->m_addMedicineBlock) self->m_addMedicineBlock();
    });
    m_button->show();
    KQUtils::addBottomLineForView(this);
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), 44));
}

void SetSubsequentVisitAddMedicineCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // The button covers the whole content view, so a tap anywhere on it counts. The base layout
    // runs first, so the size read here is the current one.
    m_button->setFrame(QRectF(QPointF(0, 0), QSizeF(contentView()->size())));
}
