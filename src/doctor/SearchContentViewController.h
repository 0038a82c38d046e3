#pragma once
// The search panel laid over the home screen while its search field is active. With no search
// text it lists the signed-in user's earlier keywords (newest first, a clear-all row last, a remove
// button on each); with a text it shows the all-kinds results of the embedded doctor list. Every
// choice goes to the host through a select block; a host that sets none gets the home screen's
// usual pages (doctor page, disease entry, web page, the doctor results for "查看更多医生").
#include "core/model/Doctor.h"
#include "doctor/DoctorSearchLists.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <functional>

namespace platform { class Button; class Label; }

class SearchHistoryTableViewCell;

class SearchHistoryTableViewCellDelegate {
public:
    virtual ~SearchHistoryTableViewCellDelegate() = default;
    virtual void deleteSearchKeyWord(const QString& keyword) = 0;
};

// One earlier keyword with its remove button.
class SearchHistoryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchHistoryTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setSearchKeyWord(const QString& keyword);
    QString searchKeyWord() const { return m_keyword; }
    void setDelegate(SearchHistoryTableViewCellDelegate* d) { m_delegate = d; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Button* deleteButton() const { return m_delete; }

private:
    QString m_keyword;
    SearchHistoryTableViewCellDelegate* m_delegate = nullptr;
    platform::Label* m_title = nullptr;
    platform::Button* m_delete = nullptr;
};

class SearchContentViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public SearchHistoryTableViewCellDelegate {
    Q_OBJECT
    Q_PROPERTY(QString searchContent READ searchContent WRITE setSearchContent)
    Q_PROPERTY(int searchType READ searchType WRITE setSearchType)
public:
    static const QString kClearHistoryTitle;   // "清空记录"

    explicit SearchContentViewController(QObject* parent = nullptr);
    ~SearchContentViewController() override;

    using ItemBlock = DoctorListViewController::ItemBlock;
    using MoreBlock = DoctorListViewController::MoreBlock;

    QString searchContent() const { return m_searchContent; }
    // A non-empty text is saved to the user's history and searched (results shown); an empty text
    // uncovers the history.
    void setSearchContent(const QString& content);
    int searchType() const { return m_searchType; }
    void setSearchType(int type);

    void setSelectDoctorBlock(std::function<void(const Doctor&)> b) { m_selectDoctor = std::move(b); }
    void setSelectEncyclopediaBlock(ItemBlock b) { m_selectEncyclopedia = std::move(b); }
    void setSelectInformationBlock(ItemBlock b) { m_selectInformation = std::move(b); }
    void setSelectQuestionBlock(ItemBlock b) { m_selectQuestion = std::move(b); }
    void setSelectVideoBlock(ItemBlock b) { m_selectVideo = std::move(b); }
    void setSelectHistoryBlock(std::function<void(const QString&)> b) { m_selectHistory = std::move(b); }
    void setSelectMoreBlock(MoreBlock b) { m_selectMore = std::move(b); }
    // Runs before any result or history choice reaches its block (a host takes the keyboard away).
    void setWillSelectBlock(std::function<void()> b) { m_willSelect = std::move(b); }
    // A host that lists the results itself: a tapped keyword only goes to the history block.
    void setHistoryOnly(bool on) { m_historyOnly = on; }

    // The rows of the history table: the keywords, then "清空记录" when there are any.
    const QStringList& historyArray() const { return m_history; }
    void reloadHistory();
    platform::TableView* tableView() const { return m_table; }
    DoctorListViewController* doctorListViewController() const { return m_results; }
    bool resultsShown() const;

    void deleteSearchKeyWord(const QString& keyword) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_history.size()); }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    double heightForHeader(platform::TableView&, int) override { return m_history.isEmpty() ? 0 : 30; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

private:
    void installDefaultBlocks();
    void showResults(const QString& keyword);
    void pushScreen(platform::ViewController* screen);

    QString m_searchContent;
    int m_searchType = 0;
    bool m_historyOnly = false;
    QStringList m_history;
    platform::TableView* m_table = nullptr;
    QPointer<DoctorListViewController> m_results;
    std::function<void(const Doctor&)> m_selectDoctor;
    ItemBlock m_selectEncyclopedia, m_selectInformation, m_selectQuestion, m_selectVideo;
    std::function<void(const QString&)> m_selectHistory;
    MoreBlock m_selectMore;
    std::function<void()> m_willSelect;
};
