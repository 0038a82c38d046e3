/*
 * Keeps the choice of server in three user-default values and offers a table screen to change it.
 * The static functions need no screen: the two getters read the stored addresses at each call, and
 * presetServer sets them at start. On the screen, refreshTableData rebuilds m_ipList, the table
 * draws its rows from that list, and a tap runs selectRow, which moves the tick and stores the row
 * with its addresses. The addresses alone decide which server is used; the index decides only the
 * tick.
 */
#include "shell/SwitchServerIpViewController.h"
#include "shell/CustomServiceIpViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "shell/KQShellSettings.h"
#include "ui/app/KQShellUi.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <kestova/BuildConfig.h>

namespace {
QColor pageBackground() {
    return kqtheme::rgb(232, 236, 236);
}
QString key(const char* k) {
    return QString::fromLatin1(k);
}
} // namespace

// ---- the choice -----------------------------------------------------------------------------

QList<IpModel> SwitchServerIpViewController::builtInEntries() {
    // The first entry uses the same build constants that getServerIp and getServerPayIp fall back
    // to, so with nothing stored the addresses in use are those of row 0.
    QList<IpModel> list{{QString::fromUtf8(kqshell::kTestServerName), QString::fromUtf8(buildconfig::kTestServer),
                         QString::fromUtf8(buildconfig::kTestSecureServer)}};
    for (const kqshell::ServerEntry& e : kqshell::kFurtherServers)
        list.append({QString::fromUtf8(e.name), QString::fromUtf8(e.http), QString::fromUtf8(e.https)});
    return list;
}

QList<IpModel> SwitchServerIpViewController::allEntries() {
    // The stored index is a position in this joined list. With four built-in entries the first
    // stored row has index 4, so adding or removing a built-in entry shifts the positions of the
    // stored rows.
    return builtInEntries() + model::Store::search<IpModel>(QString(), {}, QStringLiteral("rowid"));
}

// The fallback works for each address separately: if only the main address is stored,
// getServerPayIp still returns the test server's secure address.
QString SwitchServerIpViewController::getServerIp() {
    const QString stored = platform::UserDefaults::standard().stringForKey(key(kSelectHttpKey));
    return stored.isEmpty() ? QString::fromUtf8(buildconfig::kTestServer) : stored;
}

QString SwitchServerIpViewController::getServerPayIp() {
    const QString stored = platform::UserDefaults::standard().stringForKey(key(kSelectHttpsKey));
    return stored.isEmpty() ? QString::fromUtf8(buildconfig::kTestSecureServer) : stored;
}

// An empty argument leaves the stored address as it is. The pair is then read back through the
// getters, so defaults count as well: with nothing stored and both arguments empty, the test
// server matches and the index becomes 0.
void SwitchServerIpViewController::presetServer(const QString& http, const QString& https) {
    auto& defaults = platform::UserDefaults::standard();
    if (!http.isEmpty())
        defaults.setValue(key(kSelectHttpKey), http);
    if (!https.isEmpty())
        defaults.setValue(key(kSelectHttpsKey), https);
    const QString h = getServerIp(), s = getServerPayIp();
    const QList<IpModel> entries = allEntries();
    qint64 index = -1;   // beyond the list: no row ticked, the stored addresses still apply
    for (int i = 0; i < entries.size(); ++i) {
        // Both addresses must match exactly, character for character. One known address paired
        // with a foreign one gives -1, and among duplicates the first entry wins.
        if (entries.at(i).http == h && entries.at(i).https == s) {
            index = i;
            break;
        }
    }
    defaults.setValue(key(kSelectIndexKey), index);
}

bool SwitchServerIpViewController::isAvailable() {
    return platform::bundle::flavour() == platform::Flavour::InHousePatient;
}

platform::BarButtonItem* SwitchServerIpViewController::switchBarButtonItem(platform::ViewController* host) {
    // The button may outlive its host, hence the guarded pointer. The navigation stack is looked
    // up at the tap, so the host need not be on one when the button is made.
    QPointer<platform::ViewController> target(host);
    auto* item = new KQTitleBarButtonItem([target] {
        if (!target || !target->navigationController())
            return;
        auto* screen = new SwitchServerIpViewController;
        // Has to be set before the push, which is when the bottom bar's state is decided.
        screen->setHidesBottomBarWhenPushed(true);
        target->navigationController()->pushViewController(screen, true);
    }, QStringLiteral("切换服务器"));
    item->setObjectName(QStringLiteral("switchServerButton"));
    return item;
}

namespace {
// Held in memory only, so it is false at each program start until set.
bool g_switchButtonShown = false;
}

bool SwitchServerIpViewController::switchButtonShown() { return g_switchButtonShown; }

void SwitchServerIpViewController::setSwitchButtonShown(bool shown) { g_switchButtonShown = shown; }

void SwitchServerIpViewController::installSwitchButton(platform::ViewController* screen) {
    // A left item already present, such as a back button, is kept. This also makes a second call
    // on the same screen harmless.
    if (!screen || !isAvailable() || !g_switchButtonShown || screen->navigationItem()->leftBarButtonItem())
        return;
    platform::BarButtonItem* item = switchBarButtonItem(screen);
    // Makes the navigation item the owner, so the button is deleted along with it.
    item->setParent(screen->navigationItem());
    screen->navigationItem()->setLeftBarButtonItem(item);
}

