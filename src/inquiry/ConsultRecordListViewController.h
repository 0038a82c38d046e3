#pragma once
// "咨询记录": the user's consultation records of every kind, 20 a page, filtered by record type
// from a drop-down in the title bar. Each filter keeps its own rows and page number; loaded pages
// are cached per user and filter.
#include "core/model/ConsultModels.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/pickers/DQDropdownView.h"

#include <QMap>
#include <QPointer>

class ImageTitleButton;
class KQNavigationBar;
namespace platform { class Label; }

// One record row: time and status on the upper line, what happened on the lower one.
class CaseListTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CaseListTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                   const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setCaseModel(const CaseModel& m);
    const CaseModel& caseModel() const { return m_model; }
    platform::Label* timeLabel() const { return m_time; }
    platform::Label* statusLabel() const { return m_status; }
    platform::Label* detailLabel() const { return m_detail; }

    // The row's texts, by the rules of the list.
    static QString statusText(const CaseModel& m);
    static QColor statusColor(const CaseModel& m);
    static QString timeText(const QString& date);     // "MM月dd日 HH:mm", empty when unreadable
    static QString detailText(const CaseModel& m);

private:
    CaseModel m_model;
    platform::Label* m_time = nullptr;
    platform::Label* m_status = nullptr;
    platform::Label* m_detail = nullptr;
};

// A timeline row with a check button that slides in from the left edge.
class ConsultRecordTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ConsultRecordTableViewCell(QWidget* parent = nullptr);
    void showCheckButton(bool show, bool animation);
    bool checkButtonDisplay() const { return m_checkButtonDisplay; }
    QWidget* backView() const { return m_backView; }
    const ConsultModel& consultModel() const { return m_consultModel; }
    void setConsultModel(const ConsultModel& m) { m_consultModel = m; }
    static double cellHeight() { return 74; }

private:
    QWidget* m_backView = nullptr;
    bool m_checkButtonDisplay = false;
    ConsultModel m_consultModel;
};

class ConsultRecordListViewController : public CommonTableViewController, public DQDropdownViewDelegate {
    Q_OBJECT
public:
    explicit ConsultRecordListViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~ConsultRecordListViewController() override;

    // The filter table: {"type": code, "name": title}, "全部" first.
    static const QVariantList& types();
    // The cached rows of the current user under a filter code ("全部": all of the user's rows, one per record).
    static QList<CaseModel> cachedRows(qint64 code);

    qint64 consultRecordType() const { return m_consultRecordType; }
    const QList<CaseModel>& retainArray() const;
    const QList<CaseModel>& rowsOfType(qint64 code) const;
    int pageNoOfType(qint64 code) const;   // the last page that arrived (0: none yet)
    bool hasMoreOfType(qint64 code) const { return m_lanes.value(code).hasMore; }
    ImageTitleButton* typeButton() const { return m_typeButton; }
    DQDropdownView* dropdownView() const { return m_dropdownView; }

    void refreshHeader() override;
    void refreshFooter() override;
    void refresh(bool first);
    void loadCachedData();
    void typeButtonTapped(QWidget* sender);
    void dropDownViewDidSelect(qint64 index) override;
    void dropDownDismiss() override;
    void refreshServiceData();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 86; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

private:
    struct Lane {
        QList<CaseModel> rows;
        int pageNo = 0;          // last page that arrived
        quint64 ticket = 0;      // the latest request; replies of older ones are dropped
        bool hasMore = false;    // the last page was full
    };
    void pageArrived(qint64 code, int page, QList<CaseModel> rows);
    void pageFailed(qint64 code, int page);
    void finishLoad(bool first);
    void showEmptyState(bool withText);
    void reloadTable();

    qint64 m_consultRecordType = 0;
    QMap<qint64, Lane> m_lanes;
    KQNavigationBar* m_navigationView = nullptr;
    ImageTitleButton* m_typeButton = nullptr;
    QPointer<DQDropdownView> m_dropdownView;
};
