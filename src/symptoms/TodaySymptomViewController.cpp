/*
 * Shows one day's symptom records as a table with a section per record, and lets the user add,
 * edit and delete them. Records come from the cache or from queryData into m_records; setupCells
 * then builds all cells ahead of time into m_sections, which the table's callbacks only look up.
 * Changes are not applied to m_records directly: a finished add, edit or delete runs queryData
 * again and the rows are rebuilt from the reply. An empty m_dailyId means today, the only case
 * that uses the cache.
 */
#include "symptoms/TodaySymptomViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/model/RecordNotifications.h"
#include "core/util/KQViewOwners.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/SymptomCache.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/SymptomRules.h"
#include "symptoms/SymptomTableViewCell.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/FormScaffold.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

TodaySymptomViewController::TodaySymptomViewController(QObject* parent) : platform::ViewController(parent) {}

void TodaySymptomViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The blocks can outlive the screen, so they hold a QPointer, which turns null when the screen
    // is deleted, and test it before use.
    QPointer<TodaySymptomViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        if (auto* nav = KQUtils::navigationControllerForView(self->view())) nav->popViewControllerAnimated(true);
    }, this, this));
    m_table = formscaffold::addTable(view(), QStringLiteral("todaySymptomTable"), this, this, 6);
    m_bottom = formscaffold::addBottomBar(HealthBottomButtonView::withImageAndTitle(QStringLiteral("添加症状"), [self] { if (self) self->addButtonAction(); }, view()), QStringLiteral("addSymptomBar"));
    // The cached rows go up first so that something is visible while the request runs. The cache
    // is read for today only, so a screen opened for another day's id must not use it.
    if (m_dailyId.isEmpty()) loadCachedData();
    queryData();
}

void TodaySymptomViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

void TodaySymptomViewController::loginSuccess() {
    // Reloads only once the property is true; an unset property reads as false.
    if (property("kqz_viewShown").toBool()) queryData();
}

void TodaySymptomViewController::showEmpty(bool empty) {
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无数据"), QStringLiteral("tableViewEmpty"));
}

void TodaySymptomViewController::loadCachedData() {
    const auto cached = symptomcache::dayRecords(KQUtils::currentUserId(), symptomcache::today());
    // Returns before setupCells, which would otherwise show the empty view while the server's
    // answer is still pending.
    if (cached.isEmpty()) return;
    m_records = cached;
    setupCells();
}

void TodaySymptomViewController::queryData() {
    // Numbers the queries so that only the newest may change the screen. If query 1 is still
    // running when an edit starts query 2, reply 1 finds 1 against 2 and is dropped, even if it
    // arrives last.
    const quint64 generation = ++m_generation;
    // Taken when the query starts, so the reply is cached under the user who asked, even if
    // another one has logged in since.
    const QString userId = KQUtils::currentUserId();
    const bool today = m_dailyId.isEmpty();
    QPointer<TodaySymptomViewController> self(this);
    symptoms::service::querySymptomList(m_formId, m_dailyId,
        [self, generation, userId, today](const std::optional<QList<SymptomRecordModel>>& records) {
            if (!self || generation != self->m_generation) return;
            // Only a list replaces what is shown and cached.
            if (!records) return;
            self->m_records = *records;
            if (today) symptomcache::replaceDayRecords(userId, self->m_records, symptomcache::today());
            self->setupCells();
        },
        [self, generation](const QJsonValue&) {
            // The error message comes before the checks, so it appears even for an outdated query
            // or a closed screen. The rows already shown stay; the empty view appears only if
            // there are none.
            KQUtils::showHudError(QStringLiteral("获取症状列表失败"));
            if (!self || generation != self->m_generation) return;
            if (self->m_records.isEmpty()) self->showEmpty(true);
        });
}

