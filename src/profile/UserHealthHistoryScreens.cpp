/*
 * Builds the screens that show and change a member's health history, with a scene number choosing
 * titles, options and the reply field to read. The single-choice screen loads one value, lets a
 * picker change it and sends it back. The list screen draws entries as tags and opens an editor
 * working on the very same list object; the editor keeps a joined string in step with that list
 * and sends the string on save. The editor can also present a checklist that returns marked names
 * through a callback. Scene and member must be set before a screen loads its view.
 */
#include "profile/UserHealthHistoryScreens.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileModels.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/route/Routes.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QColor kHistoryBackground(232, 236, 236);
const QColor kHistoryGreen(38, 177, 125);
} // namespace

// ---- single choice ----

UserHealthSinleHistoryAddViewController::UserHealthSinleHistoryAddViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

// Builds the controls first and queries last, because applyQueryReply writes straight into m_row
// and m_picker.
void UserHealthSinleHistoryAddViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    profile::addBackButton(this);
    const int scene = int(m_scence);
    const QString title = profile::singleChoiceTitle(scene);
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    m_strings = profile::singleChoiceOptions(scene);
    // Button, picker and reply handlers can fire after the screen is destroyed, so each tests this
    // guarded pointer before using it.
    QPointer<UserHealthSinleHistoryAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->save(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setObjectName(QStringLiteral("doneItem"));
    // Stays disabled until pickerDidSelectRow accepts a row, so merely opening the screen offers
    // nothing to save.
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);

    m_row = new platform::Label(view());
    m_row->setObjectName(QStringLiteral("selectionRow"));
    m_row->setBackgroundColor(Qt::white);
    m_row->setFont(ThemeFont::fontWithSize(15));
    m_row->setTextColor(QColor(51, 51, 51));
    m_row->show();
    m_caption = new platform::Label(view());
    m_caption->setFont(ThemeFont::fontWithSize(14));
    m_caption->setTextColor(QColor(153, 153, 153));
    m_caption->setText(QStringLiteral("请选择您的%1").arg(title));
    m_caption->show();
    m_picker = new platform::PickerView(view());
    m_picker->setObjectName(QStringLiteral("historyPicker"));
    platform::View::setBackgroundColor(m_picker, Qt::white);
    m_picker->setRowHeight(40);
    // The picker has a single component, and its row numbers are indexes into m_strings;
    // pickerDidSelectRow and applyQueryReply both rely on that match.
    m_picker->setComponents({m_strings});
    m_picker->setDidSelectHandler([self](int row, int) { if (self) self->pickerDidSelectRow(row); });
    m_picker->show();

    // A value set beforehand is kept. With no options at all m_select stays empty, and save then
    // returns without sending.
    if (m_select.isEmpty() && !m_strings.isEmpty()) m_select = m_strings.first();
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
    if (!m_strings.isEmpty()) m_picker->selectRow(0, 0);

    profile::service::queryUserHealth(scene, m_memberId, [self](const QJsonValue& data) { if (self) self->applyQueryReply(data); }, {});
}

// Accepts two reply shapes. Below scene 3 the value is a bare string, and another JSON type counts
// as no value. From scene 3 on the reply is an object with the record id that save sends back;
// scenes 3 to 5 also read their value from it, under the scene's field key.
void UserHealthSinleHistoryAddViewController::applyQueryReply(const QJsonValue& data) {
    m_loaded = true;
    const int scene = int(m_scence);
    if (scene < 3) {
        m_select = data.isString() ? data.toString() : QString();
    } else {
        const QJsonObject o = data.toObject();
        model::stringFromJson(o.value(QStringLiteral("id")), m_modifyId);
        if (scene <= 5) m_select = o.value(profile::sceneFieldKey(scene)).toString();
    }
    // Taken before the fallback below: after an empty reply the row reads as empty, while m_select
    // still receives the first option as its value.
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
    if (!m_select.isEmpty()) {
        const qsizetype i = m_strings.indexOf(m_select);
        // A stored value that is not among the options gives -1; the row shows it, but the picker
        // is left where it was.
        if (i >= 0) m_picker->selectRow(int(i), 0, true);
    } else if (!m_strings.isEmpty()) {
        m_select = m_strings.first();
    }
}

