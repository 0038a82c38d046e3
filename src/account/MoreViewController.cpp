/*
 * Builds the More menu, where one entry opens the store page and the other the about screen.
 * viewDidLoad fills m_items before it attaches the table, which then asks this controller for one
 * section per item, a cell and a height. Taps are handled by section index, so the order in
 * setupCells and the branches in didSelectRow belong together. The layout of the menu row is here
 * as well.
 */
#include "account/MoreViewController.h"
#include "account/AboutUsViewController.h"

#include "account/AccountScreenKit.h"
#include <kestova/BuildConfig.h>
#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQLabelHelpers.h"


namespace {
QColor pageGrey() { return kqtheme::rgb(232, 236, 236); }

} // namespace

// ---- menu row ----

MyInfoTableViewCell::MyInfoTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_image = new platform::ImageView(c);
    m_image->setObjectName(QStringLiteral("cellImageView"));
    m_image->setContentMode(platform::ContentMode::ScaleAspectFit);
    // 14 above and below the 20 high picture make up the 48 of cellHeight, so it sits in the
    // middle of the row; the labels use the same numbers.
    m_image->setFrame(QRectF(15, 14, 20, 20));
    m_name = account::makeNamedLabel(c, QStringLiteral("cellName"), ThemeFont::ThemeFont17(), kqtheme::rgb(51, 51, 51), Qt::AlignLeft);
    m_name->setFrame(QRectF(45, 14, w - 120, 20));
    m_value = account::makeNamedLabel(c, QStringLiteral("cellValue"), ThemeFont::ThemeFont15(), kqtheme::rgb(153, 153, 153), Qt::AlignRight);
    // At a width of 375 this label runs from 225 to 335, leaving 40 free on the right.
    m_value->setFrame(QRectF(w - 150, 14, 110, 20));
    m_arrow = new platform::ImageView(c);
    m_arrow->hide();
    setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
}

// ---- More ----

MoreViewController::MoreViewController(QObject* parent) : platform::ViewController(parent) {}

MoreViewController::~MoreViewController() {
    // The table holds this controller as data source and delegate, so both are cleared to keep it
    // from calling a destroyed object. viewIfLoaded is tested first because m_table is a child of
    // the view.
    if (viewIfLoaded() && m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void MoreViewController::viewDidLoad() {
    setTitle(QStringLiteral("更多"));
    KQBackBarButton::addBackButton(this);
    platform::View::setBackgroundColor(view(), pageGrey());
    setupCells();
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("moreTable"));
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    m_table->setSeparatorColor(kqtheme::rgb(228, 228, 228));
    m_table->setSeparatorInset(platform::EdgeInsets::make(0, 0, 0, 0));
    m_table->setTableFooterView(new QWidget);
    // The height is cut by the same 64 the table is moved down, so it ends at the bottom edge of
    // the screen: a height of 667 gives 64 + 603.
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void MoreViewController::setupCells() {
    // A second call adds nothing, so the menu cannot end up with doubled entries, each with its
    // own section.
    if (!m_items.isEmpty()) return;
    m_items.append({QStringLiteral("鼓励一下"), QStringLiteral("myInfo_more_encourage")});
    m_items.append({QStringLiteral("关于我们"), QStringLiteral("myInfo_more_aboutus")});
}

platform::TableViewCell* MoreViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // The identifier must equal the default one of the MyInfoTableViewCell constructor, which the
    // new cell below gets; otherwise the cells made here would not be found for reuse.
    auto* cell = qobject_cast<MyInfoTableViewCell*>(table.dequeueReusableCell(QStringLiteral("MyInfoTableViewCellId")));
    if (!cell) cell = new MyInfoTableViewCell();
    if (ip.section >= 0 && ip.section < m_items.size()) {
        cell->cellName()->setText(m_items[ip.section].itemTitle);
        cell->cellImageView()->setImageNamed(m_items[ip.section].itemImageName);
        cell->setObjectName(QStringLiteral("moreRow%1").arg(ip.section));
    }
    return cell;
}

double MoreViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    // The row is as high as the menu cell is made.
    return MyInfoTableViewCell::cellHeight();
}

QWidget* MoreViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    v->resize(qRound(kqtheme::screenWidth()), 15);
    return v;
}

void MoreViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Section 0 is the store entry and 1 the about entry, in the order setupCells appends them. An
    // entry put in front of either would need these numbers changed.
    if (ip.section == 0) {
        // Where nothing can open the store page (no browser on this machine), say so.
        if (!platform::UrlOpener::shared().open(QString::fromUtf8(buildconfig::kStorePageUrl)))
            KQUtils::showHudError(QStringLiteral("无法打开应用商店页面，未找到可以打开链接的浏览器"));
    } else if (ip.section == 1 && navigationController()) {
        navigationController()->pushViewController(new AboutUsViewController(), true);
    }
    table.deselectRow(ip, true);
}
