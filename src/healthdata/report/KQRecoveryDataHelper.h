#pragma once
// The week report's builder: asks the server for one plan week, turns the reply into ready-made
// rows in three lists (charts and day rows, symptom counts, the doctors' feedback), keeps the
// week's dates and the plan period, and builds the date bar and the control-level header.
#include "healthdata/report/WeekReportCells.h"
#include "plan/RecoveryModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class CircularProgressView;
class ImageTitleButton;
namespace platform { class Label; class TableView; }

struct RecororyDataWeekDisplayModel {
    QString nextRecoveryPlanStreamFormId;
    QString preRecoveryPlanStreamFormId;
    bool firstRecoveryPlanStreamForm = false;
    bool lastRecoveryPlanStreamForm = false;
    std::optional<double> controlLevel;
    static RecororyDataWeekDisplayModel fromReply(const QJsonObject& data);
};

class KQRecoveryDataHelper : public QObject {
    Q_OBJECT
public:
    explicit KQRecoveryDataHelper(QObject* parent = nullptr);
    ~KQRecoveryDataHelper() override;

    void queryDataWithSuccessBlock(std::function<void()> success, std::function<void()> failure);
    void AnalyticalDataWithParams(const QJsonObject& data, const std::function<void()>& success);
    void setUpViews();
    void reloadHealthDataHead();
    double headerHeight() const;   // the shown header: the ring and the explanation under it
    void previousAction();
    void nextAction();

    // The parameters of the next week request (and the flags it clears).
    QJsonObject nextRequestParams();

    QString recoveryPlanStreamFormId() const { return formId_; }
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    void setHealthPlanModel(const RecoveryModel& m) { healthPlanModel_ = m; }
    void setActionBlock(std::function<void(const QString&)> b) { actionBlock_ = std::move(b); }
    void setRefreshDataBlock(std::function<void()> b) { refreshDataBlock_ = std::move(b); }
    QDateTime weekStartDate() const { return weekStartDate_; }
    QDateTime weekEndDate() const { return weekEndDate_; }
    void setWeekStartDate(const QDateTime& d) { weekStartDate_ = d; }
    const std::optional<RecororyDataWeekDisplayModel>& recoryDataWeekModel() const { return model_; }

    const QList<platform::TableViewCell*>& cells1() const { return cells1_; }
    const QList<platform::TableViewCell*>& cells2() const { return cells2_; }
    const QList<platform::TableViewCell*>& cells3() const { return cells3_; }
    bool isEmpty() const { return cells1_.isEmpty() && cells2_.isEmpty() && cells3_.isEmpty(); }

    QWidget* dateView() const { return dateView_; }
    QWidget* backView() const { return backView_; }
    ImageTitleButton* previousButton() const { return previousButton_; }
    ImageTitleButton* nextButton() const { return nextButton_; }
    platform::Label* dateLabel() const { return dateLabel_; }
    platform::TableView* tableView() const { return tableView_; }
    QWidget* tableHeaderView() const { return tableHeaderView_; }
    CircularProgressView* circularProgressView() const { return circularProgressView_; }
    platform::Label* scoreLabel() const { return scoreLabel_; }
    platform::Label* promptLabel() const { return promptLabel_; }

private:
    void clearCells();

    bool hasWeekDate_ = false, nextPeriod_ = false, prePeriod_ = false, nextWeek_ = false, preWeek_ = false;
    bool nextWeekNil_ = false, preWeekNil_ = false;
    QJsonObject params_;
    QDateTime weekStartDate_, weekEndDate_;
    QString formId_;
    std::optional<RecororyDataWeekDisplayModel> model_;
    QList<platform::TableViewCell*> cells1_, cells2_, cells3_;
    std::function<void(const QString&)> actionBlock_;
    std::function<void()> refreshDataBlock_;
    RecoveryModel healthPlanModel_;
    quint64 generation_ = 0;
    std::optional<std::pair<QDateTime, QDateTime>> stepFrom_;   // the week before a step

    QPointer<QWidget> dateView_, backView_, tableHeaderView_;
    ImageTitleButton* previousButton_ = nullptr;
    ImageTitleButton* nextButton_ = nullptr;
    platform::Label* dateLabel_ = nullptr;
    platform::TableView* tableView_ = nullptr;
    CircularProgressView* circularProgressView_ = nullptr;
    platform::Label* scoreLabel_ = nullptr;
    platform::Label* promptLabel_ = nullptr;
};
