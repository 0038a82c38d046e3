/*
 * Lets the user tick several names in a list chosen by type and hands the ticked ones to a
 * completion callback. The constructor loads the names and a parallel list of marks, both indexed
 * by row. A tap flips a mark and reloads the table, and each cell is drawn from the marks. The
 * done button delivers the names and closes the picker; the back button closes it without calling
 * the callback.
 */
#include "profile/CommonDiseaseViewController.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileRules.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "ui/util/KQViewHelpers.h"

CommonDiseaseViewController::CommonDiseaseViewController(int type, CompletionBlock block, QObject* parent)
    : platform::ViewController(parent), m_type(type), m_block(std::move(block)) {
    m_items = profile::commonItems(type);
    // One mark per item, all unticked, so a row number is valid in both lists.
    for (int i = 0; i < m_items.size(); ++i) m_marked << false;
}

void CommonDiseaseViewController::viewDidLoad() {
    navigationItem()->setTitle(profile::commonItemsTitle(m_type));
    QPointer<CommonDiseaseViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->backAction(); }, this, this));
    auto* done = new platform::BarButtonItem(QStringLiteral("完成"), [self] { if (self) self->compeletBtn(); }, this);
    done->setObjectName(QStringLiteral("pickerDone"));
    navigationItem()->setRightBarButtonItem(done);
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("commonDiseaseTable"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
}

void CommonDiseaseViewController::viewDidLayoutSubviews() { m_table->setFrame(QRectF(0, 0, view()->width(), view()->height())); }

platform::TableViewCell* CommonDiseaseViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = table.dequeueReusableCell(QStringLiteral("CommonDiseaseTableViewCellIdentifier"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("CommonDiseaseTableViewCellIdentifier"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::fontWithSize(15));
        cell->textLabel()->setTextColor(QColor(51, 51, 51));
        auto* check = new platform::ImageView;
        platform::View::setFrame(check, QRectF(0, 0, 25, 25));
        cell->setAccessoryView(check);
    }
    // Everything that depends on the row is set outside the creation branch, because a reused cell
    // still carries another row's text and tick.
    cell->textLabel()->setText(m_items.value(ip.row));
    if (auto* check = qobject_cast<platform::ImageView*>(cell->accessoryView()))
        check->setImageNamed(isMarked(ip.row) ? QStringLiteral("checkBoxSel") : QStringLiteral("checkBox"));
    cell->setObjectName(QStringLiteral("item:") + m_items.value(ip.row));
    return cell;
}

void CommonDiseaseViewController::toggle(int row) {
    // The indexed access below needs a valid row, so any other row is ignored.
    if (row < 0 || row >= m_marked.size()) return;
    m_marked[row] = !m_marked[row];
    // The table exists only after viewDidLoad; a toggle before that changes just the mark.
    if (m_table) m_table->reloadData();
}

void CommonDiseaseViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    toggle(ip.row);
    table.deselectRow(ip, true);
}

void CommonDiseaseViewController::compeletBtn() {
    if (m_block) {
        QStringList names;
        // Names come out in list order, not in the order of tapping: marks false, true, true on A,
        // B, C give B, C.
        for (int i = 0; i < m_items.size(); ++i) if (m_marked.value(i)) names << m_items.at(i);
        CompletionBlock block = std::move(m_block);
        // A moved-from std::function has no specified content, so it is emptied explicitly. With
        // this done before the call, a second press finds no callback and the names are delivered
        // at most once.
        m_block = {};
        block(names);
    }
    backAction();
}

void CommonDiseaseViewController::backAction() {
    // When the picker sits in a navigation controller, that container is asked for its presenter;
    // otherwise the picker itself is. Without a presenter nothing is closed.
    platform::ViewController* host = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    if (host->presentingViewController()) host->presentingViewController()->dismissViewControllerAnimated(true);
}
