/*
 * Shows a person's basic asthma history as four table sections and, for the user's own file, opens
 * an editor for each of them. refreshHeader loads the summary, sectionsFromSummary turns it into
 * the section list kept in tableArray, and the table methods read from that list. Sections 0 and 1
 * are plain name and value rows; sections 2 and 3 each show one cell that the controller keeps and
 * refills before the table reloads. A BasicHealthDataChanged notification runs the same load
 * again. The section order and titles are relied on in several methods, so they have to change
 * together.
 */
#include "profile/BasicHealthDataViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "profile/AsthmaAllergiesViewController.h"
#include "profile/AsthmaSmokeHistoryViewController.h"
#include "profile/AthsmaHistoryViewController.h"
#include "profile/AsthmaSeizureTypeViewController.h"
#include "profile/ProfileRules.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/BlockButton.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/ThemeFont.h"
#include "ui/theme/KQTheme.h"
#include "core/route/Routes.h"

#include <QJsonArray>

namespace {
const QColor kBasicGreen(38, 177, 125);
QVariantMap basicRow(const QString& name, const QVariant& value) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}
// Doubles go through the number formatter, and booleans become 1 or 0 where QVariant's own text
// would be true or false. An empty variant gives an empty string.
QString valueText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return model::describeNumber(v.toDouble());
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}
platform::Label* chipLabel(QWidget* parent, const QString& text) {
    auto* l = new platform::Label(parent);
    l->setText(text);
    l->setFont(ThemeFont::fontWithSize(12));
    l->setTextColor(Qt::white);
    l->setTextAlignment(Qt::AlignHCenter);
    l->setBackgroundColor(kBasicGreen);
    // Needed because Qt keeps a child hidden when it is added to a parent that is already visible,
    // as happens on every refresh.
    l->show();
    return l;
}
} // namespace

BasicHealthDataViewController::BasicHealthDataViewController(QObject* parent) : CommonTableViewController(true, false, parent) {
    // Laid out below the navigation bar, so a section header pinned at the top (with its edit
    // button) stays in view.
    setEdgesForExtendedLayout(RectEdgeNone);
}

BasicHealthDataViewController::~BasicHealthDataViewController() {
    // Removed first, so that no notification can reach the controller while it is being taken
    // down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The two cells belong to the table only while it shows them.
    for (const QPointer<platform::TableViewCell>& cell : {m_allergyCell, m_triggerTypeCell})
        if (cell && !cell->parent()) delete cell.data();
}

// An empty m_userId means the signed-in user. The result decides both which summary is requested
// and whether the section headers get an edit button.
bool BasicHealthDataViewController::isOwnFile() const {
    return m_userId.isEmpty() || m_userId == NimbUser::sharedInstance().userId();
}

void BasicHealthDataViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("基本病史"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    KQBackBarButton::addBackButton(this);
    tableView()->setObjectName(QStringLiteral("basicHealthTable"));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Both special cells are made once, without a parent, and kept for the life of the screen;
    // cellForRow hands out these same objects each time.
    m_allergyCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("allergyCell"));
    m_allergyCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_allergyCell->setObjectName(QStringLiteral("allergyCell"));
    m_triggerTypeCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("triggerTypeCell"));
    m_triggerTypeCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_triggerTypeCell->setObjectName(QStringLiteral("triggerTypeCell"));
    platform::View::setFrame(m_allergyCell, QRectF(0, 0, kqtheme::screenWidth(), 44));
    platform::View::setFrame(m_triggerTypeCell, QRectF(0, 0, kqtheme::screenWidth(), 44));
    QPointer<BasicHealthDataViewController> self(this);
    // Registered with this as the observer, which is what the destructor removes.
    notify::observe<BasicHealthDataChanged>(this, [self] { if (self) self->refreshHeader(); });

    // Runs after the two cells exist, because the answer fills them; the rebuild methods do
    // nothing without their cell.
    refreshHeader();
}