// ---- the switch screen ------------------------------------------------------------------------

SwitchServerIpViewController::SwitchServerIpViewController(QObject* parent) : platform::ViewController(parent) {}

void SwitchServerIpViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setTitle(QStringLiteral("服务器切换"));
    QPointer<SwitchServerIpViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    }, this, navigationItem()));
    auto* add = new KQTitleBarButtonItem([self] { if (self) self->openAddScreen(); }, QStringLiteral("添加"), navigationItem());
    add->setObjectName(QStringLiteral("addServerButton"));
    navigationItem()->setRightBarButtonItem(add);

    QWidget* v = view();
    platform::View::setBackgroundColor(v, pageBackground());
    // Gives the table the built-in rows to begin with; viewWillAppear adds the stored ones.
    addIpList();
    // Read from the defaults only here; afterwards selectRow changes the member and the stored
    // value together.
    m_selectIndex = int(platform::UserDefaults::standard().integerForKey(key(kSelectIndexKey)));

    m_tableView = new platform::TableView(v);
    m_tableView->setObjectName(QStringLiteral("ipTableView"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(50);
    m_tableView->setTableFooterView(new QWidget);   // no separators below the last row
    m_tableView->setGeometry(v->rect());
}

// Reads the store at each appearance, which is how an entry saved on the add screen gets into the
// list.
void SwitchServerIpViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    refreshTableData();
}

void SwitchServerIpViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (!m_tableView)
        return;
    m_tableView->setGeometry(view()->rect());
    // A view laid under the navigation bar keeps its first row below the bar.
    platform::NavigationController* nav = navigationController();
    const int top = nav && !nav->isNavigationBarHidden() && view()->y() == 0 ? platform::NavigationBar::kHeight : 0;
    // Acts only when the inset changes. Resetting the offset at every layout pass would throw the
    // list back to its top while the user scrolls.
    if (top != m_topInset) {
        m_topInset = top;
        m_tableView->setContentInset(platform::EdgeInsets::make(top, 0, 0, 0));
        // The negative offset scrolls the first row to just below the bar; the inset alone only
        // makes room for it.
        m_tableView->setContentOffset(QPointF(0, -top));
    }
}

void SwitchServerIpViewController::addIpList() {
    m_ipList = builtInEntries();
}

void SwitchServerIpViewController::refreshTableData() {
    // The tick stays on the stored position: one beyond the list (a server given on the command
    // line, say) ticks no row, and its stored addresses are still the ones in use.
    m_ipList = allEntries();
    if (m_tableView)
        m_tableView->reloadData();
}

int SwitchServerIpViewController::numberOfRowsInSection(platform::TableView&, int) {
    return int(m_ipList.size());
}

// A reused cell still carries the text and tick of its former row, so both are set anew. An
// m_selectIndex of -1 equals no row and leaves the list without a tick.
platform::TableViewCell* SwitchServerIpViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QString id = key(kCellId);
    platform::TableViewCell* cell = table.dequeueReusableCell(id);
    if (!cell)
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, id);
    if (ip.row >= 0 && ip.row < m_ipList.size()) {
        const IpModel& e = m_ipList.at(ip.row);
        cell->textLabel()->setText(QStringLiteral("%1(%2)").arg(e.name, e.http));
    }
    cell->setAccessoryType(ip.row == m_selectIndex ? platform::TableViewCellAccessoryType::Checkmark
                                                   : platform::TableViewCellAccessoryType::None);
    return cell;
}

void SwitchServerIpViewController::didSelectRow(platform::TableView&, platform::IndexPath ip) {
    selectRow(ip.row);
}

// Moves the tick on the cells at hand without a reload. A row that has no cell now gets its tick
// from cellForRow later, which compares with m_selectIndex.
void SwitchServerIpViewController::selectRow(int row) {
    if (row < 0 || row >= m_ipList.size())
        return;
    if (m_tableView) {
        // The old tick is cleared before the new one is set, so choosing the row already ticked
        // leaves it ticked.
        if (auto* old = m_tableView->cellForRowAtIndexPath(platform::IndexPath::forRow(m_selectIndex, 0)))
            old->setAccessoryType(platform::TableViewCellAccessoryType::None);
        if (auto* cell = m_tableView->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)))
            cell->setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
    }
    m_selectIndex = row;
    const IpModel& e = m_ipList.at(row);
    auto& defaults = platform::UserDefaults::standard();
    // The three values describe one entry and must be written together: the index alone would move
    // the tick while requests still went to the former server. The getters return the new
    // addresses from their next call, without a restart.
    defaults.setValue(key(kSelectIndexKey), qint64(row));
    defaults.setValue(key(kSelectHttpKey), e.http);
    defaults.setValue(key(kSelectHttpsKey), e.https);
    if (m_tableView)
        m_tableView->deselectRow(platform::IndexPath::forRow(row, 0), true);
}

void SwitchServerIpViewController::openAddScreen() {
    // The add screen gets a navigation stack of its own, which supplies the bar for its title and
    // back button and is what its close() dismisses.
    auto* nav = new platform::NavigationController(new CustomServiceIpViewController);
    presentViewController(nav, true);
}

// ---- the add screen ---------------------------------------------------------------------------
