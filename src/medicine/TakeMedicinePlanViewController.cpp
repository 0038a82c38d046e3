/*
 * Shows a health plan's medicines as prebuilt table cells and sends the user's changes to the
 * server. Data goes one way: the cache or a server reply fills m_list, setupCells turns m_list
 * into m_sections, and the table methods read just m_sections. Anything that changes which plans
 * exist therefore has to end in setupCells, or the table keeps its old rows. Replies can arrive
 * after the screen is gone, so the callbacks hold a QPointer to it and test that before touching
 * members.
 */
#include "medicine/TakeMedicinePlanViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/session/KQUtilsUser.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineUi.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/FormScaffold.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

TakeMedicinePlanViewController::TakeMedicinePlanViewController(QObject* parent) : platform::ViewController(parent) {}

// Only the failure path is wrapped; the success block goes to the service as it came. The wrapper
// tests the block first, so a caller may pass an empty one and the user still gets the error
// message.
void TakeMedicinePlanViewController::queryDataWithRecordId(const QString& formId, medicine::service::RecordBlock<std::optional<QList<TakeMedicinePlanModel>>> success,
                                                           medicine::service::FailBlock failure) {
    medicine::service::queryPlanList(formId, std::move(success), [failure](const QJsonValue& reply) {
        if (failure) failure(reply);
        KQUtils::showHudError(QStringLiteral("获取用药设置失败"));
    });
}

void TakeMedicinePlanViewController::viewDidLoad() {
    setTitle(QStringLiteral("用药设置"));
    navigationItem()->setTitle(QStringLiteral("用药设置"));
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    KQBackBarButton::addBackButton(this, m_fromHome);
    m_table = formscaffold::addTable(view(), QStringLiteral("medicinePlanListTable"), this, this, 10);
    QPointer<TakeMedicinePlanViewController> self(this);
    m_bottom = formscaffold::addBottomBar(HealthBottomButtonView::withImageAndTitle(QStringLiteral("添加用药"), [self] { if (self) self->doneAction(); }, view()), QStringLiteral("addMedicineBar"));
    m_sections.clear();
    // A list handed over through setMedicinePlanModelList before loading is shown as it is,
    // without reading the cache or asking the server.
    if (!m_list.isEmpty()) {
        setupCells();
        return;
    }
    // The cached rows come first so that the screen has content while the request runs; the reply
    // then replaces them.
    loadCachedData();
    queryData();
}

void TakeMedicinePlanViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

// An empty cache builds nothing, so the empty view does not appear before the server has answered.
void TakeMedicinePlanViewController::loadCachedData() {
    m_list = medicinecache::plans(KQUtils::currentUserId());
    if (!m_list.isEmpty()) setupCells();
}

void TakeMedicinePlanViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    // Each query takes the next number, and a reply is used only while its number is still the
    // latest. If query 1 answers after query 2 has started, its list is dropped and the rows wait
    // for query 2.
    const quint64 generation = ++m_generation;
    // Taken before the request, so the reply is cached under the user who asked, even if another
    // user is current when it arrives.
    const QString userId = KQUtils::currentUserId();
    QPointer<TakeMedicinePlanViewController> self(this);
    queryDataWithRecordId(m_formId,
        [self, generation, userId](const std::optional<QList<TakeMedicinePlanModel>>& plans) {
            if (!self) return;
            // Hidden before the checks below, because a reply without a list must end the loading
            // state too.
            navigationItem::hideIndicatorView(self->navigationItem());
            // Only a list replaces the rows and the cache.
            if (!plans || generation != self->m_generation) return;
            self->m_list = *plans;
            medicinecache::replacePlans(userId, self->m_list);
            self->setupCells();
        },
        [self](const QJsonValue&) { if (self) navigationItem::hideIndicatorView(self->navigationItem()); });
}

