/*
 * Runs the editor for a history made of several entries: a text field row on top, one deletable
 * card per entry below, and a checklist of common items on request. Typing, picking and deleting
 * all change the shared entry list, enable the done button and pass through entriesChanged, which
 * renews the joined string and reloads the table. save sends that string, and its reply handler
 * closes the screen. Scene, ids and entry list have to be set before the view loads.
 */
#include "profile/UserHealthMultiHistoryAddViewController.h"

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
#include "profile/CommonDiseaseViewController.h"
#include "profile/UserHealthHistoryStyle.h"
#include "ui/util/KQViewHelpers.h"

namespace {

using healthhistory::kHistoryBackground;

const QColor kHistoryGreen(38, 177, 125);

} // namespace

DiseaseHistoryAddTableviewCell::DiseaseHistoryAddTableviewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    m_card = new QWidget(contentView());
    platform::View::setBackgroundColor(m_card, Qt::white);
    m_card->show();
    m_title = new platform::Label(m_card);
    m_title->setNumberOfLines(0);
    m_title->setFont(ThemeFont::fontWithSize(14));
    m_title->setTextColor(QColor(115, 115, 115));
    m_title->show();
    m_delete = new platform::Button(m_card);
    m_delete->setObjectName(QStringLiteral("deleteEntry"));
    m_delete->setImage(kqtheme::imageNamed(QStringLiteral("remarkClose")));
    // Deletion is left to the delegate, which owns the list logic; a cell without one ignores the
    // tap.
    m_delete->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) {
        if (m_delegate) m_delegate->deleteDiseaseWithIndexPath(m_ip, this);
    });
    m_delete->show();
}

void DiseaseHistoryAddTableviewCell::setEntry(const QString& text, platform::IndexPath ip) {
    m_title->setText(text);
    m_ip = ip;
    setObjectName(QStringLiteral("entry:") + text);
    // Called directly since a reused cell may keep its size while the new text needs a taller or
    // shorter card.
    layoutSubviews();
}

// Row height is the card height from layoutSubviews plus 10, so both must use the same width, font
// and limit of 30. A text 34 high makes a card of 44 and a row of 54; one of 17 makes 40 and 50.
double DiseaseHistoryAddTableviewCell::heightForText(const QString& text) {
    const double h = KQUtils::sizeForText(text, kqtheme::screenWidth() - 80, ThemeFont::fontWithSize(14)).height();
    return h > 30 ? h + 20 : 50;
}

// On a screen 375 wide the card is 345 across: the title runs from 10 to 305 and the delete button
// from 315 to 345, which leaves 10 between them however long the text is.
void DiseaseHistoryAddTableviewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    const double h = KQUtils::sizeForText(m_title->text(), W - 80, ThemeFont::fontWithSize(14)).height();
    const double cardH = h > 30 ? h + 10 : 40;
    platform::View::setFrame(m_card, QRectF(15, 5, W - 30, cardH));
    m_title->setFrame(QRectF(10, 5, W - 80, qMax(h, 30.0)));
    m_delete->setFrame(QRectF(W - 30 - 30, h > 30 ? (h + 10) / 2 - 15 : 5, 30, 30));
}

UserHealthMultiHistoryAddViewController::UserHealthMultiHistoryAddViewController(QObject* parent) : platform::ViewController(parent) {}

void UserHealthMultiHistoryAddViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    KQBackBarButton::addBackButton(this);
    const QString title = profile::sceneTitle(int(m_scence));
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    // Guards the button handlers, which may outlive the screen.
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->save(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setObjectName(QStringLiteral("doneItem"));
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);

    // Kept for the life of the table and not taken from the reuse pool, so a reload does not wipe
    // the text being typed.
    m_fieldCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("DiseaseHistoryAddTableviewCellIdentifier1"));
    m_fieldCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_field = new platform::TextField(m_fieldCell->contentView());
    m_field->setObjectName(QStringLiteral("entryField"));
    m_field->setFont(ThemeFont::fontWithSize(14));
    m_field->setTextColor(QColor(51, 51, 51));
    m_field->setPlaceholder(QStringLiteral("输入"));
    m_field->setDelegate(this);
    auto* add = new platform::Button(m_fieldCell->contentView());
    add->setObjectName(QStringLiteral("addEntry"));
    add->setTitle(QStringLiteral("添加"));
    add->setTitleColor(Qt::white);
    add->setBackgroundColor(kHistoryGreen);
    add->setCornerRadius(4);
    add->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->addButtonAction(); });
    const double W = kqtheme::screenWidth();
    // For W = 375 the field covers 15 to 315 and the button 320 to 370. The button's 30 of height
    // with 7 above and below fills the 44 that heightForRow gives this row.
    platform::View::setFrame(m_field, QRectF(15, 0, W - 75, 44));
    add->setFrame(QRectF(W - 55, 7, 50, 30));

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("historyEditorTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    // Gives save the right text even before the first edit.
    m_selectString = profile::joinHistory(*m_entries);
}