// Stacks the caption on a picker pinned to the bottom edge. With H = 667 the picker starts at 451
// and the caption at 411, its 40 of height ending where the picker begins.
void UserHealthSinleHistoryAddViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    m_row->setFrame(QRectF(0, 20, W, 50));
    platform::View::setFrame(m_picker, QRectF(0, H - 216, W, 216));
    m_caption->setFrame(QRectF(15, H - 216 - 40, W - 30, 40));
}

void UserHealthSinleHistoryAddViewController::pickerDidSelectRow(int row) {
    // Also covers an empty option list: a row outside m_strings must neither enable the button nor
    // index the list.
    if (row < 0 || row >= m_strings.size()) return;
    m_right->setBarButtonEnabled();
    m_select = m_strings.at(row);
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
}

// Sends the chosen value and leaves the screen only from the reply handler, so it stays open until
// that handler runs.
void UserHealthSinleHistoryAddViewController::save() {
    if (m_select.isEmpty()) return;
    const int scene = int(m_scence);
    // Scenes 1 and 2 have no record id.
    const QString recordId = scene >= 3 ? m_modifyId : QString();
    QPointer<UserHealthSinleHistoryAddViewController> self(this);
    profile::service::modifyUserHealth(scene, m_memberId, recordId, m_select,
                              [self](const QJsonValue&) { if (self) profile::popScreen(self); }, {});
}

// ---- list screen ----

UserHealthMultiHistoryViewController::UserHealthMultiHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void UserHealthMultiHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    profile::addBackButton(this);
    const QString title = profile::sceneTitle(int(m_scence));
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    QPointer<UserHealthMultiHistoryViewController> self(this);
    auto* edit = new KQTitleBarButtonItem([self] { if (self) self->addDiseaseButtonAction(); }, QStringLiteral("编辑"), Qt::white, this);
    edit->setObjectName(QStringLiteral("editItem"));
    navigationItem()->setRightBarButtonItem(edit);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("tagScroll"));
    platform::View::setBackgroundColor(m_scroll, Qt::white);
    m_scroll->show();
}

// Queries again each time the screen is about to appear, so after a return from the editor the
// tags follow the server's list and not the first load.
void UserHealthMultiHistoryViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    refreshHeader();
}

// Tag positions and line breaks are worked out from the view's width, so a new size means placing
// them all again.
void UserHealthMultiHistoryViewController::viewDidLayoutSubviews() {
    platform::View::setFrame(m_scroll, QRectF(0, 0, view()->width(), view()->height()));
    reloadScrollView();
}

void UserHealthMultiHistoryViewController::refreshHeader() {
    QPointer<UserHealthMultiHistoryViewController> self(this);
    const int scene = int(m_scence);
    profile::service::queryUserHealth(scene, m_memberId, [self, scene](const QJsonValue& data) {
        if (!self) return;
        const QJsonObject o = data.toObject();
        // Cleared first so that a reply without an id cannot leave the id of an earlier one
        // behind.
        self->m_modifyId.clear();
        model::stringFromJson(o.value(QStringLiteral("id")), self->m_modifyId);
        // The list is emptied and refilled in place, not swapped for a new one, because
        // addDiseaseButtonAction hands this same object to the editor.
        self->m_entries->clear();
        const QString text = o.value(profile::sceneFieldKey(scene)).toString();
        if (!text.isEmpty()) self->m_entries->append(profile::splitHistory(text));
        self->m_loaded = true;
        self->reloadScrollView();
    }, {});
}

