/*
 * Builds the record menus from class names and property maps: a section names its entry screen and
 * its history screen as text. On a tap, screenForRow asks ScreenRegistry for the named class and
 * copies the section's properties onto the new object, and didSelectRow pushes it. Since names and
 * keys are plain strings, the compiler can't check them, and a wrong one shows up only at run
 * time. The menu constructors at the end only fill in these tables.
 */
#include "healthdata/records/RecordMenus.h"

#include "core/util/KQViewHelpers.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"

RecordMenuViewController::RecordMenuViewController(QString title, QList<Section> sections, QObject* parent)
    : platform::ViewController(parent), m_title(std::move(title)), m_sections(std::move(sections)) {}

void RecordMenuViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), medicineui::pageGrey());
    setTitle(m_title);
    navigationItem()->setTitle(m_title);
    medicineui::addBackButton(this);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("recordMenuTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(medicineui::pageGrey());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

void RecordMenuViewController::viewDidLayoutSubviews() {
    if (m_table) m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

QWidget* RecordMenuViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 15));
    return v;
}

platform::TableViewCell* RecordMenuViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = table.dequeueReusableCell(QStringLiteral("cell"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("cell"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        QFont f(QStringLiteral("Lantinghei SC"));
        f.setPixelSize(16);
        cell->textLabel()->setFont(f);
        // Belongs inside the creation branch: a reused cell already has its line and would gain a
        // second one.
        KQUtils::addBottomLineForView(cell->contentView());
    }
    // Every use sets the image and the accessory, so a reused cell shows its own row's.
    if (ip.row == 0) {
        cell->imageView()->setImage(kqtheme::imageNamed(QStringLiteral("healthdocument_add")));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        cell->textLabel()->setText(ip.section >= 0 && ip.section < m_sections.size() ? m_sections.at(ip.section).title : QString());
    } else {
        cell->imageView()->setImage(QPixmap());
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setText(QStringLiteral("       查看当前资料"));
    }
    return cell;
}

platform::ViewController* RecordMenuViewController::screenForRow(platform::IndexPath ip) const {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    const Section& s = m_sections.at(ip.section);
    // Row 0 takes the entry pair and other rows the history pair; class and properties must be
    // chosen by the same test so that they belong together.
    const QString cls = ip.row == 0 ? s.entryClass : s.historyClass;
    const QVariantMap& props = ip.row == 0 ? s.entryProperties : s.historyProperties;
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(cls);
    // A class name for which the registry returns null ends here, and the tap then opens nothing.
    if (!screen) return nullptr;
    // Qt matches the key to a Q_PROPERTY by exact name and calls its setter: scence = 11 on a
    // HealthDayViewController runs setScence(11), and queryScence then returns 11. An undeclared
    // key would only become a dynamic property and reach no setter.
    for (auto it = props.begin(); it != props.end(); ++it) screen->setProperty(it.key().toLatin1().constData(), it.value());
    return screen;
}

void RecordMenuViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    platform::ViewController* screen = screenForRow(ip);
    if (screen) {
        // screenForRow has already applied the properties, so the screen is pushed with its kind
        // set.
        if (navigationController()) navigationController()->pushViewController(screen, true);
        else screen->deleteLater();
    }
    table.deselectRow(ip, true);
}

// An entry reads title, entry class, entry properties, history class, history properties. The
// empty maps leave these screens as constructed, since each class stands for one sign.
MainSignViewController::MainSignViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("主要体征"), {
        {QStringLiteral("血压"), QStringLiteral("BloodPressAddViewController"), {}, QStringLiteral("BloodPressureViewController"), {}},
        {QStringLiteral("心率"), QStringLiteral("HeartRateAddViewController"), {}, QStringLiteral("HeartRateViewController"), {}},
        {QStringLiteral("呼吸次数"), QStringLiteral("BreathingAddViewController"), {}, QStringLiteral("BreathingViewController"), {}},
    }, parent) {}

namespace {
// The key must equal the Q_PROPERTY name to the letter; a different spelling here would no longer
// reach setScence.
QVariantMap withScence(qint64 s) { return {{QStringLiteral("scence"), s}}; }
QVariantMap withType(qint64 t) { return {{QStringLiteral("type"), t}}; }
} // namespace

// Three kinds share one pair of classes and differ only in the number, which is the same for entry
// and history. The fourth has classes of its own and needs no number.
HealthDailyViewController::HealthDailyViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("每日健康"), {
        {QStringLiteral("饮食情况"), QStringLiteral("HealthDayAddViewController"), withScence(11), QStringLiteral("HealthDayViewController"), withScence(11)},
        {QStringLiteral("睡眠情况"), QStringLiteral("HealthDayAddViewController"), withScence(12), QStringLiteral("HealthDayViewController"), withScence(12)},
        {QStringLiteral("运动情况"), QStringLiteral("HealthDayAddViewController"), withScence(13), QStringLiteral("HealthDayViewController"), withScence(13)},
        {QStringLiteral("服药情况"), QStringLiteral("DrugHistoryAddViewController"), {}, QStringLiteral("DrugHistoryViewController"), {}},
    }, parent) {}

// The laboratory section gives its entry screen 5 and its history 0; the other three use one
// number for both, so don't assume that the two match.
ImageHistoryViewController::ImageHistoryViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("每日健康"), {
        {QStringLiteral("化验资料"), QStringLiteral("UserHealthImageAddViewController"), withType(5), QStringLiteral("UserHealthImageViewController"), withType(0)},
        {QStringLiteral("影相资料"), QStringLiteral("UserHealthImageAddViewController"), withType(1), QStringLiteral("UserHealthImageViewController"), withType(1)},
        {QStringLiteral("腔镜资料"), QStringLiteral("UserHealthImageAddViewController"), withType(2), QStringLiteral("UserHealthImageViewController"), withType(2)},
        {QStringLiteral("功能检查"), QStringLiteral("UserHealthImageAddViewController"), withType(3), QStringLiteral("UserHealthImageViewController"), withType(3)},
    }, parent) {}