// Rebuilds all sections from m_list. A plan with three doses gives five rows: name, three times,
// buttons. Two plans give three sections, since the reminder switch adds one of its own at the
// end.
void TakeMedicinePlanViewController::setupCells() {
    // The old cells are hidden before their pointers are dropped, since otherwise they could stay
    // visible behind the new rows. A pointer may already be null if its cell was destroyed.
    for (auto& section : m_sections)
        for (auto& c : section)
            if (c) c->hide();
    m_sections.clear();
    // The old switch belongs to a cell that is being discarded. Clearing the pointer keeps a late
    // reply of switchAction from changing it.
    m_switch = nullptr;
    const double W = kqtheme::screenWidth();
    QPointer<TakeMedicinePlanViewController> self(this);
    for (const TakeMedicinePlanModel& entry : m_list) {
        QList<QPointer<platform::TableViewCell>> section;
        auto* name = new HealthMedicineCell(false);
        name->headImageView()->setImage(kqtheme::imageNamed(QStringLiteral("health_medicine_name")));
        name->nameLabel()->setText(platform::cformat("%@(%@)", entry.medicineName, entry.medicineFrequency));
        section << name;
        for (const HealthMedicineModel& dose : entry.medicineList) {
            auto* row = new HealthMedicineCell(false);
            row->headImageView()->setImage(kqtheme::imageNamed(QStringLiteral("health_medicine_time")));
            row->nameLabel()->setText(dose.medicineTokenTime);
            row->valueLabel()->setText(platform::cformat("%@%@", dose.medicineNumString, dose.medicineUnit));
            section << row;
        }
        auto* buttons = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("planButtonsCellId"));
        platform::View::setFrame(buttons, QRectF(0, 0, W, 48));
        buttons->setBackgroundColor(Qt::white);
        buttons->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        KQUtils::addBottomLineForView(buttons->contentView());
        auto* del = new BlockButton(buttons->contentView());
        del->setObjectName(QStringLiteral("deletePlanButton"));
        del->setTitle(QStringLiteral("删除"));
        del->setTitleColor(medicineui::green());
        del->setTitleFont(ThemeFont::ThemeFont14());
        del->setBackgroundColor(Qt::white);
        KQUtils::applyCornerAndBorderToView(del, medicineui::green());
        // The two buttons are placed from the right edge and centred in the 48 high row. At a
        // width of 375, delete spans x 225 to 285 and edit 300 to 360, which leaves 15 between
        // them and 15 at the edge; y is 11.5.
        del->setFrame(QRectF(W - 90 - 60, (48 - 25) / 2.0, 60, 25));
        auto* edit = new BlockButton(buttons->contentView());
        edit->setObjectName(QStringLiteral("editPlanButton"));
        edit->setTitle(QStringLiteral("编辑"));
        edit->setTitleColor(Qt::white);
        edit->setTitleFont(ThemeFont::ThemeFont14());
        edit->setBackgroundColor(medicineui::green());
        KQUtils::applyCornerAndBorderToView(edit, Qt::transparent);
        edit->setFrame(QRectF(W - 15 - 60, (48 - 25) / 2.0, 60, 25));
        // The buttons keep a copy of the id, because m_list can be replaced long before a tap and
        // a reference to the entry would then dangle.
        const QString id = entry.medicineInfoId;
        // The request is sent from the dialog's confirm callback, so a tap alone deletes nothing.
        del->setActionBlock([self, id](platform::Button*) {
            medicineui::confirm(QStringLiteral("确定删除？"), QStringLiteral("取消"), QStringLiteral("删除"), [self, id] {
                if (self) self->deleteEntry(id);
            });
        });
        edit->setActionBlock([self, id](platform::Button*) { if (self) self->editEntry(id); });
        del->show();
        edit->show();
        section << buttons;
        m_sections << section;
    }
    // With no plans there is nothing to remind of, so the switch row is left out and the section
    // list stays empty.
    if (!m_list.isEmpty()) {
        auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("planNoticeCellId"));
        platform::View::setFrame(cell, QRectF(0, 0, W, 48));
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(QStringLiteral("是否开启用药提醒"));
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setTextColor(kqtheme::darkText());
        auto* sw = new platform::Switch(cell->contentView());
        sw->setObjectName(QStringLiteral("noticeSwitch"));
        sw->setOnTintColor(medicineui::green());
        sw->setFrame(QRectF(W - 70, 9, 55, 30));
        // The first entry speaks for the whole list; switchAction writes the same flag into each
        // entry after a change.
        sw->setOn(m_list.first().noticeFlag);
        // Attached after the initial setOn, so showing the stored state cannot start a request.
        sw->addTarget(platform::ControlEvent::ValueChanged, [self](platform::Switch* s) { if (self) self->switchAction(s->isOn()); });
        sw->show();
        m_switch = sw;
        m_sections << QList<QPointer<platform::TableViewCell>>{cell};
    }
    // The switch section exists only beside plans, so no sections means no plans.
    m_emptyShown = m_sections.isEmpty();
    UITableView::showEmptyView(m_table, m_emptyShown);
    m_table->reloadData();
}

