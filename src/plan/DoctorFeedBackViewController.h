#pragma once
// One assessment of the plan member's asthma (by the plan's doctor or by the system), or a doctor's
// report after an outpatient visit: the last stored reply at once, then the server's; the event
// behind it is marked read when the server answers. The bottom bar asks the plan's doctor and,
// when the member should come to hospital, opens the quality outpatient service.
#include "plan/FeedBackModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <optional>

class BottomButtonView;
class HealthPlanFeedBackTableViewCell;
namespace platform { class Button; }

class DoctorFeedBackViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
    Q_PROPERTY(qint64 eventType READ eventType WRITE setEventType)
    Q_PROPERTY(qint64 eventStatus READ eventStatus WRITE setEventStatus)
    Q_PROPERTY(qint64 lastModifyTime READ lastModifyTime WRITE setLastModifyTime)
    Q_PROPERTY(bool fromRecordList READ fromRecordList WRITE setFromRecordList)
public:
    explicit DoctorFeedBackViewController(QObject* parent = nullptr);
    ~DoctorFeedBackViewController() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& v) { m_recordId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    qint64 eventType() const { return m_eventType; }
    void setEventType(qint64 v) { m_eventType = v; }
    qint64 eventStatus() const { return m_eventStatus; }
    void setEventStatus(qint64 v) { m_eventStatus = v; }
    qint64 lastModifyTime() const { return m_lastModifyTime; }
    void setLastModifyTime(qint64 v) { m_lastModifyTime = v; }
    bool fromRecordList() const { return m_fromRecordList; }
    void setFromRecordList(bool v) { m_fromRecordList = v; }

    const std::optional<FeedBackModel>& feedBackModel() const { return m_model; }
    HealthPlanFeedBackTableViewCell* feedbackCell() const;
    BottomButtonView* bottomButtonView() const { return m_bottom; }
    bool isOutpatientReport() const { return m_eventType == 17 || m_eventType == 18; }

    // The weekly alert: offered once per user and assessment, remembered before it shows.
    static void showWeekEvalutationWithRecodId(const QString& recordId, const QString& doctorName, bool systemEva);
    static bool canPresentWeekEvalutationWithRecordId(const QString& recordId);
    // The alert's user-defaults key; its parts are kept apart so that two users' ids never collide.
    static QString getWeekEvalutationKeywordWithRecordId(const QString& recordId);

    void loadCachedData();
    void queryData();
    void setReadState();
    void refreshBottomView();
    void doneAction(platform::Button* sender = nullptr);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void deliver(const std::optional<FeedBackModel>& m);

    QString m_recordId, m_doctorName;
    qint64 m_eventType = 0, m_eventStatus = 0, m_lastModifyTime = 0;
    bool m_fromRecordList = true;
    std::optional<FeedBackModel> m_model;
    platform::TableView* m_table = nullptr;
    QPointer<HealthPlanFeedBackTableViewCell> m_cell;
    BottomButtonView* m_bottom = nullptr;
};