QList<platform::Button*> UserHealthMultiHistoryViewController::tagButtons() const {
    QList<platform::Button*> out;
    for (const auto& b : m_tags) if (b) out << b.data();
    return out;
}

// Rebuilds the tags and flows them left to right. With W = 375, maxW is 345 and the right limit is
// 360: tags 100 wide land at x = 15, 125 and 235, and a fourth would end at 445, so it wraps to x
// = 15. If the first line was 32 high, y moves from 15 to 57.
void UserHealthMultiHistoryViewController::reloadScrollView() {
    if (!m_scroll) return;
    // deleteLater waits for the event loop, so a button whose handler is still running is not
    // destroyed under it.
    for (const auto& b : m_tags) if (b) b->deleteLater();
    m_tags.clear();
    const double W = view()->width() > 0 ? view()->width() : kqtheme::screenWidth();
    const double maxW = W - 30;
    double x = 15, y = 15, lineH = 0;
    QPointer<UserHealthMultiHistoryViewController> self(this);
    for (const QString& entry : *m_entries) {
        auto* b = new platform::Button(m_scroll->contentView());
        b->setObjectName(QStringLiteral("tag:") + entry);
        b->setBackgroundColor(Qt::white);
        b->setBorderWidth(1);
        b->setBorderColor(QColor(204, 204, 204));
        b->setCornerRadius(4);
        // The title runs over as many lines as it needs inside the tag (a long word breaks anywhere),
        // never past its edges.
        auto* title = new platform::Label(b);
        title->setObjectName(QStringLiteral("tagTitle"));
        title->setText(entry);
        title->setFont(ThemeFont::fontWithSize(17));
        title->setTextColor(QColor(102, 102, 102));
        title->setTextAlignment(Qt::AlignHCenter);
        title->setNumberOfLines(0);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Measured 20 narrower than the widest tag because the title is inset by 10 on each side;
        // the 12 added to the height is 6 above and 6 below. The huge height leaves the number of
        // lines open.
        const QSizeF s = title->sizeThatFits(QSizeF(maxW - 20, 1e6));
        const double w = qMin(maxW, s.width() + 20), h = s.height() + 12;
        // A tag is at most maxW wide, so one that starts at x = 15 always fits and never wraps a
        // second time.
        if (x + w > 15 + maxW) {
            x = 15;
            y += lineH + 10;
            lineH = 0;
        }
        b->setFrame(QRectF(x, y, w, h));
        title->setFrame(QRectF(10, 6, w - 20, h - 12));
        title->show();
        x += w + 10;
        lineH = qMax(lineH, h);
        b->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* tapped) {
            // One tag is highlighted at a time: the previous one goes back to grey, and tapping
            // the highlighted one again changes nothing.
            if (!self || self->m_selectedTag == tapped) return;
            if (self->m_selectedTag) self->m_selectedTag->setBorderColor(QColor(204, 204, 204));
            tapped->setBorderColor(QColor(40, 164, 224));
            self->m_selectedTag = tapped;
        });
        b->show();
        m_tags << b;
    }
    const double H = view()->height() > 0 ? view()->height() : 667;
    const double fitted = y + lineH + 15;
    // Content is at least H - 63 high. With H = 667 and no tags, fitted is 15 + 0 + 15 = 30, below
    // 603, so the height becomes 604; from 603 upwards fitted is used as it is.
    m_scroll->setContentSize(QSizeF(W, fitted < H - 64 ? H - 63 : fitted));
}

// Fills in the editor before pushing it, since its viewDidLoad reads the scene and the entries.
// Edits made there change the list behind these tags at once, before anything is saved.
void UserHealthMultiHistoryViewController::addDiseaseButtonAction() {
    auto* editor = new UserHealthMultiHistoryAddViewController;
    editor->setModifyId(m_modifyId);
    editor->setDataArray(m_entries);
    editor->setScence(m_scence);
    // The editor saves for the same person the list was read for.
    editor->setMemberId(m_memberId);
    route::push(this, editor);
}

