/*
 * Pairs a tappable row with the screen that owns a fixed set of them. The screen is its table's
 * data source and delegate and answers from cells it holds, so the pointers below are null until
 * the view has loaded. A row knows nothing of user data: it reports a tap through its stored
 * block, and the screen decides what to do. Login, logout and finished queries lead back to
 * refreshUserInfo, which redraws the rows from the shared user.
 */
#pragma once
// "个人详情": the user's photo, name, sex, age, height, weight and mobile number, each saved at once
// from its row (one PUT of the base information per change), and an optional logout row. Sex and
// age can be set only once.
#include "account/MyInfoDetailSelectPhotoCell.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QJsonObject>

class BlockButton;

// One layout for two uses: name and value side by side for a detail row, or a single centred text
// for the logout row. The unused labels simply stay empty.
class MyInfoDetailCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoDetailCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    // Shared by the cell's own layout and by heightForRow, so the covering button and the table
    // row keep the same height.
    static double cellHeight() { return 55; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* valueLabel() const { return m_value; }
    platform::Label* centerNameLabel() const { return m_center; }
    platform::ImageView* arrowImage() const { return m_arrow; }
    BlockButton* cellButton() const { return m_button; }
    using SelectBlock = std::function<void(MyInfoDetailCell* cell)>;
    // Replaces the earlier block; a row has one action at a time.
    void setSelectActionBlock(SelectBlock b) { m_block = std::move(b); }
    void reloadViews();

private:
    platform::Label* m_name = nullptr;
    platform::Label* m_value = nullptr;
    platform::Label* m_center = nullptr;
    platform::ImageView* m_arrow = nullptr;
    BlockButton* m_button = nullptr;
    SelectBlock m_block;
};

class MyInfoDetailViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
    Q_PROPERTY(bool showLogout READ showLogout WRITE setShowLogout)
    Q_PROPERTY(bool isCompletionInfo READ isCompletionInfo WRITE setIsCompletionInfo)
    Q_PROPERTY(KQVoidBlock completionBlock READ completionBlock WRITE setCompletionBlock)
public:
    explicit MyInfoDetailViewController(QObject* parent = nullptr);
    ~MyInfoDetailViewController() override;

    bool showLogout() const { return m_showLogout; }
    // To be set before the view loads: the last row is built once at that point, while the section
    // counts read this flag on each call.
    void setShowLogout(bool on) { m_showLogout = on; }
    bool isCompletionInfo() const { return m_isCompletionInfo; }
    // Also to be set before loading, because it picks the title, the back button and the last
    // row's text.
    void setIsCompletionInfo(bool on) { m_isCompletionInfo = on; }
    KQVoidBlock completionBlock() const { return m_completionBlock; }
    // Run by the last row in completion mode, before the screen is dismissed; it may be empty.
    void setCompletionBlock(KQVoidBlock b) { m_completionBlock = std::move(b); }

    void viewDidLoad() override;
    void queryData();
    void refreshUserInfo();
    // May arrive before the view is loaded; refreshUserInfo then returns without doing anything.
    void loginSuccess() override { refreshUserInfo(); }
    void logoutSuccess() override { refreshUserInfo(); }

    // Row actions.
    void nameButton();
    void genderButton();
    void ageButton();
    void heightButton();
    void weightButton();
    void bindTelNumber();
    void logoutButton();
    void passwordManageButton();
    void photoSelected(const QString& address);
    // The one save: the changed fields (plus the plan's form id) to the base information; a reward in
    // the reply is announced under "完善信息奖励".
    void submitModifyWithUserInfo(QJsonObject userInfo, std::function<void(bool ok)> completeBlock);

    // Picker rows and start rows.
    static QStringList heightRows();   // "10cm" ... "249cm"
    static QStringList weightRows();   // "1kg" ... "499kg"
    // Zero or less counts as nothing stored and gives a default row instead of the first one.
    static int heightStartRow(qint64 storedHeight);
    static int weightStartRow(qint64 storedWeight);

    platform::TableView* tableView() const { return m_table; }
    MyInfoDetailSelectPhotoCell* selectPhotoCell() const { return m_photo; }
    // These six accessors rely on the order in which the rows are built. value() makes them null,
    // not invalid, while m_rows is still empty.
    MyInfoDetailCell* nameCell() const { return m_rows.value(0); }
    MyInfoDetailCell* genderCell() const { return m_rows.value(1); }
    MyInfoDetailCell* ageCell() const { return m_rows.value(2); }
    MyInfoDetailCell* heightCell() const { return m_rows.value(3); }
    MyInfoDetailCell* weightCell() const { return m_rows.value(4); }
    MyInfoDetailCell* modifyMobileCell() const { return m_rows.value(5); }
    MyInfoDetailCell* logoutCell() const { return m_logout; }

    int numberOfSections(platform::TableView&) override { return m_showLogout ? 3 : 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    // Section 2, the logout row, stands further apart from the details than the other sections do.
    double heightForHeader(platform::TableView&, int section) override { return section == 2 ? 30 : 15; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    // A tap on the photo row beside its picture (its disclosure indicator) offers a new photo.
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

private:
    void setupTableView();
    void setupTableViewCell();
    void pushOnOwnStack(platform::ViewController* next);

    bool m_showLogout = false;
    bool m_isCompletionInfo = false;
    KQVoidBlock m_completionBlock;
    // Child of the view, and parent of the cells below; none of these pointers is deleted by hand.
    platform::TableView* m_table = nullptr;
    MyInfoDetailSelectPhotoCell* m_photo = nullptr;
    platform::TableViewCell* m_notice = nullptr;
    QList<MyInfoDetailCell*> m_rows;
    MyInfoDetailCell* m_logout = nullptr;
};
