/*
 * Drives a table straight from a list of questions whose answers live in the page's model. A tap
 * goes through tapQuestion() to a sheet, a date picker or the page's own handler; the result comes
 * back through a callback into answerQuestion(), which writes the model field and reloads the
 * table, so rows, heights and indicators are derived again from the stored answer. The two sheet
 * kinds share m_sheetSection, which must be set whenever a sheet opens because the delegate calls
 * do not say which question they belong to.
 */
#include "inquiry/FirstVisitQuestionPage.h"

#include "core/util/KQViewOwners.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/FirstVisitPurposeRow.h"
#include "inquiry/TitileDetailCell.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QDate>

namespace firstvisitpage {
constexpr double kHeaderHeight = 50;
constexpr int kPurposeUploadScene = 3;
const char* const kDateFormat = "yyyy-MM-dd";
} // namespace firstvisitpage

FirstVisitQuestionPage::FirstVisitQuestionPage(QObject* parent) : FirstVisitSymptomPage(parent) {}

FirstVisitQuestionPage::~FirstVisitQuestionPage() {
    // Open sheets outlive the page on the window: they must not call back into it.
    if (m_multipleSheet) m_multipleSheet->setDelegate(nullptr);
    // The sheet members are QPointers, so a sheet that was already deleted reads null here and is
    // skipped.
    if (m_singleSheet) m_singleSheet->setDelegate(nullptr);
}

SetSubsequentVisitRemarkCell* FirstVisitQuestionPage::remarkCell() const { return m_remarkCell; }

void FirstVisitQuestionPage::viewDidLoad() {
    // Must come before the table gets its data source, since section counts, rows and headers are
    // read from this list. The entries hold raw pointers into the model, so the model's answer
    // fields must stay at the same address for the page's life.
    m_questions = buildQuestions();
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("questionTable"));
    // Standing alone, the table starts below the 64-point bar and takes the rest of the screen. As
    // a tab it starts at 0 and also leaves 44 points for the tabs: on a 667-point screen the
    // heights are 603 and 559.
    platform::View::setFrame(m_tableView, QRectF(0, hasMore() ? 0 : 64, W, H - 64 - (hasMore() ? 44 : 0)));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setBackgroundColor(m_tableView, Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    if (!hasMore()) {
        // Made with the page (not when first scrolled to), so that its checks always run before a send.
        auto* row = new FirstVisitPurposeRow(m_tableView);
        m_remarkCell = row->remarkCell();
        m_remarkCell->setUploadScence(firstvisitpage::kPurposeUploadScene);
        m_remarkCell->setRemarkType(SetSubsequentVisitRemarkCell::PatientRemark);
        m_remarkCell->setInquiryStreamFormId(inquiryStreamFormId());
        // Kept so that cellForRow() can return this same row each time; a new one would lose the
        // entered text and photos.
        m_purposeRow = row;
    }
    m_tableView->show();
    m_tableView->reloadData();
}

int FirstVisitQuestionPage::numberOfSections(platform::TableView&) {
    // With three questions a page that stands alone has four sections: 0 to 2 are questions and 3
    // is the purpose section. As a tab it has three, so the purpose branches below are not reached
    // by the table.
    return int(m_questions.size()) + (hasMore() ? 0 : 1);
}

platform::TableViewCell* FirstVisitQuestionPage::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section >= m_questions.size()) return m_purposeRow;
    const FirstVisitQuestion& q = m_questions[ip.section];
    const QString identifier = rowIdentifier(ip.section);
    // The cast relies on rowIdentifier() giving strings used for TitileDetailCell rows alone. It
    // must not return "FirstVisitPurposeRow", the identifier of the purpose row in this same
    // table.
    auto* cell = static_cast<TitileDetailCell*>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = new TitileDetailCell(platform::TableViewCellStyle::Value1, identifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->titleLabel()->setText(q.rowTitle);
    // Two levels are checked: the question may have no model field, and the field may be unset.
    // Both show as empty text, as does a stored empty answer, and the indicator image stays
    // visible for all three.
    const QString answer = q.answer && *q.answer ? **q.answer : QString();
    cell->setDetailText(answer);
    cell->indicateImageView()->setHidden(!answer.isEmpty());
    return cell;
}

double FirstVisitQuestionPage::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // Read live from the cell, so a purpose cell that has grown gets its new height at the next
    // reload.
    if (ip.section >= m_questions.size()) return m_remarkCell ? m_remarkCell->height() : 0;
    const FirstVisitQuestion& q = m_questions[ip.section];
    // Must use the same text as cellForRow(), or a long answer would not fit its row.
    return TitileDetailCell::heightForDetailText(q.answer && *q.answer ? **q.answer : QString());
}

double FirstVisitQuestionPage::heightForHeader(platform::TableView&, int section) {
    const QString text = section < m_questions.size() ? m_questions[section].header : purposeHeader();
    // Zero height goes with the null view that viewForHeader() returns for the same empty text;
    // keep the two conditions alike.
    return text.isEmpty() ? 0 : firstvisitpage::kHeaderHeight;
}

QWidget* FirstVisitQuestionPage::viewForHeader(platform::TableView&, int section) {
    const QString text = section < m_questions.size() ? m_questions[section].header : purposeHeader();
    if (text.isEmpty()) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 48));
    platform::View::setBackgroundColor(header, kqtheme::rgb(247, 247, 247));
    auto* label = new platform::Label(text, header);
    label->setObjectName(QStringLiteral("sectionHeaderLabel"));
    label->setFrame(QRectF(15, 20, W - 30, 30));
    label->setTextColor(kqtheme::rgb(153, 153, 153));
    label->setFont(ThemeFont::ThemeFont14());
    label->show();
    return header;
}

