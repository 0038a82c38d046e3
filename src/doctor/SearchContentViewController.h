#pragma once
// The search panel laid over the home screen while its search field is active. With no search
// text it lists the keywords searched on this device (newest first, a clear-all row last, a remove
// button on each); with a text it shows the all-kinds results of the embedded doctor list. The
// keyword searched is kept in the history when the panel goes away. Every
// choice goes to the host through a select block; a host that sets none gets the home screen's
// usual pages (doctor page, disease entry, web page, the doctor results for "查看更多医生").
#include "core/model/Doctor.h"
#include "core/route/DoctorRoutes.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/SearchKeywordModel.h"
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
    virtual void deleteSearchKeyWord(const SearchKeywordModel& keyword) = 0;
};

// One earlier keyword with its remove button.
class SearchHistoryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchHistoryTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setSearchKeyWordModel(const SearchKeywordModel& keyword);
    const SearchKeywordModel& searchKeyWordModel() const { return m_keyword; }
    void setDelegate(SearchHistoryTableViewCellDelegate* d) { m_delegate = d; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Button* deleteButton() const { return m_delete; }

private:
    SearchKeywordModel m_keyword;
    SearchHistoryTableViewCellDelegate* m_delegate = nullptr;
    platform::Label* m_title = nullptr;
    platform::Button* m_delete = nullptr;
};

class SearchContentViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public SearchHistoryTableViewCellDelegate,
                                    public SearchContentPanel {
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
    // A non-empty text is searched (results shown); an empty text uncovers the history.
    void setSearchContent(const QString& content) override;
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
    // The rows of the history table: the keywords, then "清空记录" when there are any.
    QStringList historyArray() const;
    const QList<SearchKeywordModel>& historyModels() const { return m_history; }
    void reloadHistory();
    platform::TableView* tableView() const { return m_table; }
    DoctorListViewController* doctorListViewController() const { return m_results; }
    bool resultsShown() const;

    void deleteSearchKeyWord(const SearchKeywordModel& keyword) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The keyword searched is saved when the panel goes away.
    void viewWillDisappear(bool animated) override;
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
    QList<SearchKeywordModel> m_history;
    platform::TableView* m_table = nullptr;
    QPointer<DoctorListViewController> m_results;
    std::function<void(const Doctor&)> m_selectDoctor;
    ItemBlock m_selectEncyclopedia, m_selectInformation, m_selectQuestion, m_selectVideo;
    std::function<void(const QString&)> m_selectHistory;
    MoreBlock m_selectMore;
    std::function<void()> m_willSelect;
};