// ---- entry cell ----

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
    // The cell removes nothing itself; it reports the index path from its last setEntry and leaves
    // the list to the delegate.
    m_delete->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) {
        if (m_delegate) m_delegate->deleteDiseaseWithIndexPath(m_ip, this);
    });
    m_delete->show();
}

// Binds new and reused cells alike. Layout is run directly because a different text can change the
// card's height while the cell's own size stays the same.
void DiseaseHistoryAddTableviewCell::setEntry(const QString& text, platform::IndexPath ip) {
    m_title->setText(text);
    m_ip = ip;
    setObjectName(QStringLiteral("entry:") + text);
    layoutSubviews();
}

// Must measure with the same width and font as layoutSubviews. A text 50 high gives a row of 70,
// which is a card of 60 with 5 above and below; up to 30 the card is 40 and the row 50.
double DiseaseHistoryAddTableviewCell::heightForText(const QString& text) {
    const double h = KQUtils::sizeForText(text, kqtheme::screenWidth() - 80, ThemeFont::fontWithSize(14)).height();
    return h > 30 ? h + 20 : 50;
}

void DiseaseHistoryAddTableviewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    const double h = KQUtils::sizeForText(m_title->text(), W - 80, ThemeFont::fontWithSize(14)).height();
    const double cardH = h > 30 ? h + 10 : 40;
    platform::View::setFrame(m_card, QRectF(15, 5, W - 30, cardH));
    m_title->setFrame(QRectF(10, 5, W - 80, qMax(h, 30.0)));
    // Centres the button, 30 high, in the card: for a text 50 high the card is 60 and the button
    // starts at 60 / 2 - 15 = 15; in the 40 high card it starts at 5.
    m_delete->setFrame(QRectF(W - 30 - 30, h > 30 ? (h + 10) / 2 - 15 : 5, 30, 30));
}

// ---- list editor ----

UserHealthMultiHistoryAddViewController::UserHealthMultiHistoryAddViewController(QObject* parent) : platform::ViewController(parent) {}

void UserHealthMultiHistoryAddViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    profile::addBackButton(this);
    const QString title = profile::sceneTitle(int(m_scence));
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->save(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setObjectName(QStringLiteral("doneItem"));
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);

    // Made once and returned for section 0 on each reload, so the field and its half-typed text
    // outlive the reloads from entriesChanged. Its identifier differs from kReuseIdentifier, which
    // keeps it apart from the entry cells.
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
    platform::View::setFrame(m_field, QRectF(15, 0, W - 75, 44));
    add->setFrame(QRectF(W - 55, 7, 50, 30));

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("historyEditorTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    m_selectString = profile::joinHistory(*m_entries);
}

void UserHealthMultiHistoryAddViewController::viewDidLayoutSubviews() {
    m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

int UserHealthMultiHistoryAddViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return section == 0 ? 1 : int(m_entries->size());
}

platform::TableViewCell* UserHealthMultiHistoryAddViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == 0) return m_fieldCell;
    // The cast relies on kReuseIdentifier being used for this cell class alone.
    auto* cell = static_cast<DiseaseHistoryAddTableviewCell*>(table.dequeueReusableCell(DiseaseHistoryAddTableviewCell::kReuseIdentifier));
    if (!cell) cell = new DiseaseHistoryAddTableviewCell;
    cell->setDelegate(this);
    cell->setEntry(m_entries->value(ip.row), ip);
    return cell;
}

double UserHealthMultiHistoryAddViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.section == 0 ? 44 : DiseaseHistoryAddTableviewCell::heightForText(m_entries->value(ip.row));
}

// The first section's footer holds the shortcut to the checklist, its title chosen by scene: 7 for
// operations, 6 for illnesses, otherwise allergies. Another section gets a bare widget.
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