void TodaySymptomViewController::setupCells() {
    // Empties the table's reuse pool before new cells are built. This works for all rows because
    // normal, reason and edit cells share one identifier; a cell with another identifier would not
    // be found here. deleteLater puts the deletion off until control returns to the event loop.
    while (platform::TableViewCell* old = m_table->dequeueReusableCell(SymptomTableViewCell::kPreparedIdentifier))
        old->deleteLater();
    m_sections.clear();
    // Each record gets at least two rows, time and edit. One with symptoms and a reason but no
    // attack gets five: time, symptoms, reason title, reason text, edit.
    for (const SymptomRecordModel& r : m_records) {
        QList<QPointer<platform::TableViewCell>> cells;
        // Builds a row, appends it to the current section and returns it, so the caller can go on
        // with it, as the attack row does with showLevel. The order of the calls is the order on
        // screen.
        auto row = [&](const QString& title, const QString& image, const QString& value) {
            auto* cell = new SymptomTableViewCell();
            cell->setNameString(title);
            cell->headImageView()->setImage(kqtheme::imageNamed(image));
            cell->setValueString(value);
            KQUtils::addBottomLineForView(cell->contentView());
            static const QStringList subTitles{QStringLiteral("行动受限症状"), QStringLiteral("情绪化症状"),
                                               QStringLiteral("处置方式"), QStringLiteral("呼吸频率")};
            // Indentation is decided by the title text, so a changed title in the calls below must
            // be changed in this list too.
            if (subTitles.contains(title)) cell->setSubCell(true);
            cells << cell;
            return cell;
        };
        row(r.time, QStringLiteral("health_medicine_time"), QString());
        if (!r.symptom.isEmpty())
            row(QStringLiteral("症状"), QStringLiteral("health_incentive_symptom"), symptoms::shownSymptoms(r.symptom));
        // The attack's details follow its own row as indented sub-rows, and those without text are
        // left out.
        if (symptoms::isAttack(r)) {
            row(QStringLiteral("急性发作"), QStringLiteral("timeline"), QString())->showLevel(symptoms::badgeLevel(r.level));
            if (!r.activityLimitSym.isEmpty())
                row(QStringLiteral("行动受限症状"), QStringLiteral("health_acute_activity"), r.activityLimitSym);
            if (!r.emotionSym.isEmpty()) row(QStringLiteral("情绪化症状"), QStringLiteral("health_acute_emotion"), r.emotionSym);
            if (!r.breathRateSym.isEmpty()) row(QStringLiteral("呼吸频率"), QStringLiteral("health_acute_breath"), r.breathRateSym);
            if (!r.dispose.isEmpty()) row(QStringLiteral("处置方式"), QStringLiteral("health_incentive_measure"), r.dispose);
        }
        if (!r.reason.isEmpty()) {
            row(QStringLiteral("原因"), QStringLiteral("health_reason"), QString());
            platform::TableViewCell* cell = SymptomTableViewCell::reasonCell(r.reason, false);
            cells << cell;
        }
        cells << editCell(r);
        m_sections << cells;
    }
    // Must follow the filling of m_sections, since the table's callbacks read the row counts and
    // cells from there.
    m_table->reloadData();
    showEmpty(m_records.isEmpty());
}

// Builds the section's last row, with the edit and delete buttons placed from the right edge.
platform::TableViewCell* TodaySymptomViewController::editCell(const SymptomRecordModel& record) {
    const double W = kqtheme::screenWidth();
    auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, SymptomTableViewCell::kPreparedIdentifier);
    cell->setBackgroundColor(Qt::white);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    platform::View::setFrame(cell, QRectF(0, 0, W, 40));
    QPointer<TodaySymptomViewController> self(this);
    // The captures by reference are fine because this lambda is used only before editCell returns.
    // The action is copied into the button's block, which lives on.
    auto button = [&](const QString& title, double rightInset, std::function<void()> action) {
        auto* b = new BlockButton(cell->contentView());
        b->setObjectName(title == QStringLiteral("编辑") ? QStringLiteral("editSymptomButton") : QStringLiteral("deleteSymptomButton"));
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->setTitleFont(ThemeFont::ThemeFont12());
        b->setBackgroundColor(kqtheme::appGreen());
        KQUtils::applyCornerAndBorderToView(b, Qt::transparent, 2.0f);
        // With W 375, edit spans 248 to 293 and delete 314 to 359, leaving 21 between them.
        b->setFrame(QRectF(W - rightInset - 45, 10, 45, 20));
        b->setActionBlock([action](platform::Button*) { action(); });
    };
    // The record is captured by value, as m_records may be replaced while the button still exists.
    button(QStringLiteral("编辑"), 82, [self, record] { if (self) self->editAction(record); });
    button(QStringLiteral("删除"), 16, [self, record] { if (self) self->deleteAction(record); });
    return cell;
}