// The position of each section matters: refreshHeader, numberOfRowsInSection, cellForRow and
// heightForRow address them by index. The type of list differs as well: maps of name and value in
// sections 0 and 1, plain strings in section 2 and a single string in section 3.
QVariantList BasicHealthDataViewController::sectionsFromSummary(const AsthmaBasicDocRecord& d) {
    QVariantList history{basicRow(QStringLiteral("初次发作时间"), d.firstInsultusTime),
                         basicRow(QStringLiteral("首次诊断日期"), d.firstDiagnoseTime),
                         basicRow(QStringLiteral("近一年发作次数"), d.lastYearInsultusCount),
                         basicRow(QStringLiteral("最后一次发作时间"), d.lastInsultusTime),
                         basicRow(QStringLiteral("住院治疗次数"), d.hospitalizationCount),
                         basicRow(QStringLiteral("症状较多的季节"), d.moreSymptomSeasons)};
    const bool smokes = d.hasSmokingHistory, quit = d.hasQuitSmokingHistory;
    const QString none = QStringLiteral("无");
    // The years since quitting need both flags. A smoker of 10 years at 5 a day who has not quit
    // gets 10, 5 and 无; without a smoking history all three rows read 无, whatever numbers the
    // record holds.
    QVariantList smoking{basicRow(QStringLiteral("吸烟年数"), smokes ? d.smokingYears : QVariant(none)),
                         basicRow(QStringLiteral("每日吸烟数"), smokes ? d.cigarettesCountPerDay : QVariant(none)),
                         basicRow(QStringLiteral("戒烟年数"), smokes && quit ? d.quitSmokingYears : QVariant(none))};
    QVariantList allergies;
    for (const QString& name : d.allergyNames) allergies << name;
    return {QVariantMap{{QStringLiteral("section"), QStringLiteral("哮喘史")}, {QStringLiteral("list"), history}},
            QVariantMap{{QStringLiteral("section"), QStringLiteral("吸烟史")}, {QStringLiteral("list"), smoking}},
            QVariantMap{{QStringLiteral("section"), QStringLiteral("过敏史")}, {QStringLiteral("list"), allergies}},
            QVariantMap{{QStringLiteral("section"), QStringLiteral("诱发类型")},
                        {QStringLiteral("list"), profile::triggerTypeText(d.asthmaType)}}};
}

// Serves the first load and every later refresh. Both outcomes hide the indicator and end the
// refresh control, so neither is left running after a failure.
void BasicHealthDataViewController::refreshHeader() {
    ::navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<BasicHealthDataViewController> self(this);
    // Another person's summary is asked for by name; the server decides whether the caller may see it.
    profile::service::queryAsthmaBasicDoc(isOwnFile() ? QString() : m_userId,
        [self](const std::optional<AsthmaBasicDocRecord>& summary) {
            if (!self) return;
            ::navigationItem::hideIndicatorView(self->navigationItem());
            self->endRefreshing();
            // A successful answer without a summary leaves the sections already on screen as they
            // are, and so does a failed request.
            if (!summary) return;
            self->setTableArray(sectionsFromSummary(*summary));
            const QVariantList sections = self->tableArray();
            // The cells are rebuilt before reloadData because heightForRow returns the height that
            // rebuildAllergyCell has just set.
            self->rebuildAllergyCell(sections.value(2).toMap().value(QStringLiteral("list")).toList());
            self->rebuildTriggerTypeCell(sections.value(3).toMap().value(QStringLiteral("list")).toString());
            self->tableView()->reloadData();
        },
        [self](const QJsonValue&) {
            if (!self) return;
            ::navigationItem::hideIndicatorView(self->navigationItem());
            self->endRefreshing();
        });
}

// Lays the names out as chips from left to right, breaking into lines of 44 points, and sizes the
// cell to fit. With no names the cell keeps the height of one line.
void BasicHealthDataViewController::rebuildAllergyCell(const QVariantList& names) {
    if (!m_allergyCell) return;
    // deleteLater only marks the old chips for removal once control returns to the event loop. The
    // list is taken before the new chips are made, so those are not caught by it.
    for (QWidget* w : m_allergyCell->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    const double W = kqtheme::screenWidth();
    double x = 15, y = 0;
    for (const QVariant& n : names) {
        const QString text = n.toString();
        const double w = KQUtils::sizeForText(text, 10000, ThemeFont::fontWithSize(12)).width();
        // A chip is its text width plus 20, and 15 points must stay free on its right. On a screen
        // 375 wide with texts of 60, chips start at 15, 102, 189 and 276, the last passing as 371
        // < 375; a fifth at 363 would need 458, so it goes to the next line.
        if (!(x + 15 + w + 20 < W)) {
            y += 44;
            x = 15;
        }
        auto* l = chipLabel(m_allergyCell->contentView(), text);
        l->setFrame(QRectF(x, y + 10, w + 20, 24));
        x += w + 20 + 7;
    }
    // y is the top of the last line, so two lines give 44 + 44 = 88.
    platform::View::setFrame(m_allergyCell, QRectF(0, 0, W, y + 44));
}

// The cell always holds a single chip, so its height stays at the 44 set in viewDidLoad.
void BasicHealthDataViewController::rebuildTriggerTypeCell(const QString& text) {
    if (!m_triggerTypeCell) return;
    for (QWidget* w : m_triggerTypeCell->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    auto* l = chipLabel(m_triggerTypeCell->contentView(), text);
    l->setObjectName(QStringLiteral("triggerTypeLabel"));
    // An empty text gets width 0 instead of the padding of 20, so no bare green chip is shown.
    const double w = text.isEmpty() ? 0 : KQUtils::sizeForText(text, 10000, ThemeFont::fontWithSize(12)).width() + 20;
    l->setFrame(QRectF(15, 10, w, 24));
}

QWidget* BasicHealthDataViewController::allergyCellContent() const { return m_allergyCell ? m_allergyCell->contentView() : nullptr; }
QWidget* BasicHealthDataViewController::triggerTypeCellContent() const {
    return m_triggerTypeCell ? m_triggerTypeCell->contentView() : nullptr;
}

int BasicHealthDataViewController::numberOfSections(platform::TableView&) { return int(tableArray().size()); }

// Sections 2 and 3 always have one row, because their whole content sits inside one cell. Section
// 2 therefore shows an empty row when there are no allergies.
int BasicHealthDataViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return section < 2 ? int(tableArray().value(section).toMap().value(QStringLiteral("list")).toList().size()) : 1;
}

platform::TableViewCell* BasicHealthDataViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // These two bypass the reuse queue, since their content is set by the rebuild methods and not
    // here.
    if (ip.section == 2) return m_allergyCell;
    if (ip.section == 3) return m_triggerTypeCell;
    auto* cell = table.dequeueReusableCell(QStringLiteral("cellIdentifier"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("cellIdentifier"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::fontWithSize(15));
        cell->textLabel()->setTextColor(QColor(74, 74, 74));
        cell->detailTextLabel()->setFont(ThemeFont::fontWithSize(15));
        cell->detailTextLabel()->setTextColor(QColor(114, 114, 114));
    }
    // QVariantList::value and QVariantMap::value return an empty result for a missing index or
    // key, so a row outside the data gives blank text and no failed access.
    const QVariantMap row = tableArray().value(ip.section).toMap().value(QStringLiteral("list")).toList().value(ip.row).toMap();
    // Both texts are set on every call because a reused cell still carries those of its previous
    // row.
    cell->textLabel()->setText(row.value(QStringLiteral("name")).toString());
    cell->detailTextLabel()->setText(valueText(row.value(QStringLiteral("value"))));
    return cell;
}

double BasicHealthDataViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // The allergy row is the only one that grows, by 44 for each further line of chips.
    if (ip.section == 2 && m_allergyCell) return m_allergyCell->height();
    return 44;
}

