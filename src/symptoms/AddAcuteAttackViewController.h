/*
 * Ties a table-backed form to the identifiers it loads and saves with. The owner sets the
 * identifiers and, if wanted, the completion block, then shows the screen, which loads its detail
 * by itself. The row cells, m_measure and m_origin together form the editing state: the detail
 * supplies the options, and the cells and m_measure hold what was chosen.
 */
#pragma once
#include "core/request/KQEntry.h"
// The acute-attack entry: time, an optional peak-flow reading, the three attack items and the
// treatments; the server grades the saved attack and the screen shows the advice that follows.
#include "core/model/SymptomModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <functional>
#include <optional>

class HealthBottomButtonView;
class HealthMedicineCell;
namespace platform { class Button; }

class AddAcuteAttackViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString asthmaPlanDailyDataId READ asthmaPlanDailyDataId WRITE setAsthmaPlanDailyDataId)
    Q_PROPERTY(QString seizureId READ seizureId WRITE setSeizureId)
public:
    explicit AddAcuteAttackViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QString seizureId() const { return m_seizureId; }
    // Empty for a new attack, set for a stored one. Changing it later does not reload the form;
    // queryData has to run again.
    void setSeizureId(const QString& v) { m_seizureId = v; }
    // Optional. Its presence also changes the route after a control outcome: the screen pops
    // instead of opening the attack list.
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }

    // May be called again, but a reply with an attack rebuilds the rows and drops unsaved input.
    void queryData();
    void setupInterface();
    void doneAction(platform::Button* button);
    // What the pickers hand back (they call these; tests too).
    void applyPickedTime(const QDateTime& picked);
    void applyItemChoice(const QString& rowName, const QString& name);
    void applyMeasureSelection(const QStringList& names);
    // What follows a successful save.
    void resultStep(const QString& level);

    HealthMedicineCell* rowNamed(const QString& name) const;
    QList<HealthMedicineCell*> cellArray() const;
    platform::TextField* pefField() const { return m_pefField; }
    QStringList measureArray() const { return m_measure; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    bool shouldChangeCharactersInRange(platform::TextField&, int location, int length, const QString& replacement) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    HealthMedicineCell* makeRow(const QString& name, const QString& image, bool arrow, bool withField);
    void endEditing();
    const QList<DisposeOptionModel>* listForRow(const QString& rowName) const;

    QString m_formId, m_dailyId, m_seizureId;
    std::function<void()> m_completion;
    // Empty until a load brings an attack; saving and the option lookups depend on it.
    std::optional<HealthAcuteAttackModel> m_origin;
    // Weak pointers, because a rebuild deletes cells that the table gave back.
    QList<QPointer<HealthMedicineCell>> m_cells;
    QPointer<platform::TextField> m_pefField;
    // The chosen treatments by name; doneAction turns them into codes.
    QStringList m_measure;
    // Null until viewDidLoad, so setupInterface must not run before that.
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