void FirstVisitQuestionPage::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // The purpose row lies past the last question, so a tap on it is only deselected.
    if (ip.section < m_questions.size()) tapQuestion(ip.section);
    table.deselectRow(ip, true);
}

void FirstVisitQuestionPage::tapQuestion(int section) {
    if (section < 0 || section >= m_questions.size()) return;
    // The purpose keyboard closes before anything opens.
    if (m_remarkCell) platform::endEditing(m_remarkCell);
    const FirstVisitQuestion& q = m_questions[section];
    // A choice or a date needs the model field its answer goes to.
    if (q.kind != FirstVisitQuestion::Kind::Custom && !q.answer) return;
    // The three built-in kinds have a non-null answer pointer from here on, which is why the show
    // methods dereference it unchecked. Custom may still have none.
    switch (q.kind) {
    case FirstVisitQuestion::Kind::SingleChoice: showSingleSheet(section); break;
    case FirstVisitQuestion::Kind::MultipleChoice: showMultipleSheet(section); break;
    case FirstVisitQuestion::Kind::Date: showDatePicker(section); break;
    case FirstVisitQuestion::Kind::Custom: customQuestionTapped(section); break;
    }
}

void FirstVisitQuestionPage::answerQuestion(int section, const QString& text) {
    // A question without a model field drops the answer silently; a Custom question that wants its
    // text stored must set the pointer.
    if (section < 0 || section >= m_questions.size() || !m_questions[section].answer) return;
    *m_questions[section].answer = text;
    if (m_tableView) m_tableView->reloadData();
}

void FirstVisitQuestionPage::showDatePicker(int section) {
    const FirstVisitAnswer& stored = *m_questions[section].answer;
    // An unset answer or one that does not parse as yyyy-MM-dd opens the picker on today.
    QDate date = stored ? QDate::fromString(*stored, QLatin1String(firstvisitpage::kDateFormat)) : QDate();
    if (!date.isValid()) date = QDate::currentDate();
    // The picker's callback may fire after the page is deleted; the guarded pointer turns that
    // into a no-op.
    QPointer<FirstVisitQuestionPage> self(this);
    // Noon is only a filler time: the callback stores just the date part of what was picked, for
    // example "2020-03-05".
    ActionSheetDatePicker::showPickerWithTitle(
        m_questions[section].sheetTitle, platform::DatePicker::Mode::Date, QDateTime(date, QTime(12, 0)), QDateTime(),
        QDateTime(),
        [self, section](ActionSheetDatePicker*, const QDateTime& picked) {
            if (self) self->answerQuestion(section, picked.date().toString(QLatin1String(firstvisitpage::kDateFormat)));
        },
        {}, view());
}

void FirstVisitQuestionPage::showSingleSheet(int section) {
    const FirstVisitQuestion& q = m_questions[section];
    auto* sheet = new SingleSelectionActionView(q.sheetTitle, q.options);
    // The first star reaches the model field, and the test asks whether it is set; with no answer
    // yet nothing is preselected.
    if (*q.answer) sheet->setSelectString(**q.answer);
    sheet->setDelegate(this);
    sheet->fromView = view();
    m_singleSheet = sheet;
    // Remembered for selectSingleSelectionData(), which is given the text and the sheet but no
    // question.
    m_sheetSection = section;
    sheet->show();
}

void FirstVisitQuestionPage::showMultipleSheet(int section) {
    const FirstVisitQuestion& q = m_questions[section];
    auto* sheet = new MultipleActionView(q.sheetTitle, q.options);
    // The preselection comes from the remembered ticks, not from the stored answer, which is
    // already joined into one string.
    auto ticks = m_sheetTicks.find(section);
    if (ticks != m_sheetTicks.end()) sheet->setSelectArray(ticks->second);
    sheet->setDelegate(this);
    sheet->fromView = view();
    m_multipleSheet = sheet;
    m_sheetSection = section;
    sheet->show();
}

void FirstVisitQuestionPage::selectSingleSelectionData(const QString& data, int, SingleSelectionActionView* view,
                                                       QWidget*) {
    // A late call from a sheet that a newer one has replaced is ignored, as m_sheetSection now
    // belongs to the newer one.
    if (view != m_singleSheet) return;
    answerQuestion(m_sheetSection, data);
}

void FirstVisitQuestionPage::selectViewDatas(const QStringList& datas, MultipleActionView* view, QWidget*) {
    if (view != m_multipleSheet || m_sheetSection < 0 || m_sheetSection >= m_questions.size()) return;
    answerQuestion(m_sheetSection, firstvisit::joinInOptionOrder(m_questions[m_sheetSection].options, datas));
}

void FirstVisitQuestionPage::dismissMultipleActionView() {
    // Confirmed or cancelled, the sheet's ticks are what it shows next time.
    if (!m_multipleSheet || m_sheetSection < 0) return;
    QStringList ticked;
    // The ticks are collected in titleArray order, not in the order they were made: ticking C and
    // then A gives A, C.
    for (int i = 0; i < m_multipleSheet->titleArray.size(); ++i)
        if (m_multipleSheet->isOptionChecked(i)) ticked << m_multipleSheet->titleArray[i];
    m_sheetTicks[m_sheetSection] = ticked;
}

void FirstVisitQuestionPage::scrollViewWillBeginDragging(platform::ScrollView&) {
    // The questionnaire places this view itself, so the stack is looked up from the view. Ending
    // editing on the stack's view also covers fields outside this page; without a stack only the
    // page's own fields are closed.
    if (platform::NavigationController* nav = KQUtils::navigationControllerForView(view()))
        platform::endEditing(nav->view());
    else
        platform::endEditing(view());
}
