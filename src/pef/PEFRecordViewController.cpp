/*
 * Lists the user's readings, with actions to add, change and delete them. On opening, rows given
 * beforehand are shown as they are; otherwise today's cached readings appear first and a server
 * query follows. A fresh list passes through the cache before setupCells builds one cell for each
 * reading, and the table then draws from m_cells, not from m_list. A generation number lets only
 * the latest query change the rows. Adding and changing lead back to a new query, while a delete
 * takes out its single row.
 */
#include "pef/PEFRecordViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/util/PEFRules.h"
#include "ui/lists/HealthMedicineCell.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFCache.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/FormScaffold.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

PEFRecordViewController::PEFRecordViewController(QObject* parent) : platform::ViewController(parent) {}

void PEFRecordViewController::queryDataWithRecordId(
    const QString& formId, pef::service::RecordBlock<std::optional<QList<HealthPEFModel>>> successBlock,
    pef::service::FailBlock faliureBlock) {
    // The optional is passed on as it came, so the caller can tell a reply without a list from an
    // empty list. Either block may be empty.
    pef::service::queryList(formId,
        [successBlock](const std::optional<QList<HealthPEFModel>>& readings) { if (successBlock) successBlock(readings); },
        [faliureBlock](const QJsonValue& reply) {
            KQUtils::showHudError(QStringLiteral("查询PEF列表失败"));
            if (faliureBlock) faliureBlock(reply);
        });
}

bool PEFRecordViewController::shouldChangeCharacters(const QString& replacement) {
    // An empty replacement is how a deletion arrives, so it passes without the number check.
    return replacement.isEmpty() || KQUtils::isPureInt(replacement);
}

QList<HealthMedicineCell*> PEFRecordViewController::cellArray() const {
    QList<HealthMedicineCell*> out;
    // Skips cells that have been destroyed, so the result can be shorter than m_cells and its
    // indexes need not match the table's rows.
    for (const auto& c : m_cells)
        if (c) out << c.data();
    return out;
}

void PEFRecordViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("峰流速仪记录"));
    QPointer<PEFRecordViewController> self(this);

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("pefRecordTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, kqtheme::screenWidth(), 10));
    m_table->setTableHeaderView(header);
    m_table->show();

    m_bottom = new HealthBottomButtonView(QStringLiteral("添加"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("addBar"));
    m_bottom->show();

    m_cells.clear();
    // A list set before the view loads is shown without asking the cache or the server.
    if (!m_list.isEmpty()) {
        setupCells();
    } else {
        loadCachedData();
        queryData();
    }
}

void PEFRecordViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    m_table->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void PEFRecordViewController::loginSuccess() { queryData(); }

void PEFRecordViewController::loadCachedData() {
    m_list = pefcache::readings(KQUtils::currentUserId(), pefcache::today());
    // With an empty cache nothing is drawn, so the empty view does not flash up before the server
    // has answered.
    if (!m_list.isEmpty()) setupCells();
}

void PEFRecordViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    m_loading = true;
    // Each query takes the next number. If query 2 starts while query 1 is running, the late
    // answer to 1 no longer matches m_generation and leaves the rows and the loading flag alone.
    const quint64 generation = ++m_generation;
    // Taken when the query starts, so the answer is cached for the user who asked even if the
    // session changes meanwhile.
    const QString userId = KQUtils::currentUserId();
    QPointer<PEFRecordViewController> self(this);
    queryDataWithRecordId(m_formId,
        [self, generation, userId](const std::optional<QList<HealthPEFModel>>& readings) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Only a list replaces the rows and the cache; anything else keeps both.
            if (!readings) {
                if (generation == self->m_generation) self->m_loading = false;
                return;
            }
            pefcache::replaceReadings(userId, *readings, pefcache::today(),
                [self, generation](QList<HealthPEFModel> list) {
                    // Checked again because the cache write runs in the background, and the screen
                    // may have closed or started a newer query by then.
                    if (!self || generation != self->m_generation) return;
                    self->m_list = std::move(list);
                    self->setupCells();
                    // Loading ends only when the rows are in place, not when the reply arrives.
                    self->m_loading = false;
                });
        },
        [self, generation](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (generation == self->m_generation) self->m_loading = false;
        });
}

