/*
 * Declares the wallet's screens and the table cells they use. The two list screens, for
 * transaction records and for coin details, follow one pattern: a PagedList member holds the rows,
 * a reference member gives those rows a short name, and fetchPage and pageApplied take that list's
 * own Reply and Outcome types. The records screen also observes login and logout and refreshes on
 * both. The recharge and asset screens are plain view controllers that keep pointers to their
 * fields, labels and cards, each starting at null.
 */
#pragma once
// My assets, the transaction records with their account summary, the coin details, the coin
// rules and the wallet recharge.
#include "pay/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

// Only pointers to this class appear below, so a forward declaration is enough here; code that
// calls into the result of channelView() has to include the class's own header.
class PaymentChannelView;
namespace platform { class Label; class TextField; class Button; class NavigationController; }

class TransactionSummaryView : public platform::TableViewCell {
    Q_OBJECT
public:
    // The flag comes first, and a pointer converts to bool: a parent passed alone would be taken
    // as isTeam and leave the view without a parent. Write the flag out whenever a parent is
    // given.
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
    // Stores the value and starts no load; a caller that changes it on a loaded screen has to ask
    // for the refresh itself.
    void setType(qint64 t) { m_type = t; }
    bool showTeamCell() const { return m_showTeamCell; }
    // Changes the section count and the index of the records section together, but does not reload
    // the table. If the table is already on screen, the reload is up to the caller.
    void setShowTeamCell(bool on) { m_showTeamCell = on; }
    int pageNo() const { return m_pages.pageNo(); }
    // A reference to the pager's live rows, not a copy: what the caller sees changes when the
    // pager changes its list, so copy it to keep a fixed set.
    const QList<TransactionRecord>& records() const { return m_records; }

    void viewDidLoad() override;
    void loadCachedData();
    void refreshHeader() override;
    void refreshFooter() override;
    // Login and logout take the same path, so refreshHeader also runs just after a session has
    // ended and must cope with having no user.
    void loginSuccess() override { refreshHeader(); }
    void logoutSuccess() override { refreshHeader(); }

    // The records sit in the last section: three sections put them at index 2, two sections at
    // index 1. This count and recordsSection() have to be changed together, or rows and taps would
    // be matched to the wrong section.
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
    int recordsSection() const { return m_showTeamCell ? 2 : 1; }
    qint64 m_type = 0;
    bool m_showTeamCell = false;
    // Must stay declared before m_records: members are initialised in declaration order, and the
    // reference below is bound by calling rows() on this object.
    Pages m_pages;
    // An alias for the pager's own list, so there is no second copy to keep in step; anything
    // written through it changes the pager's rows.
    QList<TransactionRecord>& m_records = m_pages.rows();
    bool m_unreadableReply = false;   // the failure being applied was a reply that is no list
    // Starts at null, so code that can run before a summary view is assigned has to test it first.
    TransactionSummaryView* m_summary = nullptr;
};

class CoinsDetailTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CoinsDetailTableViewCell(QWidget* parent = nullptr);
    static CoinsDetailTableViewCell* coinsDetailCellWithTableView(platform::TableView& table);
    void setCoinsDetailModel(const CoinsDetailModel& m);
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* dateLabel() const { return m_date; }
    platform::Label* amountLabel() const { return m_amount; }
private:
    // The cell holds a model object of its own rather than a pointer into the screen's list, so it
    // does not depend on that list's storage staying in place.
    CoinsDetailModel m_model;
    platform::Label* m_name = nullptr;
    platform::Label* m_date = nullptr;
    platform::Label* m_amount = nullptr;
};

class CoinsDetailViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit CoinsDetailViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 60; }
private:
    using Pages = PagedList<CoinsDetailModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    Pages m_pages;
    // Bound to m_pages on construction, which is why m_pages is declared first, as in the records
    // screen.
    QList<CoinsDetailModel>& m_coins = m_pages.rows();
};

class CoinsExplainViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit CoinsExplainViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
};

class RechargeViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit RechargeViewController(QObject* parent = nullptr);
    static RechargeViewController* showRechargeViewInNavigationController(platform::NavigationController* nav);
    // After a finished recharge: back to the screen that opened the recharge (the wallet, which
    // shows the new balance), or to the stack's root when no recharge screen is on it.
    static void returnToOpener(platform::NavigationController* nav);
    platform::TextField* amountField() const { return m_amount; }
    PaymentChannelView* channelView() const { return m_channels; }
    double enteredAmount() const;
    void payWithChannel(int channel);
    void viewDidLoad() override;
private:
    platform::TextField* m_amount = nullptr;
    PaymentChannelView* m_channels = nullptr;
};

class MyPropertyViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit MyPropertyViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    // Coming back (from a recharge, a withdrawal) the figures are asked for again.
    void viewWillAppear(bool animated) override;
    void buttonAction(int tag);
    void balanceSwepAction();
    void kesiCoinSwepAction();
    void showFigures();
    QWidget* balanceView() const { return m_balanceCard; }
    QWidget* kesiCoinView() const { return m_coinCard; }
    platform::Label* balanceLabel() const { return m_balance; }
    platform::Label* avaliableLabel() const { return m_available; }
    platform::Label* froozenLabel() const { return m_frozen; }
    platform::Label* kesiCoinLabel() const { return m_coins; }
private:
    void queryFigures();
    bool m_appeared = false;
    // The last parameter is a pointer to a label pointer, which lets one builder serve cards whose
    // figures are kept in different members.
    QWidget* createCard(const QRectF& frame, const QString& circle, const QString& caption, double captionTop,
                        platform::Label** figure);
    platform::Button* createCellWithCellName(QWidget* card, const QString& name, int tag, double top, double height);
    QWidget* m_balanceCard = nullptr;
    QWidget* m_coinCard = nullptr;
    QWidget* m_leftDot = nullptr;
    QWidget* m_rightDot = nullptr;
    platform::Label* m_balance = nullptr;
    platform::Label* m_available = nullptr;
    platform::Label* m_frozen = nullptr;
    platform::Label* m_coins = nullptr;
};