// Must follow each change to m_entries. save sends m_selectString, not the list, so a change
// without this call would not be sent, and the rows would keep outdated index paths.
void UserHealthMultiHistoryAddViewController::entriesChanged() {
    m_selectString = profile::joinHistory(*m_entries);
    if (m_table) m_table->reloadData();
}

bool UserHealthMultiHistoryAddViewController::textFieldShouldReturn(platform::TextField&) {
    addButtonAction();
    return true;
}

// Serves both the add button and the keyboard's return key. An empty field returns before the done
// button is enabled, so it does not count as a change.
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
    // The checklist type is the scene less 5: scene 6 asks for type 1, scene 7 for type 2.
    auto* picker = new CommonDiseaseViewController(int(m_scence) - 5, [self](const QStringList& names) {
        if (self) self->addPickedNames(names);
    });
    picker->setSelectedArray(*m_entries);
    auto* nav = new platform::NavigationController(picker);
    presentViewController(nav, true);
}

void UserHealthMultiHistoryAddViewController::deleteDiseaseWithIndexPath(platform::IndexPath ip, DiseaseHistoryAddTableviewCell*) {
    // The path was stored in a cell earlier, so it is checked against the list as it is now;
    // removeAt needs a valid index.
    if (ip.row < 0 || ip.row >= m_entries->size()) return;
    m_entries->removeAt(ip.row);
    m_right->setBarButtonEnabled();
    entriesChanged();
}

// Sends the whole joined list, not just what changed, under the record id handed over by the list
// screen.
void UserHealthMultiHistoryAddViewController::save() {
    QPointer<UserHealthMultiHistoryAddViewController> self(this);
    profile::service::modifyUserHealth(int(m_scence), m_memberId, m_modifyId, m_selectString,
                              [self](const QJsonValue&) { if (self) profile::popScreen(self); }, {});
}

// ---- common item picker ----

CommonDiseaseViewController::CommonDiseaseViewController(int type, CompletionBlock block, QObject* parent)
    : platform::ViewController(parent), m_type(type), m_block(std::move(block)) {
    m_items = profile::commonItems(type);
    // m_marked runs parallel to m_items, one flag per row; toggle and compeletBtn use the same
    // index for both.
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
    // Text, check image and object name are set on each call because a reused cell still carries
    // those of another row.
    cell->textLabel()->setText(m_items.value(ip.row));
    if (auto* check = qobject_cast<platform::ImageView*>(cell->accessoryView()))
        check->setImageNamed(isMarked(ip.row) ? QStringLiteral("checkBoxSel") : QStringLiteral("checkBox"));
    cell->setObjectName(QStringLiteral("item:") + m_items.value(ip.row));
    return cell;
}

void CommonDiseaseViewController::toggle(int row) {
    if (row < 0 || row >= m_marked.size()) return;
    m_marked[row] = !m_marked[row];
    if (m_table) m_table->reloadData();
}

// The flag in m_marked holds the choice, so the table's own selection is dropped straight away.
void CommonDiseaseViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    toggle(ip.row);
    table.deselectRow(ip, true);
}

// Delivers the marked names in list order, not in the order they were tapped: with rows 2 and 0
// marked, item 0 comes first. Leaving by the back button skips this, so the callback gets nothing.
void CommonDiseaseViewController::compeletBtn() {
    if (m_block) {
        QStringList names;
        for (int i = 0; i < m_items.size(); ++i) if (m_marked.value(i)) names << m_items.at(i);
        // The callback is moved out and cleared before it runs, so a second tap while the screen
        // is closing cannot deliver the names again.
        CompletionBlock block = std::move(m_block);
        m_block = {};
        block(names);
    }
    backAction();
}

void CommonDiseaseViewController::backAction() {
    // When the picker sits in a navigation controller, that controller is what was presented, so
    // its presenter has to do the dismissing. Without a presenter nothing happens.
    platform::ViewController* host = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    if (host->presentingViewController()) host->presentingViewController()->dismissViewControllerAnimated(true);
}
