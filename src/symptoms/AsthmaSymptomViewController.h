/*
 * Declares a screen that is its own table's data source and delegate, with the rows coming from
 * m_cells. The opener passes in the form id, action id and completion block through the setters.
 * The cells are held through QPointer and the table and bottom bar through raw pointers. The class
 * also receives loginSuccess as a login observer.
 */
#pragma once
// The symptom questionnaire of a plan day: day-time and night symptoms (several answers each),
// defecation and digestion (one answer each), written to the plan form's symptom record.
#include "core/model/SymptomModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>

class HealthBottomButtonView;
#include "ui/lists/HealthDestinationCell.h"
#include "ui/app/KQSessionObservers.h"
namespace platform { class Button; }

class AsthmaSymptomViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(QString actionId READ actionId WRITE setActionId)
public:
    explicit AsthmaSymptomViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString actionId() const { return m_actionId; }
    void setActionId(const QString& v) { m_actionId = v; }
    // Replaces any block set before. The member starts as an empty std::function, so it has to be
    // tested before it is called.
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }

    void queryData();
    void setupInterface();
    void doneAction(platform::Button* button);
    QList<HealthDestinationCell*> cellArray() const;
    // Null until the cell has been made, and null again once it is destroyed.
    HealthDestinationCell* dayCell() const { return m_dayCell; }
    HealthDestinationCell* nightCell() const { return m_nightCell; }
    HealthDestinationCell* dumpCell() const { return m_dumpCell; }
    HealthDestinationCell* digestionCell() const { return m_digestionCell; }
    platform::TableView* tableView() const { return m_table; }

    // The section is ignored, so a table with two sections would show the whole list twice.
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId, m_actionId;
    std::function<void()> m_completion;
    QList<HealthAsthmaSymptomModel> m_day, m_night, m_defecate, m_digestion;
    // A destroyed cell leaves a null entry and the list keeps its length, so an entry needs a null
    // check before use.
    QList<QPointer<HealthDestinationCell>> m_cells;
    QPointer<HealthDestinationCell> m_dayCell, m_nightCell, m_dumpCell, m_digestionCell;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
