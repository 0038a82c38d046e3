#include "profile/PastHistoryViewController.h"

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
#include "profile/ProfileModels.h"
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
    profile::addBackButton(this);
    platform::View::setBackgroundColor(view(), kMenuBackground);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("pastHistoryTable"));
    m_table->setBackgroundColor(kMenuBackground);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

void PastHistoryViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    queryStoredValues();
}

void PastHistoryViewController::queryStoredValues() {
    const int scenes[] = {1, 2, 4};
    QPointer<PastHistoryViewController> self(this);
    for (int row = 0; row < 3; ++row) {
        const int scene = scenes[row];
        profile::service::queryUserHealth(scene, QString(), [self, row, scene](const UserHealthRecord& r) {
            if (!self) return;
            // Marital status and career come as the text itself; drinking inside its record.
            QString value = r.text ? *r.text : r.value;
            if (scene < 3 && !r.text) value.clear();
            self->m_values[row] = value;
            if (self->m_table) self->m_table->reloadData();
        }, {});
    }
}

void PastHistoryViewController::viewDidLayoutSubviews() { m_table->setFrame(QRectF(0, 0, view()->width(), view()->height())); }

platform::TableViewCell* PastHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) {
        const char* const texts[] = {"婚姻状况", "职业状况", "饮酒史"};
        auto* cell = menuCell(table, QString::fromUtf8(texts[ip.row % 3]), QStringLiteral("health_edit"));
        if (cell->detailTextLabel()) {
            cell->detailTextLabel()->setFont(ThemeFont::fontWithSize(15));
            cell->detailTextLabel()->setTextColor(QColor(153, 153, 153));
            cell->detailTextLabel()->setText(m_values[ip.row % 3]);
        }
        return cell;
    }
    if (ip.row == 0)
        return menuCell(table, ip.section == 1 ? QStringLiteral("疾病史") : QStringLiteral("手术史"), QStringLiteral("healthdocument_add"));
    auto* cell = menuCell(table, QStringLiteral("       查看当前资料"), QString());
    cell->setObjectName(QStringLiteral("menu:查看当前资料%1").arg(ip.section));
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void PastHistoryViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) {
        const int scenes[] = {1, 2, 4};
        auto* add = new UserHealthSinleHistoryAddViewController;
        add->setScence(scenes[ip.row % 3]);
        route::push(this, add);
    } else {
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
