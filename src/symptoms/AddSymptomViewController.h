/*
 * Declares a page that is the data source and delegate of a table, so the table comes back to this
 * object for its section counts, cells, heights and headers. A caller describes the entry through
 * properties, and their setters do nothing but store the value. From then on the page's state sits
 * in three places: an optional record, the form, and rows kept ready by section. Pickers and forms
 * return their results through public methods, so the same entry can be driven without opening any
 * of them.
 */
#pragma once
#include "core/request/KQEntry.h"
// The symptom entry: adds or edits one symptom record (time, symptoms, acute-attack items with
// treatment, cause), sends it, and turns the server's level into advice.
#include "core/model/SymptomModels.h"
#include "core/session/KQUtilsUser.h"
#include "symptoms/SymptomRules.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <optional>

class HealthBottomButtonView;
class SymptomTableViewCell;
namespace platform { class Button; }

// platform::ViewController has to stay first in the base list: moc expects the QObject-derived
// base there, and the two table interfaces come after it.
class AddSymptomViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
    Q_PROPERTY(QString symptomId READ symptomId WRITE setSymptomId)
    Q_PROPERTY(QString userActionId READ userActionId WRITE setUserActionId)
    Q_PROPERTY(bool fromSymptomHistory READ fromSymptomHistory WRITE setFromSymptomHistory)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    // The class stores no Mode field, so mode() has to answer from the page's current state each
    // time it is asked.
    enum class Mode { Add, Edit, HistoryAdd, HistoryEdit };
    enum class Item { ActivityLimit, Emotion, BreathRate };

    explicit AddSymptomViewController(QObject* parent = nullptr);

    // The setters from here to setCompletionBlock neither query nor redraw. A value changed after
    // the page is up shows nothing by itself.
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }
    QString symptomId() const { return m_symptomId; }
    void setSymptomId(const QString& v) { m_symptomId = v; }
    QString userActionId() const { return m_userActionId; }
    void setUserActionId(const QString& v) { m_userActionId = v; }
    bool fromSymptomHistory() const { return m_fromHistory; }
    void setFromSymptomHistory(bool v) { m_fromHistory = v; }
    // Returns a copy, which is empty when no block was set. Calling an empty std::function throws,
    // so test it first.
    std::function<void()> completionBlock() const { return m_completion; }
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }

    Mode mode() const;
    // Static because the title depends on the mode alone; it can be asked for without a page.
    static QString titleForMode(Mode mode);

    void queryData();
    void setupCells();
    void addButtonAction(platform::Button* button);
    void deleteAction();
    // What the row pickers and forms hand back (they call these; tests too).
    void applyPickedTime(const QDateTime& picked);
    void applySymptomSelection(const QStringList& names);
    void applyItemChoice(Item item, const QString& name);
    void applyDisposeSelection(const QStringList& names);
    void applyCause(const SymptomRecordModel& record);
    // What follows a successful save (a second after the reply).
    void resultStep(const QString& level, const QString& seizureId);

    // A reference to the member, not a snapshot: it has no value until a record is stored, and
    // later changes show through it.
    const std::optional<SymptomRecordModel>& symptomRecordModel() const { return m_record; }
    const symptoms::SymptomForm& form() const { return m_form; }
    QString timeString() const { return m_form.timeString; }
    // The prepared rows of a section (nullptr entries are rows that were released).
    QList<platform::TableViewCell*> sectionCells(int section) const;
    SymptomTableViewCell* rowNamed(const QString& name) const;
    platform::TableView* tableView() const { return m_table; }

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    // The same height for every section, whatever its index.
    double heightForHeader(platform::TableView&, int) override { return 6; }
    QWidget* viewForHeader(platform::TableView&, int) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    SymptomTableViewCell* makeRow(const QString& title, const QString& image, bool arrow);
    platform::TableViewCell* addReasonCell(const SymptomRecordModel& record);
    void openTimePicker();
    void openSymptomChoice();
    void openItemSheet(Item item);
    void openDisposeSheet();
    void openCauseForm();
    void showEmpty(bool empty);

    QString m_formId, m_dailyId, m_symptomId, m_userActionId;
    // Starts as a null QDateTime, so isValid() is false until setSelectDate gives it a real one.
    QDateTime m_selectDate;
    bool m_fromHistory = false;
    std::function<void()> m_completion;

    std::optional<SymptomRecordModel> m_record;
    // Outer index is the section, inner index the row. A deleted cell turns its QPointer null but
    // keeps its place: if the second of three rows goes, the list still has three entries and the
    // third stays at index 2. Check each entry before use.
    QList<QList<QPointer<platform::TableViewCell>>> m_sections;
    symptoms::SymptomForm m_form;
    // Null until the table is created, so tableView() can return null. As a plain pointer it isn't
    // cleared if the table is destroyed.
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
