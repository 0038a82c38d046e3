/*
 * Shows a menu of four entries as a table with one row per section. The section number is the only
 * key: cellForRow picks the text and icon by it and didSelectRow the screen, so both must keep the
 * same order. The table is created in viewDidLoad and sized in each layout pass.
 */
#include "profile/HealthViewController.h"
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
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/PastHistoryViewController.h"
#include "profile/HealthFileMenu.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>
#include <QPointer>

namespace {

using healthmenu::kMenuBackground;
using healthmenu::kSectionIcons;
using healthmenu::menuCell;

} // namespace

HealthViewController::HealthViewController(QObject* parent) : platform::ViewController(parent) {}

void HealthViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("健康档案"));
    KQBackBarButton::addBackButton(this);
    platform::View::setBackgroundColor(view(), kMenuBackground);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("healthMenuTable"));
    m_table->setBackgroundColor(kMenuBackground);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

// Uses m_table without a check, so the view must have loaded before the first layout.
void HealthViewController::viewDidLayoutSubviews() { m_table->setFrame(QRectF(0, 0, view()->width(), view()->height())); }

platform::TableViewCell* HealthViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const char* const texts[] = {"基本资料", "过往历史", "主要体征", "影像资料"};
    // The remainder keeps the index inside the four texts; the icon at the same index goes with
    // the text.
    return menuCell(table, QString::fromUtf8(texts[ip.section % 4]), QString::fromLatin1(kSectionIcons[ip.section % 4]));
}

void HealthViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    switch (ip.section) {
    case 0: route::open(this, MyInfoDetailRoute{.showLogout = false}); break;
    // The past-history menu is built directly, while the other entries go through routes.
    case 1: route::push(this, new PastHistoryViewController); break;
    case 2: route::open(this, MainSignRoute{}); break;
    // Takes section 3, the images, and would also take a section added without a case of its own.
    default: route::open(this, ImageHistoryRoute{}); break;
    }
    // Clears the highlight, so the row is not still selected when the user comes back.
    table.deselectRow(ip, true);
}
