#pragma once
// "健康管理数据": a plan form's day page ("日") and week page ("周") side by side under one segment;
// a tap on a day of the week shows that day on the day page. Opened from the patient's own pages
// (fromType 1) it starts on the week and offers the basic history ("基本病史"). Other features
// open it by its route (HealthPlanDatasRoute, core/route/HealthdataRoutes.h); the plan's id and
// name go on to both pages, the doctor's name is kept and not shown.
#include "healthdata/report/DayHealthDataViewController.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/ViewController.h"

#include <QDateTime>
#include <QPointer>

class KQSegmentView;
class KQTitleBarButtonItem;
class WeekHealthDataViewController;

class HealthPlanDatasViewController : public platform::ViewController, public DayHealthDataViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recoveryPlanStreamFormId READ recoveryPlanStreamFormId WRITE setRecoveryPlanStreamFormId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(QString selectDate READ selectDate WRITE setSelectDate)
    Q_PROPERTY(QString planId READ planId WRITE setPlanId)
    Q_PROPERTY(QString planName READ planName WRITE setPlanName)
public:
    explicit HealthPlanDatasViewController(QObject* parent = nullptr);

    QString recoveryPlanStreamFormId() const { return formId_; }
    void setRecoveryPlanStreamFormId(const QString& id) { formId_ = id; }
    qint64 fromType() const { return fromType_; }
    void setFromType(qint64 t) { fromType_ = t; }
    QString doctorName() const { return doctorName_; }
    void setDoctorName(const QString& n) { doctorName_ = n; }
    QString selectDate() const { return selectDate_; }
    void setSelectDate(const QString& d) { selectDate_ = d; }
    void setHealthPlanModel(const RecoveryModel& m) { healthPlanModel_ = m; }
    QString planId() const { return healthPlanModel_.planId; }
    void setPlanId(const QString& v) { healthPlanModel_.planId = v; }
    QString planName() const { return healthPlanModel_.planName; }
    void setPlanName(const QString& v) { healthPlanModel_.planName = v; }
    bool canEditable() const { return canEditable_; }

    DayHealthDataViewController* dayPage() const { return day_; }
    WeekHealthDataViewController* weekPage() const { return week_; }
    KQSegmentView* segmentControl() const { return segment_; }
    // The start day: the first ten characters of selectDate read as "yyyy-MM-dd".
    static QDateTime startDate(const QString& selectDate);
    // What a tap on a day of the week page does.
    void showDay(const QString& day);

    void healthPlanDayDataCanEditable(bool editable) override { canEditable_ = editable; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString formId_;
    qint64 fromType_ = 0;
    QString doctorName_;
    QString selectDate_;
    RecoveryModel healthPlanModel_;
    bool canEditable_ = false;
    KQSegmentView* segment_ = nullptr;
    DayHealthDataViewController* day_ = nullptr;
    WeekHealthDataViewController* week_ = nullptr;
};