// Gives plain pointers to a section's cells, or an empty list for a section out of range. An entry
// is null if its cell has been deleted.
QList<platform::TableViewCell*> TodaySymptomViewController::sectionCells(int section) const {
    QList<platform::TableViewCell*> out;
    if (section < 0 || section >= m_sections.size()) return out;
    for (const auto& c : m_sections.at(section)) out << c.data();
    return out;
}

int TodaySymptomViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_sections.size()) return 0;
    return int(m_sections.at(section).size());
}

// Hands out the cell already built for this position; an index out of range gives null.
platform::TableViewCell* TodaySymptomViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    const auto& s = m_sections.at(ip.section);
    if (ip.row < 0 || ip.row >= s.size()) return nullptr;
    return s.at(ip.row).data();
}

// The height is the one set when the cell was built, so a reason cell keeps its measured height.
// No cell means height 0.
double TodaySymptomViewController::heightForRow(platform::TableView& t, platform::IndexPath ip) {
    platform::TableViewCell* c = cellForRow(t, ip);
    return c ? platform::View::frame(c).height() : 0;
}

// Makes a new, parentless spacer 6 high on each call.
QWidget* TodaySymptomViewController::viewForFooter(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 6));
    return v;
}

void TodaySymptomViewController::addButtonAction() {
    auto* add = new AddSymptomViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setAsthmaPlanDailyDataId(m_dailyId);
    add->setSelectDate(m_selectDate);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<TodaySymptomViewController> self(this);
    // When the add screen reports completion the list is fetched again, which also refreshes
    // today's cache.
    add->setCompletionBlock([self] { if (self) self->queryData(); });
    // Without a navigation controller nobody would take over the new screen, so it is deleted
    // here.
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void TodaySymptomViewController::editAction(const SymptomRecordModel& record) {
    auto* edit = new AddSymptomViewController();
    edit->setRecoveryPlanStreamFormId(m_formId);
    edit->setAsthmaPlanDailyDataId(m_dailyId);
    edit->setSelectDate(m_selectDate);
    // The symptom id is what sets this apart from adding: the form gets the id only, not the
    // record shown here.
    edit->setSymptomId(record.symptomId);
    edit->setBackGestureEnabled(false);
    QPointer<TodaySymptomViewController> self(this);
    edit->setCompletionBlock([self] { if (self) self->queryData(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(edit, true);
    else edit->deleteLater();
}

void TodaySymptomViewController::deleteAction(const SymptomRecordModel& record) {
    QPointer<TodaySymptomViewController> self(this);
    // Copied out because the alert's answer comes after this method has returned, when the
    // reference may no longer be valid.
    const QString symptomId = record.symptomId;
    platform::AlertController::showAlert(QStringLiteral("确定删除？"), QString(), QStringLiteral("取消"), {QStringLiteral("删除")},
        [self, symptomId](int index) {
            // Index 1 is the delete button; any other answer ends here without a request.
            if (!self || index != 1) return;
            platform::ProgressHUD::show(QStringLiteral("删除中"));
            symptoms::service::deleteSymptom(symptomId,
                [self]() {
                    KQUtils::showHudSuccess(QStringLiteral("删除成功"));
                    // Posted even if this screen has been closed in the meantime, because the
                    // record is gone on the server either way. Only the new query needs the
                    // screen.
                    notify::post(HomeNeedsRefresh{});
                    if (self) self->queryData();
                },
                [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除症状失败！请稍后重试")); });
        });
}