void UserHealthMultiHistoryAddViewController::viewDidLayoutSubviews() {
    m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

int UserHealthMultiHistoryAddViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return section == 0 ? 1 : int(m_entries->size());
}

// Dequeued cells are cast unchecked, so no other cell class may use kReuseIdentifier. The delegate
// and entry are set each time because a reused cell still holds its former row.
platform::TableViewCell* UserHealthMultiHistoryAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) return m_fieldCell;
    auto* cell = static_cast<DiseaseHistoryAddTableviewCell*>(table.dequeueReusableCell(DiseaseHistoryAddTableviewCell::kReuseIdentifier));
    if (!cell) cell = new DiseaseHistoryAddTableviewCell;
    cell->setDelegate(this);
    cell->setEntry(m_entries->value(ip.row), ip);
    return cell;
}

double UserHealthMultiHistoryAddViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.section == 0 ? 44 : DiseaseHistoryAddTableviewCell::heightForText(m_entries->value(ip.row));
}

// Only section 0 gets the checklist button. Its frame height of 30 matches heightForFooter, and
// for W = 375 it spans 255 to 365.
QWidget* UserHealthMultiHistoryAddViewController::viewForFooter(platform::TableView&, int section) {
    auto* footer = new QWidget;
    if (section != 0) return footer;
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(footer, QRectF(0, 0, W, 30));
    const int scene = int(m_scence);
    const QString title = scene == 7 ? QStringLiteral("添加常见手术") : scene == 6 ? QStringLiteral("添加常见疾病") : QStringLiteral("添加过敏史");
    auto* b = new platform::Button(footer);
    b->setObjectName(QStringLiteral("addCommon"));
    b->setTitle(title);
    b->setTitleFont(ThemeFont::fontWithSize(15));
    b->setTitleColor(kHistoryGreen);
    b->setImage(kqtheme::imageNamed(QStringLiteral("healthdocument_add_disease")));
    b->setFrame(QRectF(W - 10 - 110, 0, 110, 30));
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    b->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->addCustomDiseaseButtonAction(); });
    return footer;
}

// The single place where the string and the table catch up with m_entries. Reloading also rebinds
// the cells, whose stored rows shift after a deletion: with row 1 gone, the former row 2 must
// report 1.
void UserHealthMultiHistoryAddViewController::entriesChanged() {
    m_selectString = profile::joinHistory(*m_entries);
    if (m_table) m_table->reloadData();
}

bool UserHealthMultiHistoryAddViewController::textFieldShouldReturn(platform::TextField&) {
    addButtonAction();
    return true;
}

// The field is cleared only after its text went into the list, ready for the next entry; empty
// text changes nothing.
void UserHealthMultiHistoryAddViewController::addButtonAction() {
    const QString text = m_field ? m_field->text() : QString();
    if (text.isEmpty()) return;
    m_right->setBarButtonEnabled();
    profile::addHistoryEntry(*m_entries, text);
    m_field->clear();
    entriesChanged();
}

void UserHealthMultiHistoryAddViewController::addPickedNames(const QStringList& names) {
    m_right->setBarButtonEnabled();
    profile::addPickedEntries(*m_entries, names);
    entriesChanged();
}

void UserHealthMultiHistoryAddViewController::addCustomDiseaseButtonAction() {
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    // Subtracting 5 turns the scene into the checklist's type, so scene 7 opens type 2. The names
    // come back through addPickedNames if the editor still exists.
    auto* picker = new CommonDiseaseViewController(int(m_scence) - 5, [self](const QStringList& names) {
        if (self) self->addPickedNames(names);
    });
    picker->setSelectedArray(*m_entries);
    auto* nav = new platform::NavigationController(picker);
    presentViewController(nav, true);
}

void UserHealthMultiHistoryAddViewController::deleteDiseaseWithIndexPath(platform::IndexPath ip, DiseaseHistoryAddTableviewCell*) {
    // Guards removeAt against a path that no longer fits the list.
    if (ip.row < 0 || ip.row >= m_entries->size()) return;
    m_entries->removeAt(ip.row);
    m_right->setBarButtonEnabled();
    entriesChanged();
}

// m_entry is a member, so repeated calls pass the same object along with the text. The screen is
// popped from the reply handler and not here, which keeps the user's entries in view until then.
void UserHealthMultiHistoryAddViewController::save() {
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    profile::service::modifyUserHealth(int(m_scence), m_memberId, m_modifyId, m_selectString,
                              [self] { if (self) profile::popScreen(self); }, {}, m_entry);
}
