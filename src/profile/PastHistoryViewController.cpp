/*
 * Shows the past-history menu and opens an entry screen or a list for the chosen row. Section 0
 * holds three single-value histories, section 1 diseases and section 2 surgeries. cellForRow and
 * didSelectRow each decode section and row on their own, so a change of order has to be made in
 * both. The opened screen learns what to edit from the scene number set before it is pushed.
 */
#include "profile/PastHistoryViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/route/AccountRoutes.h"
#include "core/session/NimbUser.h"
#include "core/route/HealthdataRoutes.h"
#include "core/route/MedicineRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileRules.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "profile/UserHealthMultiHistoryAddViewController.h"
#include "profile/UserHealthMultiHistoryViewController.h"
#include "profile/UserHealthSinleHistoryAddViewController.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/HealthFileMenu.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>
#include <QPointer>

namespace {

using healthmenu::kMenuBackground;
using healthmenu::menuCell;

} // namespace

PastHistoryViewController::PastHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void PastHistoryViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("过往历史"));
    KQBackBarButton::addBackButton(this);
    platform::View::setBackgroundColor(view(), kMenuBackground);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("pastHistoryTable"));
    m_table->setBackgroundColor(kMenuBackground);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

// Needs the table from viewDidLoad, as it is used without a check.
void PastHistoryViewController::viewDidLayoutSubviews() { m_table->setFrame(QRectF(0, 0, view()->width(), view()->height())); }

platform::TableViewCell* PastHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) {
        const char* const texts[] = {"婚姻状况", "职业状况", "饮酒史"};
        return menuCell(table, QString::fromUtf8(texts[ip.row % 3]), QStringLiteral("health_edit"));
    }
    // In the disease and surgery sections the first row adds an entry and the second shows the
    // existing ones.
    if (ip.row == 0)
        return menuCell(table, ip.section == 1 ? QStringLiteral("疾病史") : QStringLiteral("手术史"), QStringLiteral("healthdocument_add"));
    // The leading spaces indent the text in place of an icon.
    auto* cell = menuCell(table, QStringLiteral("       查看当前资料"), QString());
    // Both sections have this same text, so the section number is appended to tell the two cells
    // apart: 1 for diseases, 2 for surgeries.
    cell->setObjectName(QStringLiteral("menu:查看当前资料%1").arg(ip.section));
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void PastHistoryViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) {
        // Scene numbers in the order of the row texts. They are not consecutive, because scene 3,
        // smoking, has no row here: row 2, drinking, gives scene 4.
        const int scenes[] = {1, 2, 4};
        auto* add = new UserHealthSinleHistoryAddViewController;
        add->setScence(scenes[ip.row % 3]);
        route::push(this, add);
    } else {
        // Section 1 is scene 6, diseases, and section 2 is scene 7, surgeries. No member id is
        // passed on, so the screens keep their own default person.
        const int scene = ip.section == 1 ? 6 : 7;
        if (ip.row == 0) {
            auto* add = new UserHealthMultiHistoryAddViewController;
            add->setScence(scene);
            route::push(this, add);
        } else {
            auto* list = new UserHealthMultiHistoryViewController;
            list->setScence(scene);
            route::push(this, list);
        }
    }
    table.deselectRow(ip, true);
}
