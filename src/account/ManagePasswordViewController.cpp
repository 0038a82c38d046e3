/*
 * Shows the password menu, one section per entry, and opens the screen for the entry tapped.
 * Loading builds the table and asks the account service whether a payment password exists; the
 * table gets its data source and delegate once that answer is in. The answer fills m_names, which
 * from then on drives the section count, the row texts and the title handed to selectTitle. The
 * second entry therefore reads as change or set, and a tap on it opens the matching screen.
 */
#include "account/ManagePasswordViewController.h"
#include "account/ModifyPasswordViewController.h"

#include "account/AccountCells.h"
#include "account/AccountScreenKit.h"
#include "account/SetupPasswordViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
} // namespace

ManagePasswordViewController::ManagePasswordViewController(QObject* parent) : platform::ViewController(parent) {}

void ManagePasswordViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    setTitle(QStringLiteral("密码管理"));
}

void ManagePasswordViewController::viewDidLoad() {
    KQBackBarButton::addBackButton(this);
    QWidget* v = view();
    platform::View::setBackgroundColor(v, account::pageBackground());
    m_table = new platform::TableView(v);
    m_table->setObjectName(QStringLiteral("managePasswordTable"));
    m_table->setSeparatorColor(account::separatorGrey());
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    KQUtils::processTableView(m_table);
    // Fills the view, which runs under the navigation bar; the bar's height comes in as top inset.
    platform::View::setFrame(m_table, QRectF(0, 0, kqtheme::screenWidth(), kqtheme::screenHeight()));
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<ManagePasswordViewController> self(this);
    // Runs when the service replies, which may be after this screen is destroyed; the QPointer is
    // null then and no member is touched.
    auto answer = [self](bool exists) {
        if (!self) return;
        platform::ProgressHUD::dismiss();
        // m_names must be filled before reloadData, because numberOfSections returns its size: two
        // titles give two sections of one row. With exists false the second title is the set-up
        // one, which later makes selectTitle open SetupPasswordViewController.
        self->m_names = {QStringLiteral("修改登录密码"), exists ? QStringLiteral("修改支付密码") : QStringLiteral("设置支付密码")};
        self->m_table->setDataSource(self.data());
        self->m_table->setDelegate(self.data());
        self->m_table->reloadData();
    };
    account::service::queryUserExistPaymentPW(answer);
}

platform::TableViewCell* ManagePasswordViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<AccountManageTableViewCell*>(table.dequeueReusableCell(QStringLiteral("cellId")));
    if (!cell) cell = new AccountManageTableViewCell(QStringLiteral("cellId"));
    cell->cellName()->setFrame(QRectF(15, 0, kqtheme::screenWidth() - 30, 48));
    const bool first = path.section == 0;
    cell->cellName()->setText(m_names.value(first ? 0 : 1));
    // The second row has a line under it; a reused cell gets it once and shows it only there.
    // (The line class has no meta object of its own, so the lines are found by a property.)
    QList<QWidget*> lines;
    for (auto* child : cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("manageRowLine").toBool()) lines.append(child);
    if (!first && lines.isEmpty()) {
        for (auto* line : KQUtils::addBottomLineForView(cell)) {
            // The mark lets the search above find this line when the cell is reused; without it
            // each reuse for section 1 would add another line.
            line->setProperty("manageRowLine", true);
            lines.append(line);
        }
    }
    for (auto* line : lines) line->setVisible(!first);
    return cell;
}

double ManagePasswordViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return AccountManageTableViewCell::cellHeight();
}

void ManagePasswordViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    selectTitle(m_names.value(path.section == 0 ? 0 : 1));
    // Back from the screen it opened, the row is no longer highlighted.
    table.deselectRow(path, true);
}

// Chooses the screen by comparing the title's text, so the literals here must match those put in
// m_names. An unknown or empty title, such as m_names.value gives for an index outside the list,
// leaves next null and opens nothing.
void ManagePasswordViewController::selectTitle(const QString& title) {
    platform::ViewController* next = nullptr;
    if (title == QStringLiteral("修改登录密码") || title == QStringLiteral("修改支付密码")) {
        auto* modify = new ModifyPasswordViewController;
        // Type 0 is the login password, 1 the payment password. It has to be set before the push,
        // since the modify screen reads it in viewDidLoad to build its form.
        modify->setModifyPasswordType(title == QStringLiteral("修改登录密码") ? 0 : 1);
        next = modify;
    } else if (title == QStringLiteral("设置支付密码")) {
        auto* setup = new SetupPasswordViewController;
        setup->setPasswordType(1);
        next = setup;
    }
    if (next && navigationController())
        navigationController()->pushViewController(next, true);
}