// The 44 points are a gap of 5 in the background colour and a white band of 39, which holds the
// green mark, the title and the edit button.
QWidget* BasicHealthDataViewController::viewForHeader(platform::TableView&, int section) {
    const double W = kqtheme::screenWidth();
    const QString title = tableArray().value(section).toMap().value(QStringLiteral("section")).toString();
    auto* header = new QWidget;
    platform::View::setBackgroundColor(header, QColor(232, 236, 236));
    platform::View::setFrame(header, QRectF(0, 0, W, 44));
    auto* band = new QWidget(header);
    platform::View::setBackgroundColor(band, Qt::white);
    platform::View::setFrame(band, QRectF(0, 5, W, 39));
    auto* mark = new QWidget(band);
    platform::View::setBackgroundColor(mark, kBasicGreen);
    platform::View::setFrame(mark, QRectF(0, 5, 5, 29));
    auto* label = new platform::Label(band);
    label->setFont(ThemeFont::fontWithSize(15));
    label->setTextColor(QColor(74, 74, 74));
    label->setText(title);
    // Ends at W - 135, which leaves 15 points before the edit button at W - 120.
    label->setFrame(QRectF(15, 0, W - 150, 39));
    // Another person's file is shown without edit buttons, so editSection cannot be reached from
    // its headers.
    if (isOwnFile()) {
        auto* edit = new BlockButton(band);
        edit->setObjectName(QStringLiteral("edit:") + title);
        edit->setImage(kqtheme::imageNamed(QStringLiteral("pef_edit")));
        edit->setFrame(QRectF(W - 120, 0, 120, 39));
        QPointer<BasicHealthDataViewController> self(this);
        // The title is captured by value and is what editSection uses to find the editor.
        edit->setActionBlock([self, title](platform::Button*) { if (self) self->editSection(title); });
    }
    return header;
}

namespace {
// One part of the file opened for editing from here: it saves, refreshes the file and pops.
template <class Editor>
Editor* editor() {
    auto* e = new Editor;
    // Set before the screen is pushed, because AthsmaHistoryViewController reads the flag in
    // viewDidLoad to choose its title and back button. Any type used as Editor needs this setter
    // and a constructor without arguments.
    e->setFromBasicHealthData(true);
    return e;
}
} // namespace

void BasicHealthDataViewController::editSection(const QString& title) {
    // The titles are Chinese: compared as UTF-16 text (a Latin-1 view of their UTF-8 bytes never matches).
    if (!navigationController()) return;
    // The texts must equal the section titles in sectionsFromSummary. A title that matches none of
    // them opens nothing.
    if (title == QStringLiteral("哮喘史")) route::push(this, editor<AthsmaHistoryViewController>());
    else if (title == QStringLiteral("吸烟史")) route::push(this, editor<AsthmaSmokeHistoryViewController>());
    else if (title == QStringLiteral("过敏史")) route::push(this, editor<AsthmaAllergiesViewController>());
    else if (title == QStringLiteral("诱发类型")) route::push(this, editor<AsthmaSeizureTypeViewController>());
}
