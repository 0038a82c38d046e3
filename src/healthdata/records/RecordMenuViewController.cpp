/*
 * Shows a menu with one section per record kind, where row 0 opens the entry screen and the other
 * row opens the history. The sections are fixed at construction, and the table takes its titles
 * and section count from them. A tap goes through screenForRow, which calls the row's factory, and
 * didSelectRow then pushes the result or disposes of it.
 */
#include "healthdata/records/RecordMenuViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

RecordMenuViewController::RecordMenuViewController(QString title, QList<Section> sections, QObject* parent)
    : platform::ViewController(parent), m_title(std::move(title)), m_sections(std::move(sections)) {}

void RecordMenuViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(m_title);
    navigationItem()->setTitle(m_title);
    KQBackBarButton::addBackButton(this);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("recordMenuTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(kqtheme::pageGrey());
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
        // Added only when the cell is created; doing it on each use would stack another line on a
        // reused cell.
        KQUtils::addBottomLineForView(cell->contentView());
    }
    // Every use sets the image and the accessory, so a reused cell shows its own row's.
    if (ip.row == 0) {
        cell->imageView()->setImage(kqtheme::imageNamed(QStringLiteral("healthdocument_add")));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        // A section outside the list gives an empty title instead of an out-of-range read.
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
    const Screen& make = ip.row == 0 ? s.entry : s.history;
    // An empty std::function would throw if called, so a row without a factory gives nullptr. A
    // successful call builds a new screen, which the caller has to push or delete.
    return make ? make() : nullptr;
}

void RecordMenuViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    platform::ViewController* screen = screenForRow(ip);
    if (screen) {
        // Without a navigation controller nothing would take the new screen over, so the other
        // branch deletes it.
        if (navigationController()) navigationController()->pushViewController(screen, true);
        else screen->deleteLater();
    }
    // Runs even when no screen was made, so the row is not left selected.
    table.deselectRow(ip, true);
}