// Sends the new state for the whole form id. The switch has already moved when this runs, so
// success updates only the data, and failure has to move it back.
void TakeMedicinePlanViewController::switchAction(bool on) {
    platform::ProgressHUD::show(QStringLiteral("正在修改用药提醒..."));
    QPointer<TakeMedicinePlanViewController> self(this);
    medicine::service::setPlanNotice(on, m_formId,
        [self, on]() {
            // Shown before the guard, so the user learns the result even after leaving the screen.
            KQUtils::showHudSuccess(QStringLiteral("修改成功！"));
            if (!self) return;
            // The entries and the cache now hold the server's state, so a rebuild shows it too.
            for (auto& e : self->m_list) e.noticeFlag = on;
            medicinecache::replacePlans(KQUtils::currentUserId(), self->m_list);
        },
        [self, on](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("用药提醒修改失败！"));
            // The server kept its state: the switch shows it again.
            if (self && self->m_switch) self->m_switch->setOn(!on);
        });
}

// Removes the plan locally only after the server has confirmed it, so a failed request leaves the
// rows and the cache as they were.
void TakeMedicinePlanViewController::deleteEntry(const QString& medicineInfoId) {
    QPointer<TakeMedicinePlanViewController> self(this);
    medicine::service::deletePlan(medicineInfoId,
        [self, medicineInfoId]() {
            if (!self) return;
            self->m_list.removeIf([&](const TakeMedicinePlanModel& m) { return m.medicineInfoId == medicineInfoId; });
            // The deleted plan leaves the cache as well, so it never comes back from there.
            medicinecache::replacePlans(KQUtils::currentUserId(), self->m_list);
            // A full rebuild also covers the last plan: its section and the switch row go, and the
            // empty view appears.
            self->setupCells();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除用药失败！请稍后重试")); });
}

// Opens the editor for an existing plan; the medicine id is what sets this apart from doneAction,
// which passes none. The back gesture is turned off here as well.
void TakeMedicinePlanViewController::editEntry(const QString& medicineInfoId) {
    auto* editor = new FirstAddMedicineViewController();
    editor->setRecoveryPlanStreamFormId(m_formId);
    editor->setMedicineId(medicineInfoId);
    editor->setBackGestureEnabled(false);
    editor->setTitle(QStringLiteral("编辑用药"));
    editor->navigationItem()->setTitle(QStringLiteral("编辑用药"));
    QPointer<TakeMedicinePlanViewController> self(this);
    // The editor's result is not merged into m_list; the whole list is queried again when it
    // reports completion.
    editor->setCompletionBlock([self] { if (self) self->queryData(); });
    // Without a navigation controller nothing takes over the editor, so it is released here.
    if (navigationController()) navigationController()->pushViewController(editor, true);
    else editor->deleteLater();
}

void TakeMedicinePlanViewController::doneAction() {
    auto* editor = new FirstAddMedicineViewController();
    editor->setRecoveryPlanStreamFormId(m_formId);
    editor->setTitle(QStringLiteral("添加用药"));
    editor->navigationItem()->setTitle(QStringLiteral("添加用药"));
    QPointer<TakeMedicinePlanViewController> self(this);
    editor->setCompletionBlock([self] { if (self) self->queryData(); });
    if (navigationController()) navigationController()->pushViewController(editor, true);
    else editor->deleteLater();
}

void TakeMedicinePlanViewController::loginSuccess() { queryData(); }

// Clears the rows on screen but leaves the cached plans alone.
void TakeMedicinePlanViewController::logoutSuccess() {
    m_list.clear();
    setupCells();
}

// The bounds are tested because at() must not be given an index outside the list.
int TakeMedicinePlanViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).size()) : 0;
}

// Hands out the cells built by setupCells instead of dequeuing reusable ones, so a row keeps its
// cell until the next rebuild. The result is null for a bad index or a destroyed cell.
platform::TableViewCell* TakeMedicinePlanViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    const auto& s = m_sections.at(ip.section);
    return ip.row >= 0 && ip.row < s.size() ? s.at(ip.row).data() : nullptr;
}

// Creates a new parentless view per call, so the caller has to take it over. Its height of 10 has
// to agree with heightForHeader.
QWidget* TakeMedicinePlanViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 10));
    return v;
}
