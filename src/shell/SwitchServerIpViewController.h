#pragma once
// The in-house server switch: the built-in servers plus the entries added by hand (table
// "IpModel") and the server in use when it is none of them (given on the command line), the one
// in use ticked; the choice lives in the user defaults ("IpSelectIndex",
// "kIpSelectHttp", "kIpSelectHttps") and the endpoint catalogue reads it for every URL it builds.
#include "core/model/IpModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"

class SwitchServerIpViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kSelectIndexKey = "IpSelectIndex";
    static constexpr const char* kSelectHttpKey = "kIpSelectHttp";
    static constexpr const char* kSelectHttpsKey = "kIpSelectHttps";
    static constexpr const char* kCellId = "ipListCellId";

    explicit SwitchServerIpViewController(QObject* parent = nullptr);

    // The user-defaults string under "kIpSelectHttp", else the first built-in entry's main address.
    static QString getServerIp();
    // The user-defaults string under "kIpSelectHttps", else that entry's secure address.
    static QString getServerPayIp();
    // The built-in entries in their configured order (the first is the default).
    static QList<IpModel> builtInEntries();
    // Built-in entries followed by the stored rows, in the database's order.
    static QList<IpModel> allEntries();
    // Chooses the addresses given on the command line: stores the position of the first entry with
    // both addresses, or -1 when none has them (the screen then ticks no row).
    static void presetServer(const QString& http, const QString& https);

    // Whether this build carries the switch (the in-house patient build).
    static bool isAvailable();
    // The "切换服务器" bar button that pushes the switch on `host`'s navigation stack (bottom bar hidden).
    static platform::BarButtonItem* switchBarButtonItem(platform::ViewController* host);
    // Puts that button on the left of `screen`'s bar, in this build only, only when the program was
    // started with the switch shown (setSwitchButtonShown, "--server-switch") and only where the left
    // is free. A patient's start shows no switch.
    static void installSwitchButton(platform::ViewController* screen);
    // Whether the Discover bar carries the switch's button (a start-up setting; off by default).
    static bool switchButtonShown();
    static void setSwitchButtonShown(bool shown);

    QList<IpModel> ipList() const { return m_ipList; }
    int selectIndex() const { return m_selectIndex; }
    platform::TableView* tableView() const { return m_tableView; }

    void addIpList();
    // Built-in entries, then the stored rows, then the server in use when no entry has its
    // addresses. The ticked row is the one at selectIndex when that entry is in use, else the first
    // entry in use.
    void refreshTableData();
    // What tapping a row does.
    void selectRow(int row);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 50; }
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void openAddScreen();
    QList<IpModel> m_ipList;
    int m_selectIndex = 0;
    int m_topInset = 0;
    QPointer<platform::TableView> m_tableView;
};
