#pragma once
// The plan's weekly (or final) control summary: the week's control state, a prompt and a
// question, to share, to ask the doctor or to close; shown at most once per user, plan record and week.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>

namespace platform { class Button; }

class HealthDataWeekSummaryViewController : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit HealthDataWeekSummaryViewController(QObject* parent = nullptr);

    // Shows the summary over the application unless the week number is 0 or it was shown before.
    // Returns the screen shown (nullptr when nothing is shown).
    static HealthDataWeekSummaryViewController* showWeekSummaryWithRecordId(const QString& recordId, qint64 weekNo,
                                                                            const QString& controlLevel);
    static bool canPresentWeekSummaryWithRecordId(const QString& recordId, qint64 weekNo);
    static QString getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo);
    // Fills the texts of a summary of the given week and control level.
    void configure(qint64 weekNo, const QString& controlLevel);

    QString recoveryPlanStreamFormId;
    qint64 summaryType = 1;   // 1 weekly, 0 final
    QString controlStateTitle;
    QString controlState;
    QString promptString;
    QString questionString;
    qint64 planDefineType = 0;

    platform::TableView* tableView() const { return m_table; }
    const QList<platform::TableViewCell*>& cellArray() const { return m_cells; }
    platform::Button* confirmButton() const { return m_confirm; }
    platform::Button* cancelButton() const { return m_cancel; }

    void confirmAction();
    void cancelAction();

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupInterface();
    void dismissThen(std::function<void()> next);
    platform::TableView* m_table = nullptr;
    QList<platform::TableViewCell*> m_cells;
    platform::Button* m_confirm = nullptr;
    platform::Button* m_cancel = nullptr;
};
