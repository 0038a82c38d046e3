/*
 * Declares a screen that is its own table's data source and delegate, and that also listens for
 * logins so it can load again. The form id has to be set before the view loads, since loading
 * starts there and is skipped without an id.
 */
#pragma once
// The plan's two daily health goals (breathing exercise and sport time): the server's options as
// chips, one choice per goal, saved together for the plan.
#include "core/model/HealthDestinationModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <optional>

class HealthDestinationCell;
class HealthBottomButtonView;
namespace platform { class Button; }

class HealthDestinationViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
public:
    explicit HealthDestinationViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return m_formId; }
    // Only stores the id; on a screen already shown, queryData must be called for the new plan's
    // goals to appear.
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    const std::optional<HealthDestinationModel>& destinationModel() const { return m_model; }
    const QList<HealthDestinationCell*>& cellArray() const { return m_cells; }

    void queryData();
    void setupInterface();
    // Sends saveBody and leaves the screen on success; the sender is not used.
    void doneAction(platform::Button* sender = nullptr);
    // The save body for the chips as they stand.
    QJsonObject saveBody() const;

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId;
    // Empty until the first successful load.
    std::optional<HealthDestinationModel> m_model;
    // One cell per goal, in the order saveBody relies on; setupInterface schedules the old ones
    // for deletion when it rebuilds.
    QList<HealthDestinationCell*> m_cells;
    platform::TableView* m_table = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    // True from the start of a save until its answer arrives.
    bool m_saving = false;
};
