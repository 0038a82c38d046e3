/*
 * Builds a plain table that fills the screen, with a pull-to-refresh header above it. The table
 * asks this object for its sections and cells, and the section count follows tableArray, so a
 * change to that list shows after a reload. refreshHeader ends the pull and reloads.
 */
#include "plan/RecoveryAppraisalListViewController.h"

#include "plan/PlanRows.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "core/route/HealthdataRoutes.h"
#include "plan/HealthPlanDetailViewController.h"
#include "core/route/PlanRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"
#include <QAbstractButton>
#include <QPointer>
#include <QVariant>
#include <cmath>

RecoveryAppraisalListViewController::RecoveryAppraisalListViewController(QObject* parent) : platform::ViewController(parent) {}

void RecoveryAppraisalListViewController::viewDidLoad() {
    setTitle(QStringLiteral("评估报表"));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // The header keeps this function, so it holds a guarded pointer and does nothing once the
    // screen is gone.
    QPointer<RecoveryAppraisalListViewController> self(this);
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });
}

void RecoveryAppraisalListViewController::viewDidLayoutSubviews() {
    // The table exists only after viewDidLoad; the check covers a layout pass that comes earlier.
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

void RecoveryAppraisalListViewController::refreshHeader() {
    // Nothing fills the list yet: a pull only ends.
    if (m_header) m_header->endRefreshing();
    // Reloading also picks up changes made to tableArray since the last pull.
    if (m_table) m_table->reloadData();
}

platform::TableViewCell* RecoveryAppraisalListViewController::cellForRow(platform::TableView& t, platform::IndexPath) {
    // The cast gives null both when no cell waits for reuse and when the waiting one is of another
    // class; either way a new cell is made.
    auto* cell = qobject_cast<RecoveryAppraisalListTableViewCell*>(t.dequeueReusableCell(QStringLiteral("cellIdentifier")));
    return cell ? cell : new RecoveryAppraisalListTableViewCell();
}
