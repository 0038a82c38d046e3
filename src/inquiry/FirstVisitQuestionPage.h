#pragma once
// The shared body of the questionnaire pages that are a list of questions: one section per
// question with a question row (TitileDetailCell), optional section headers, and, when the page
// stands alone, a last section with the purpose cell. A tap opens the question's single- or
// multiple-choice sheet or its date picker; the answer goes straight into the page's model and
// the table reloads. A page lists its questions in buildQuestions() and may answer a question of
// its own kind in customQuestionTapped().
#include "inquiry/FirstVisitSymptomPage.h"
#include "platform/ui/views/TableView.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/pickers/SingleSelectionActionView.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>

struct FirstVisitQuestion {
    enum class Kind { SingleChoice, MultipleChoice, Date, Custom };
    QString rowTitle;
    Kind kind = Kind::SingleChoice;
    QString sheetTitle;        // title of the sheet or picker ("" for none)
    QStringList options;       // in display order
    FirstVisitAnswer* answer = nullptr;   // the model field the answer goes to
    QString header;            // the section's header text ("" for none)
};

class FirstVisitQuestionPage : public FirstVisitSymptomPage,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public SingleSelectionActionViewDelegate,
                               public MultipleActionViewDelegate {
    Q_OBJECT
public:
    explicit FirstVisitQuestionPage(QObject* parent = nullptr);
    ~FirstVisitQuestionPage() override;

    SetSubsequentVisitRemarkCell* remarkCell() const override;
    platform::TableView* tableView() const { return m_tableView; }
    const QList<FirstVisitQuestion>& questions() const { return m_questions; }
    // The purpose section's number (one past the questions); only there when hasMore is false.
    int purposeSection() const { return int(m_questions.size()); }

    // A tap on a question row, as the user makes it.
    void tapQuestion(int section);
    // The sheet of the open choice, when one is shown.
    MultipleActionView* shownMultipleSheet() const { return m_multipleSheet; }
    SingleSelectionActionView* shownSingleSheet() const { return m_singleSheet; }

    void viewDidLoad() override;

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    void selectSingleSelectionData(const QString& data, int selectIndexPath, SingleSelectionActionView* view,
                                   QWidget* superView) override;
    void selectViewDatas(const QStringList& datas, MultipleActionView* view, QWidget* superView) override;
    void dismissMultipleActionView() override;

protected:
    // The questions in section order; called once when the view loads. Answers point into the
    // page's model.
    virtual QList<FirstVisitQuestion> buildQuestions() = 0;
    // The purpose section's header text.
    virtual QString purposeHeader() const = 0;
    // The reuse identifier of a question row, such as "CoughTCell%1" filled with the section.
    virtual QString rowIdentifier(int section) const = 0;
    // A tap on a Custom question.
    virtual void customQuestionTapped(int section) { Q_UNUSED(section); }
    // Stores an answer of a Custom question and shows it.
    void answerQuestion(int section, const QString& text);

private:
    void showDatePicker(int section);
    void showSingleSheet(int section);
    void showMultipleSheet(int section);

    QList<FirstVisitQuestion> m_questions;
    platform::TableView* m_tableView = nullptr;
    platform::TableViewCell* m_purposeRow = nullptr;   // holds the purpose cell; kept for the page's life
    SetSubsequentVisitRemarkCell* m_remarkCell = nullptr;
    // The ticks each multiple-choice sheet showed last, confirmed or not, so that the next
    // showing starts from them.
    std::map<int, QStringList> m_sheetTicks;
    QPointer<MultipleActionView> m_multipleSheet;
    QPointer<SingleSelectionActionView> m_singleSheet;
    int m_sheetSection = -1;
};
