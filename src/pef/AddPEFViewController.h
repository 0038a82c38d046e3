/*
 * Holds the state of one PEF entry and the properties through which a caller prepares it. The
 * caller sets the ids, the optional reading and action and the history flag before the view loads;
 * loading builds the rows from them. After that the picker and the ruler change only the two
 * strings for time and value, which the save reads. The optional completion block tells the caller
 * of a successful save or delete.
 */
#pragma once
#include "core/request/KQEntry.h"
// The PEF entry: adds a reading of today or of an earlier day, changes or deletes a reading, and
// after a save shows the advice that follows the server's grading.
#include "core/model/HealthActionModel.h"
#include "core/model/PEFModels.h"
#include "core/model/SaveResultRecords.h"
#include "core/session/KQUtilsUser.h"
#include "pef/AddPEFView.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class HealthBottomButtonView;

// One object serves as the table's data source and delegate and as the ruler's delegate, so row
// presses, scrolling and ruler values all arrive here. The Q_PROPERTY entries let the screen be
// prepared by property name through Qt's meta-object system.
class AddPEFViewController : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public AddPEFViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QDateTime selectDate READ selectDate WRITE setSelectDate)
    Q_PROPERTY(bool fromPEFHistory READ fromPEFHistory WRITE setFromPEFHistory)
    // The reading being changed (a HealthPEFModel; anything else: none) and the plan action the
    // entry completes (a HealthActionModel; anything else: none).
    Q_PROPERTY(QVariant pefModel READ pefModelVariant WRITE setPefModelVariant)
    Q_PROPERTY(QVariant actionModel READ actionModelVariant WRITE setActionModelVariant)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    // Follows from two facts, a reading set or not and opened from history or not; see mode(). The
    // mode also fixes whether m_pefTimeString holds a clock time alone or a day and a time.
    enum class Mode { AddToday, Change, AddEarlierDay, ChangeFromHistory };

    explicit AddPEFViewController(QObject* parent = nullptr);
    ~AddPEFViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    // A non-empty id makes the save an entry for a plan day: the id is sent along, and the plan
    // action is not submitted.
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    // Sent only together with a daily id, and only if the date is valid.
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }
    qint64 estimatePEF() const { return m_estimatePEF; }
    // A fallback for the ruler's start, used only when there is no reading and no cached value;
    // anything below 1 counts as not given.
    void setEstimatePEF(qint64 v) { m_estimatePEF = v; }
    std::optional<HealthPEFModel> pefModel() const { return m_pefModel; }
    void setPefModel(const HealthPEFModel& m) { m_pefModel = m; }
    QVariant pefModelVariant() const { return m_pefModel ? QVariant::fromValue(*m_pefModel) : QVariant(); }
    void setPefModelVariant(const QVariant& v);
    std::shared_ptr<HealthActionModel> actionModel() const { return m_actionModel; }
    // Shares the caller's object, whereas the variant setter stores a copy.
    void setActionModel(std::shared_ptr<HealthActionModel> m) { m_actionModel = std::move(m); }
    QVariant actionModelVariant() const { return m_actionModel ? QVariant::fromValue(*m_actionModel) : QVariant(); }
    void setActionModelVariant(const QVariant& v);
    std::function<void()> completionBlock() const { return m_completion; }
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }
    bool fromPEFHistory() const { return m_fromHistory; }
    void setFromPEFHistory(bool v) { m_fromHistory = v; }

    Mode mode() const;
    static QString titleForMode(Mode mode);
    QString pefString() const { return m_pefString; }
    // The time as it will be saved, which can hold more than the row shows: when changing from
    // history it includes the day.
    QString pefTimeString() const { return m_pefTimeString; }
    // What choosing a time in the picker does (the picker calls it; tests too).
    void applyPickedTime(const QDateTime& picked);
    AddPEFView* addPEFView() const { return m_addPEFView; }
    QString timeRowText() const;

    void getPEF(AddPEFScrollView& scrollView) override;
    void doneAction();
    void deleteAction();
    void showTimePicker();
    // The starting value of the ruler.
    double rulerStartValue() const;
    platform::TableView* tableView() const { return m_tableView; }

    // The same count for any section; cellForRow and heightForRow rely on rows 0 and 1.
    int numberOfRowsInSection(platform::TableView&, int) override { return 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void resultStep(const PefSaveResult& saved);
    void asthmaInquiryActionWithButton(QWidget* button, platform::ViewController* alert, const QString& pefId);

    // An empty id means none, and its parameter is then left out of the save.
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    qint64 m_estimatePEF = 0;
    std::optional<HealthPEFModel> m_pefModel;
    std::shared_ptr<HealthActionModel> m_actionModel;
    // May be empty, so it is tested before each call. It runs about a second after a save
    // succeeds, but directly on a successful delete.
    std::function<void()> m_completion;
    bool m_fromHistory = false;

    // These view pointers stay null until viewDidLoad, so code that can run earlier has to test
    // them.
    platform::TableView* m_tableView = nullptr;
    platform::TableViewCell* m_timeCell = nullptr;
    platform::TableViewCell* m_valueCell = nullptr;
    AddPEFView* m_addPEFView = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    QString m_pefTimeString;
    // The ruler's value as whole-number text, written only by getPEF and turned back into a number
    // on saving.
    QString m_pefString;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
