#pragma once
// "咨询记录": the user's consultation records, 20 a page. Layout 1 lists all inquiries or all
// follow-ups under month headings as a time line; layout 0 lists one doctor's inquiry ("历史问诊")
// or follow-up ("历史随访") history as plain rows with the doctor's picture.
#include "core/model/ConsultModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace platform {
class ImageView;
class Label;
}

// A time-line row of layout 1: a dot with the day below it and a card with the text and state.
class CaseclipTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CaseclipTableViewCell(QWidget* parent = nullptr);
    platform::ImageView* backgroundImageView() const { return m_background; }
    platform::Label* nameLabel() const { return m_nameLabel; }
    platform::Label* stateLabel() const { return m_stateLabel; }
    platform::Label* timeLabel() const { return m_timeLabel; }
    QWidget* timeImageView() const { return m_dot; }
    void layoutSubviews() override;

private:
    QWidget* m_dot = nullptr;
    platform::Label* m_timeLabel = nullptr;
    platform::ImageView* m_background = nullptr;
    platform::Label* m_nameLabel = nullptr;
    platform::ImageView* m_arrow = nullptr;
    QWidget* m_separator = nullptr;
    platform::Label* m_stateLabel = nullptr;
};

// A row of layout 0: the doctor's picture and one line of text.
class FollowupHistoryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FollowupHistoryTableViewCell(QWidget* parent = nullptr);
    void setDoctorConsultModel(const DoctorConsultRecordModel& model);
    void setConsultModel(const ConsultModel& model);
    platform::ImageView* headerImage() const { return m_headerImage; }
    platform::Label* followUpDetail() const { return m_detail; }
    static double cellHeight() { return 60; }
    void layoutSubviews() override;

private:
    platform::ImageView* m_headerImage = nullptr;
    platform::Label* m_detail = nullptr;
};

class FollowupHistoryViewController : public CommonTableViewController, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
    Q_PROPERTY(qint64 serviceType READ serviceType WRITE setServiceType)
    Q_PROPERTY(QString userId READ userId WRITE setUserId)
    Q_PROPERTY(qint64 followupHistoryType READ followupHistoryType WRITE setFollowupHistoryType)
public:
    explicit FollowupHistoryViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~FollowupHistoryViewController() override;

    qint64 serviceType() const { return m_serviceType; }
    void setServiceType(qint64 t) { m_serviceType = t; }
    QString userId() const { return m_userId; }
    void setUserId(const QString& id) { m_userId = id; }
    qint64 followupHistoryType() const { return m_followupHistoryType; }
    void setFollowupHistoryType(qint64 t) { m_followupHistoryType = t; }

    int pageNo() const { return m_pageNo; }
    const QList<ConsultModel>& modelArray() const { return m_modelArray; }
    const QList<DoctorConsultRecordModel>& doctorRecords() const { return m_doctorRecords; }
    // Layout 1: the month headings in order and the records under each.
    const QStringList& yearArray() const { return m_serviceType == 2 ? m_followUpYearArray : m_consultYearArray; }
    QList<ConsultModel> recordsUnder(const QString& heading) const;

    void refreshHeader() override;
    void refreshFooter() override;
    void loginSuccess() override { refreshHeader(); }
    void logoutSuccess() override { refreshHeader(); }
    void addConsultData();
    void addFollowUpData();

    // A record's day read from "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd"; false when neither fits.
    static bool fillHeadings(ConsultModel& record);

    void viewDidLoad() override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    bool isTimeLine() const { return m_followupHistoryType == 1; }
    bool isFollowUps() const { return m_serviceType == 2; }
    void requestPage(int page);
    void pageArrived(int page, const QList<ConsultModel>& records, const QList<DoctorConsultRecordModel>& doctorRecords,
                     int listed);
    void pageUnreadable(int page);
    void pageFailed(int page);
    void clearRows();
    void reloadAll();
    void openRecord(const QString& recordId, const QString& doctorId, const QString& doctorName,
                    const QString& doctorHeadUrl, qint64 status);
    static void groupByMonth(const QList<ConsultModel>& records, QStringList& headings,
                             QHash<QString, QList<ConsultModel>>& groups);

    qint64 m_serviceType = 1;
    QString m_userId;
    qint64 m_followupHistoryType = 0;
    int m_pageNo = 1;
    int m_requested = 0;   // the page of the request in flight (0: none)
    QList<ConsultModel> m_modelArray;
    QList<DoctorConsultRecordModel> m_doctorRecords;
    QStringList m_consultYearArray, m_followUpYearArray;
    QHash<QString, QList<ConsultModel>> m_consultModelDict, m_followUpModelDict;
};