// Rebuilds m_cells from m_list, then reloads the table. The order matters, because the table's
// callbacks count and fetch rows from m_cells.
void PEFRecordViewController::setupCells() {
    m_cells.clear();
    QPointer<PEFRecordViewController> self(this);
    for (const HealthPEFModel& reading : m_list) {
        // Rows are made here for the whole list; a row that left the table earlier is made over.
        auto* cell = qobject_cast<HealthMedicineCell*>(m_table->dequeueReusableCell(HealthMedicineCell::kReuseIdentifier));
        if (!cell) cell = new HealthMedicineCell(false);
        cell->headImageView()->setImage(kqtheme::imageNamed(QStringLiteral("health_pef_name")));
        cell->nameLabel()->setText(reading.date);
        cell->valueLabel()->setText(platform::cformat("%ldL/min", reading.estimatePEF));
        // A reused cell could still carry the action of its former row.
        cell->actionButton()->setActionBlock(nullptr);
        // Lets deleteAction check later that the cell still shows the same reading.
        cell->setProperty("pefId", reading.pefId);
        // The cell may be destroyed before a delete is answered, so the action holds a guarded
        // pointer.
        QPointer<HealthMedicineCell> row(cell);
        // Both actions keep a copy of the reading, as m_list can be replaced while they wait for a
        // tap.
        auto modify = platform::TableViewRowAction::make(platform::TableViewRowAction::Style::Normal, QStringLiteral("修改"),
            [self, reading](platform::IndexPath) { if (self) self->modifyAction(reading); });
        modify.backgroundColor = pef::green();
        auto remove = platform::TableViewRowAction::make(platform::TableViewRowAction::Style::Normal, QStringLiteral("删除"),
            [self, row, reading](platform::IndexPath) { if (self) self->deleteAction(row, reading); });
        remove.backgroundColor = QColor(97, 235, 212);
        cell->setRightButtons({modify, remove});
        m_cells << row;
    }
    showEmpty(m_cells.isEmpty());
    m_table->reloadData();
}

void PEFRecordViewController::showEmpty(bool empty) {
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty);
}

void PEFRecordViewController::modifyAction(const HealthPEFModel& reading) {
    auto* add = new AddPEFViewController();
    add->setPefModel(reading);
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setTitle(QStringLiteral("修改峰流速仪记录"));
    QPointer<PEFRecordViewController> self(this);
    // After a change the whole list is queried again; the row is not patched here.
    add->setCompletionBlock([self] { if (self) self->queryData(); });
    // Without a navigation controller the new screen cannot be shown, so it is disposed of.
    if (navigationController()) navigationController()->pushViewController(add, true);
    else add->deleteLater();
}

void PEFRecordViewController::deleteAction(HealthMedicineCell* cell, const HealthPEFModel& reading) {
    QPointer<PEFRecordViewController> self(this);
    QPointer<HealthMedicineCell> row(cell);
    // The row stays until the server confirms; a failed delete shows a message and leaves the list
    // as it was.
    pef::service::deletePef(reading.pefId, QStringLiteral("删除PEF数据"),
        [self, row, pefId = reading.pefId]() {
            if (!self || !row) return;
            // The position is looked up now, because other rows may have been deleted since the
            // tap.
            const qsizetype index = self->m_cells.indexOf(row);
            // The rows were rebuilt meanwhile and no longer show the reading in this row: nothing to take
            // away (the next list no longer holds it).
            if (index < 0 || row->property("pefId").toString() != pefId) return;
            // The cell leaves m_cells before the table is told, so that numberOfRowsInSection
            // already gives the new count during the update.
            self->m_cells.removeAt(index);
            self->m_table->beginUpdates();
            self->m_table->deleteRows({platform::IndexPath{0, int(index)}}, platform::TableViewRowAnimation::Left);
            self->m_table->endUpdates();
            // Deleting the last row does not go through setupCells, so the empty view has to be
            // switched on here.
            if (self->m_cells.isEmpty()) self->showEmpty(true);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除失败！请重试")); });
}

void PEFRecordViewController::doneAction() {
    auto* add = new AddPEFViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setHidesBottomBarWhenPushed(true);
    add->setTitle(QStringLiteral("添加峰流速仪记录"));
    QPointer<PEFRecordViewController> self(this);
    // A new reading appears through a fresh query, in the place the server's list gives it.
    add->setCompletionBlock([self] { if (self) self->queryData(); });
    if (navigationController()) navigationController()->pushViewController(add, true);
    else add->deleteLater();
}

int PEFRecordViewController::numberOfRowsInSection(platform::TableView&, int) { return int(m_cells.size()); }

platform::TableViewCell* PEFRecordViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size()) return nullptr;
    // Hands out the cell made in setupCells; the result is null if that cell has been destroyed.
    return m_cells.at(ip.row).data();
}

double PEFRecordViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // The standard height stands in for a row that is out of range or whose cell is gone.
    if (ip.row < 0 || ip.row >= m_cells.size() || !m_cells.at(ip.row)) return HealthMedicineCell::kHeight;
    return platform::View::frame(m_cells.at(ip.row)).height();
}

bool PEFRecordViewController::canEditRow(platform::TableView&, platform::IndexPath ip) {
    // A row can be swiped only while its cell exists and has buttons; editActionsForRow returns
    // those same buttons.
    return ip.row >= 0 && ip.row < m_cells.size() && m_cells.at(ip.row) && !m_cells.at(ip.row)->rightButtons().empty();
}

std::vector<platform::TableViewRowAction> PEFRecordViewController::editActionsForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size() || !m_cells.at(ip.row)) return {};
    return m_cells.at(ip.row)->rightButtons();
}

void PEFRecordViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    // Scrolling ends text entry by taking the focus from whichever widget in the view holds it.
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
}
