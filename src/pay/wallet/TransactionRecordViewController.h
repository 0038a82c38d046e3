/*
 * Declares a paged list of money movements with an account summary above it. The controller asks
 * m_pages for a first or further page; that object calls back into fetchPage for the request and
 * into pageApplied once the outcome is known. Rows live in m_pages, and m_records is only another
 * name for them. Cached rows of the same user and type fill the list until the first reply
 * arrives. The type has to be set before the view loads, since the title, the summary caption and
 * the cache lookup read it there.
 */
#pragma once
// The transaction records with their account summary.

#include "core/model/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

namespace platform { class Label; }

class TransactionSummaryView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit TransactionSummaryView(bool isTeam = false, QWidget* parent = nullptr);
    bool isTeam() const { return m_team; }
    void showFigures();
    platform::Label* totalLabel() const { return m_total; }
private:
    bool m_team = false;
    platform::Label* m_total = nullptr;
    platform::Label* m_available = nullptr;
    platform::Label* m_frozen = nullptr;
};

class TransactionRecordTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit TransactionRecordTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    void setTransactionrecord(const TransactionRecord& r);
    platform::Label* amountLabel() const { return m_amount; }
private:
    platform::Label* m_service = nullptr;
    platform::Label* m_date = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_amount = nullptr;
};

class TransactionRecordViewController : public CommonTableViewController, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
    Q_PROPERTY(qint64 type READ type WRITE setType)
    Q_PROPERTY(bool showTeamCell READ showTeamCell WRITE setShowTeamCell)
public:
    explicit TransactionRecordViewController(QObject* parent = nullptr);
    TransactionRecordViewController(bool header, bool footer, QObject* parent = nullptr);
    qint64 type() const { return m_type; }
    void setType(qint64 t) { m_type = t; }
    bool showTeamCell() const { return m_showTeamCell; }
    void setShowTeamCell(bool on) { m_showTeamCell = on; }
    int pageNo() const { return m_pages.pageNo(); }
    const QList<TransactionRecord>& records() const { return m_records; }

    void viewDidLoad() override;
    void loadCachedData();
    void refreshHeader() override;
    void refreshFooter() override;
    // Login and logout share one path: refreshHeader looks at the current user id and either asks
    // for page 1 or drops what is under way.
    void loginSuccess() override { refreshHeader(); }
    void logoutSuccess() override { refreshHeader(); }

    int numberOfSections(platform::TableView&) override { return m_showTeamCell ? 3 : 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int) override { return 15; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

    // The cached rows of a user and type.
    static QList<TransactionRecord> cachedRecords(const QString& userId, qint64 type);
private:
    using Pages = PagedList<TransactionRecord>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    void noSession(bool footer);
    void showList();
    // The summary sits directly before the records, so other methods find it as recordsSection() -
    // 1. With the team entry the order is team 0, summary 1, records 2; without it, summary 0 and
    // records 1.
    int recordsSection() const { return m_showTeamCell ? 2 : 1; }
    qint64 m_type = 0;
    bool m_showTeamCell = false;
    Pages m_pages;
    // Bound to the list inside m_pages, so it must stay declared after it: members are initialised
    // in declaration order. Assigning to it replaces the pager's own rows.
    QList<TransactionRecord>& m_records = m_pages.rows();
    bool m_unreadableReply = false;   // the failure being applied was a reply that is no list
    TransactionSummaryView* m_summary = nullptr;
};
