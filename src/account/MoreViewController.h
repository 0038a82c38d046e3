#pragma once
// The More screen of the Me tab ("鼓励一下" to the store page, "关于我们") and the About screen (logo,
// version, introduction, contact data, service agreement), with the menu row they share.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"

// The menu row of the More screen.
class MyInfoTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoTableViewCell(const QString& reuseIdentifier = QStringLiteral("MyInfoTableViewCellId"),
                                 QWidget* parent = nullptr);
    static double cellHeight() { return 48; }
    platform::Label* cellName() const { return m_name; }
    platform::ImageView* cellImageView() const { return m_image; }
    platform::Label* cellValue() const { return m_value; }
    platform::ImageView* arrowImage() const { return m_arrow; }

private:
    platform::Label* m_name = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_value = nullptr;
    platform::ImageView* m_arrow = nullptr;
};

struct MoreItemModel {
    QString itemTitle;
    QString itemImageName;
};

class MoreViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit MoreViewController(QObject* parent = nullptr);
    ~MoreViewController() override;
    void viewDidLoad() override;
    void setupCells();
    const QList<MoreItemModel>& itemArray() const { return m_items; }
    platform::TableView* tableView() const { return m_table; }

    int numberOfSections(platform::TableView&) override { return int(m_items.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

private:
    platform::TableView* m_table = nullptr;
    QList<MoreItemModel> m_items;
};

class AboutUsViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AboutUsViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void setupInterface();

    // What the screen offers, as the build sets it.
    static QString webSiteUrl();
    // The agreement page, "/m-protocol.html" on the platform's main web host (the server switch's
    // address), so it is served wherever the app's server is.
    static QString agreementUrl();
    static QString telephoneDisplay();  // grouped with spaces
    static QString telephoneDial();     // digits only
    static QString wechatAccount();
    static QString introduction();
    static QString copyright();
    // Whether the build-number line is shown (the two in-house builds).
    static bool showsBuildNumber();

    // The taps.
    void openWebSite();
    void callTelephone();
    void openAgreement();

private:
    void pushWebPage(const QString& url, const QString& title);
};
