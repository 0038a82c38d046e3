/*
 * Builds a list screen from a medicine catalogue and passes the picked medicine to a completion
 * block. A catalogue from the cache or from the service ends up in showCatalogue, which stores it
 * in m_catalogue, rebuilds m_types and selects the first group. dropDownViewDidSelect then copies
 * that group into m_tableArray, the list the table methods read. A tap on a row's button runs the
 * cell's block, which calls the screen's block, and then pops the screen. The cache is read before
 * the service is asked, because the request carries the version already held.
 */
#include "medicine/CommonUseMedicineViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineUi.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <numbers>

// ---- row ----

CommonUseMedicineTableViewCell::CommonUseMedicineTableViewCell(platform::TableViewCellStyle style,
                                                               const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    // The frames are fixed for a row 80 high, the value heightForRow returns. With a width of 375
    // the texts run from 85 to 285 and the button from 295 to 359, so a long name stops 10 short
    // of the button.
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 80));
    setBackgroundColor(Qt::white);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    m_image = new platform::ImageView(c);
    m_image->setObjectName(QStringLiteral("medicineImageView"));
    m_image->setContentMode(platform::ContentMode::ScaleAspectFill);
    platform::View::setFrame(m_image, QRectF(15, 15, 50, 50));
    m_name = new platform::Label(c);
    m_name->setObjectName(QStringLiteral("medicineNameLabel"));
    m_name->setFont(ThemeFont::fontWithSize(16));
    m_name->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    m_name->setFrame(QRectF(85, 15, W - 175, 18));
    m_detail = new platform::Label(c);
    m_detail->setObjectName(QStringLiteral("detailLabel"));
    m_detail->setFont(ThemeFont::fontWithSize(14));
    m_detail->setTextColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    m_detail->setFrame(QRectF(85, 15 + 18 + 12, W - 175, 15));
    m_add = new BlockButton(c);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setTitle(QStringLiteral("添加"));
    m_add->setTitleColor(Qt::white);
    m_add->setTitleFont(ThemeFont::fontWithSize(16));
    m_add->setBackgroundColor(medicineui::green());
    m_add->setCornerRadius(4);
    m_add->setFrame(QRectF(W - 80, 27, 64, 26));
    QPointer<CommonUseMedicineTableViewCell> self(this);
    m_add->setActionBlock([self](platform::Button*) { if (self) self->medicineDidSelectAction(); });
    // Qt leaves a child hidden if it is added to a parent that is already visible, so the direct
    // children are shown explicitly.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

// Runs for new and reused cells alike, so it has to overwrite whatever the previous medicine left
// behind. The copy in m_model is what a later tap hands out.
void CommonUseMedicineTableViewCell::setMedicineBaseInfoModel(const MedicineBaseInfoModel& m) {
    m_model = m;
    m_name->setText(m.medicineName);
    m_detail->setText(m.medicineNameContent);
    // Without an address the picture is cleared, or a reused cell would go on showing the previous
    // medicine's image.
    if (!m.medicineUrl.isEmpty()) m_image->setImageWithURL(QUrl(m.medicineUrl));
    else m_image->setImage(QPixmap());
}

// The medicine is handed over before the pop, so the receiver has it by the time this screen
// starts to leave. Without a completion block the tap just goes back.
void CommonUseMedicineTableViewCell::medicineDidSelectAction() {
    if (m_completion) m_completion(m_model);
    if (auto* nav = KQUtils::navigationControllerForView(this)) nav->popViewControllerAnimated(true);
}

// ---- screen ----

CommonUseMedicineViewController::CommonUseMedicineViewController(QObject* parent) : platform::ViewController(parent) {
    // The screen draws its own bar in viewDidLoad, so the navigation controller's bar is hidden.
    setPrefersNavigationBarHidden(true);
}

void CommonUseMedicineViewController::viewDidLoad() {
    setBackGestureEnabled(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    const double W = kqtheme::screenWidth();
    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, 64), view());
    // The pointer turns null when the screen is destroyed, so a block that outlives it does
    // nothing.
    QPointer<CommonUseMedicineViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationView->show();
    // Starting titles for the time before a catalogue is present. Choosing one of them then
    // changes the title and the index but leaves the list empty.
    m_types = {QStringLiteral("全部"), QStringLiteral("口服"), QStringLiteral("吸入"), QStringLiteral("雾化")};
    m_selectedIndex = 0;
    m_selectedType = m_types.first();
    m_tableArray.clear();

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("commonMedicineTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();

    // The order matters: queryData sends the version that loadCachedData has just put in
    // m_catalogue. The type button does not exist yet, so dropDownViewDidSelect skips it, and the
    // button created below takes its title from m_selectedType.
    loadCachedData();
    queryData();

    m_typeButton = new ImageTitleButton(ImageTitleButton::TitleLeftOfImage, ThemeFont::fontWithSize(15), m_selectedType,
                                        kqtheme::imageNamed(QStringLiteral("down_white")), QRectF(100, 20, W - 200, 44),
                                        m_navigationView);
    m_typeButton->setObjectName(QStringLiteral("medicineTypeButton"));
    m_typeButton->setTitleColor(Qt::white);
    KQUtils::addBottomLineForView(m_typeButton);
    m_typeButton->setActionBlock([self](QWidget*) { if (self) self->typeButtonTapped(); });
    m_typeButton->show();
    m_table->reloadData();
}

void CommonUseMedicineViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_navigationView, QRectF(0, 0, W, 64));
    m_table->setFrame(QRectF(0, 64, W, H - 64));
}

