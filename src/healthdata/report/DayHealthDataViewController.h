/*
 * Declares the day page and the interface through which it tells its owner whether the shown day
 * may be edited. The owner sets the form id, the segment flag and optionally a day before the view
 * loads; after that, steps, refreshes and edits all end in reloadWithParams, which replaces the
 * shared state. day_, selectDate_, models_ and cells_ describe the same day once a reload is done,
 * but during a step day_ and selectDate_ run ahead of the rows.
 */
#pragma once
// One day of the plan's day report: a date bar between "previous" and "next", one card per data
// item, and an "编辑" bar when the server allows changes. Shows the user's last cached day of the
// plan period at once, then the server's.
#include "healthdata/report/DayReportModels.h"
#include "healthdata/report/DayReportReply.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <QPointer>

class BottomButtonView;
class HealthDataDisplayTableViewCell;
class ImageTitleButton;
namespace platform { class Label; class RefreshHeader; }

class DayHealthDataViewControllerDelegate {
public:
    virtual ~DayHealthDataViewControllerDelegate() = default;
    // Called on each reload with the reply's edit flag, before the page's day and rows are
    // replaced.
    virtual void healthPlanDayDataCanEditable(bool editable) { Q_UNUSED(editable); }
    virtual void healthPlanDayIndex(qint64 index) { Q_UNUSED(index); }
};

class DayHealthDataViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(bool hideSegment READ hideSegment WRITE setHideSegment)
public:
    explicit DayHealthDataViewController(QObject* parent = nullptr);
    ~DayHealthDataViewController() override;

    QString recoveryPlanStreamFormId() const { return formId_; }
    // Only stores the id. Set it before the view loads, since the cache lookup and the first
    // request use it; each reply then overwrites it.
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    bool hideSegment() const { return hideSegment_; }
    // Has to be set before the view loads, because viewDidLoad decides by it which widgets to
    // create.
    void setHideSegment(bool hide) { hideSegment_ = hide; }
    void setHealthPlanModel(const RecoveryModel& m) { healthPlanModel_ = m; }
    // Kept as a plain pointer and not deleted by the page, so the delegate must outlive the page
    // or be reset to null.
    void setDelegate(DayHealthDataViewControllerDelegate* d) { delegate_ = d; }
    // Selecting a day asks for it (once the view has loaded).
    QDateTime selectDate() const { return selectDate_; }
    void setSelectDate(const QDateTime& date);

    const QList<RecoryDataDisplayModel>& models() const { return models_; }
    const RecoryDayDataModel& recoryDayDataModel() const { return day_; }
    // Rebuilt on every reload, so do not hold on to the pointers.
    const QList<HealthDataDisplayTableViewCell*>& viewCells() const { return cells_; }
    platform::TableView* tableView() const { return table_; }
    // This button, the next button, the date label and the edit bar are null before the view
    // loads, and remain so when the segment is hidden.
    ImageTitleButton* previousButton() const { return previous_; }
    ImageTitleButton* nextButton() const { return next_; }
    platform::Label* dateLabel() const { return dateLabel_; }
    BottomButtonView* bottomButtonView() const { return bottom_; }

    void refreshHeader();
    void reloadWithParams(const DayReportReply& reply);
    void previousAction();
    void nextAction();
    void editButtonAction();
    void remainingTimesAction();

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 0; }
    void scrollViewDidScroll(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Where the page stood before a step, copied before day_ and selectDate_ are changed.
    struct Position {
        RecoryDayDataModel day;
        QDateTime selectDate;
        QString formId;
    };
    void loadCachedData();
    void reloadHealthDataHead();
    void setUpCells();
    void request(std::optional<Position> before);

    QString formId_;
    bool hideSegment_ = false;
    // Set by a step across a period's edge and cleared by the very next request.
    bool nextPeriod_ = false;
    bool prePeriod_ = false;
    // Stays false until a reply allows editing, so cached data alone never brings up the edit bar.
    bool canEdit_ = false;
    RecoveryModel healthPlanModel_;
    QDateTime selectDate_;
    QList<RecoryDataDisplayModel> models_;
    DayHealthDataViewControllerDelegate* delegate_ = nullptr;
    RecoryDayDataModel day_;
    QList<HealthDataDisplayTableViewCell*> cells_;
    platform::TableView* table_ = nullptr;
    QWidget* backView_ = nullptr;
    QWidget* dateView_ = nullptr;
    ImageTitleButton* previous_ = nullptr;
    ImageTitleButton* next_ = nullptr;
    platform::Label* dateLabel_ = nullptr;
    QWidget* tableHeaderView_ = nullptr;
    BottomButtonView* bottom_ = nullptr;
    platform::RefreshHeader* refresh_ = nullptr;
    // Number of the latest request; a reply carrying a lower one is out of date.
    quint64 generation_ = 0;
};
