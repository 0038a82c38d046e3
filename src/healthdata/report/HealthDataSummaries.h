#pragma once
// The plan's summaries: yesterday's score pop-up and the weekly (or final) control summary. Each is
// shown at most once per user, plan record and day (or week), remembered in the user defaults under
// a key whose parts are kept apart by a separator.
#include "healthdata/report/DayHealthDataViewController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>

class CircularProgressView;
namespace platform { class Button; class Label; }

namespace healthsummary {
// Shares the plan's promotion (title, description, picture address, link) from a screen: the user
// picks the channel in an action sheet.
void share(const QString& title, const QString& description, const QString& imageUrl, const QString& link,
           platform::ViewController* screen);
// The page a plan type's share links to (1 and 3: the free plan, otherwise the paid plan).
QString planShareLink(qint64 planDefineType);
QString planShareImage();
} // namespace healthsummary

class HealthDataSummaryViewController : public platform::ViewController, public DayHealthDataViewControllerDelegate {
    Q_OBJECT
public:
    explicit HealthDataSummaryViewController(QObject* parent = nullptr);

    static bool canPresentSummaryWithRecordId(const QString& recordId);
    static QString getSummaryKeywordWithRecordId(const QString& recordId);
    static QString getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo);

    QString recoveryPlanStreamFormId;
    QString planName;
    qint64 asthmaIndex = 0;
    qint64 planDefineType = 0;

    CircularProgressView* circularProgressView() const { return m_ring; }
    platform::Label* dataLabel() const { return m_dataLabel; }
    platform::Button* confirmButton() const { return m_confirm; }
    platform::Button* cancelButton() const { return m_cancel; }

    void confirmAction();
    void cancelAction() {}
    void shareAction();
    void healthPlanDayIndex(qint64 index) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    CircularProgressView* m_ring = nullptr;
    platform::Label* m_heading = nullptr;
    platform::Label* m_dataLabel = nullptr;
    platform::Button* m_confirm = nullptr;
    platform::Button* m_cancel = nullptr;
};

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
