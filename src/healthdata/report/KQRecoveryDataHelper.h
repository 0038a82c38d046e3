#pragma once
// The week report's builder: asks the server for one plan week, turns the reply into the rows of
// three sections (charts and day rows, symptom counts, the doctors' feedback), each built when shown, keeps the
// week's dates and the plan period, and builds the date bar and the control-level header.
#include "healthdata/report/WeekReportCells.h"
#include "core/model/RecoveryModel.h"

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

    // The rows of a section (0 charts and day rows, 1 symptom counts, 2 feedback). A row's cell is
    // built the first time it is asked for (the table asks for the rows it shows); its height is
    // known before.
    int rowCount(int section) const;
    platform::TableViewCell* cellAt(int section, int row) const;
    double rowHeight(int section, int row) const;
    // Every row of a section, built.
    const QList<platform::TableViewCell*>& cells1() const { return builtCells(0); }
    const QList<platform::TableViewCell*>& cells2() const { return builtCells(1); }
    const QList<platform::TableViewCell*>& cells3() const { return builtCells(2); }
    bool isEmpty() const { return rows_[0].isEmpty() && rows_[1].isEmpty() && rows_[2].isEmpty(); }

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
    // What a row shows, kept until its cell is built.
    struct Row {
        enum Kind { Line, Bar, DayRow, Symptom, Feedback } kind = DayRow;
        QString title;
        QList<GraphDisplayModel> models;
        QString estimatePEF;
        QString formId;
        SymptomDataModel symptom;
        FeedbackDataModel feedback;
    };
    void clearCells();
    platform::TableViewCell* buildCell(const Row& row) const;
    const QList<platform::TableViewCell*>& builtCells(int section) const;

    bool hasWeekDate_ = false, nextPeriod_ = false, prePeriod_ = false, nextWeek_ = false, preWeek_ = false;
    bool nextWeekNil_ = false, preWeekNil_ = false;
    QJsonObject params_;
    QDateTime weekStartDate_, weekEndDate_;
    QString formId_;
    std::optional<RecororyDataWeekDisplayModel> model_;
    QList<Row> rows_[3];
    mutable QList<platform::TableViewCell*> cells_[3];   // as many as rows_; null until built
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