// With nothing cached m_catalogue stays unset, and queryData then sends a null version.
void CommonUseMedicineViewController::loadCachedData() {
    auto cached = medicinecache::catalogue();
    if (!cached) return;
    showCatalogue(*cached);
}

// m_catalogue has to be set first, because refreshMedicineTypes and the selection it triggers read
// from it and not from the argument.
void CommonUseMedicineViewController::showCatalogue(const MedicineBaseInfoWarehouseModel& c) {
    m_catalogue = c;
    m_catalogue->addTotalMedicineList();
    refreshMedicineTypes();
    if (m_table) m_table->reloadData();
}

// A reply without a catalogue is ignored, and a failure only shows a message, so in both cases the
// list on screen stays as it was.
void CommonUseMedicineViewController::queryData() {
    const QString version = m_catalogue ? m_catalogue->version : QString();
    QPointer<CommonUseMedicineViewController> self(this);
    medicine::service::queryCatalogue(version,
        [self](const std::optional<MedicineBaseInfoWarehouseModel>& catalogue) {
            if (self && catalogue) self->applyReply(*catalogue);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("加载常用药列表失败")); });
}

// Takes its own copy because the group of all medicines is added to it before it is stored. If
// version "7" is held, a reply with "7" returns false and one with "8" is stored and shown.
bool CommonUseMedicineViewController::applyReply(MedicineBaseInfoWarehouseModel fresh) {
    // The same version changes nothing; a device without a catalogue takes any.
    if (m_catalogue && fresh.version == m_catalogue->version) return false;
    fresh.addTotalMedicineList();
    medicinecache::replaceCatalogue(fresh);
    showCatalogue(fresh);
    return true;
}

// Keeps m_types in step with the catalogue's groups, so that one index addresses both. An empty
// catalogue leaves the present types and rows alone.
void CommonUseMedicineViewController::refreshMedicineTypes() {
    if (!m_catalogue || m_catalogue->medicineBaseInfoList.isEmpty()) return;
    m_types.clear();
    for (const auto& g : m_catalogue->medicineBaseInfoList) m_types << g.type;
    // The drop-down exists only after the first tap on the type button; before that,
    // typeButtonTapped will build it from the new m_types.
    if (m_dropdown) {
        QVariantList titles;
        for (const QString& t : m_types) titles << t;
        m_dropdown->setMenuTitles(titles);
    }
    // The former index may mean another group in the new catalogue, so the selection goes back to
    // the first one.
    dropDownViewDidSelect(0);
}

// Creates the drop-down on first use and afterwards toggles it. The arrow is turned by half a
// circle while the list is open.
void CommonUseMedicineViewController::typeButtonTapped() {
    if (!m_dropdown) {
        QVariantList titles;
        for (const QString& t : m_types) titles << t;
        m_dropdown = new DQDropdownView(titles, QRectF(0, 20, kqtheme::screenWidth(), 44));
        m_dropdown->setDelegate(this);
    }
    if (m_dropdown->isOpen()) {
        m_dropdown->hide();
        if (m_typeButton) m_typeButton->transformMakeRotation(0);
    } else {
        m_dropdown->showInView(view());
        if (m_typeButton) m_typeButton->transformMakeRotation(std::numbers::pi);
    }
}

// Serves both the user's choice and the reset after a new catalogue. With four types an index of 4
// or -1 is ignored. The button and the table are checked for null because the first call can come
// while viewDidLoad is still building the screen.
void CommonUseMedicineViewController::dropDownViewDidSelect(qint64 index) {
    if (index < 0 || index >= m_types.size()) return;
    m_selectedIndex = index;
    m_selectedType = m_types.at(index);
    if (m_typeButton) m_typeButton->setTitle(m_selectedType);
    if (m_catalogue && index < m_catalogue->medicineBaseInfoList.size()) {
        m_tableArray = m_catalogue->medicineBaseInfoList.at(index).medicineBaseInfoList;
        if (m_table) m_table->reloadData();
    }
    if (m_typeButton) m_typeButton->transformMakeRotation(0);
}

void CommonUseMedicineViewController::dropDownDismiss() {
    if (m_typeButton) m_typeButton->transformMakeRotation(0);
}

// Each medicine is a section of its own with one row, so the headers form the gaps between rows.
// The empty view is switched only when the state changes: m_emptyShown starts false, so a first
// count of zero shows it and a later count of twelve removes it.
int CommonUseMedicineViewController::numberOfSections(platform::TableView&) {
    const bool empty = m_tableArray.isEmpty();
    if (empty != m_emptyShown) {
        m_emptyShown = empty;
        UITableView::showEmptyView(m_table, empty);
    }
    return int(m_tableArray.size());
}

QWidget* CommonUseMedicineViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 5));
    return v;
}

// The section, not the row, is the index into m_tableArray.
platform::TableViewCell* CommonUseMedicineViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_tableArray.size()) return nullptr;
    const QString id = QStringLiteral("CommonUseMedicineCellId");
    // The cast yields null both when no cell is waiting for reuse and when the cell has another
    // type, and a new one is made in either case.
    auto* cell = qobject_cast<CommonUseMedicineTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new CommonUseMedicineTableViewCell(platform::TableViewCellStyle::Default, id);
    cell->setMedicineBaseInfoModel(m_tableArray.at(ip.section));
    QPointer<CommonUseMedicineViewController> self(this);
    // The block looks up m_completion at the time of the tap, so a completion block set after the
    // cell was built is still used.
    cell->setCompletionBlock([self](const MedicineBaseInfoModel& m) {
        if (self && self->m_completion) self->m_completion(m);
    });
    return cell;
}
