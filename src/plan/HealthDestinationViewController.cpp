/*
 * Loads the plan's two goal lists, shows each as a cell of chips and sends the chosen codes back.
 * queryData stores the reply in m_model, setupInterface builds m_cells from it, and saveBody
 * matches chips to options by position. Model and cells must therefore be replaced together, with
 * breathing in cell 0 and sport in cell 1. Replies may arrive after the screen is gone, so the
 * callbacks hold it through a QPointer.
 */
#include "plan/HealthDestinationViewController.h"

#include "plan/PlanStore.h"
#include "ui/lists/HealthDestinationCell.h"

#include "core/endpoints/KQWebHost.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

HealthDestinationViewController::HealthDestinationViewController(QObject* parent) : platform::ViewController(parent) {}

void HealthDestinationViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("修改每日健康目标"));
    QPointer<HealthDestinationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->doneAction(nullptr); }, view());
    m_bottom->show();
    // Comes last because queryData returns without a request while m_table is null.
    queryData();
}

void HealthDestinationViewController::viewDidLayoutSubviews() {
    const double bar = HealthBottomButtonView::viewHeight();
    // The table ends where the bottom bar starts, so the last row is not hidden behind it.
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height() - bar));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, view()->height() - bar, view()->width(), bar));
}

// Loads again for the session just opened. Before the view is loaded, or without a form id,
// queryData makes this a no-op.
void HealthDestinationViewController::loginSuccess() { queryData(); }

void HealthDestinationViewController::queryData() {
    if (m_formId.isEmpty() || !m_table) return;
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<HealthDestinationViewController> self(this);
    plan::service::queryTarget(m_formId,
        [self](const HealthDestinationModel& m) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->m_model = m;
            self->setupInterface();
        },
        [self](bool unreadable) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // An unreadable reply brings up no message here. After either failure m_model and the
            // cells stay as they were.
            if (!unreadable) KQUtils::showHudError(QStringLiteral("加载健康目标失败"));
        });
}

void HealthDestinationViewController::setupInterface() {
    // deleteLater frees the old cells only when control is back in the event loop, so the table
    // can still refer to them until reloadData runs below.
    for (HealthDestinationCell* c : m_cells) c->deleteLater();
    m_cells.clear();
    if (!m_model) { m_table->reloadData(); return; }
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    // Counts on across both lists, so the colours do not restart with the second goal: with a
    // palette of 5 and 4 breathing options, the first sport chip takes colour 4.
    int k = 0;
    auto build = [&](const QList<HealthDestinationOptionModel>& options, const QString& title) {
        QList<HealthFactorView*> chips;
        bool any = false;
        for (const HealthDestinationOptionModel& o : options) {
            auto* chip = new HealthFactorView;
            chip->setTitle(o.name);
            chip->setIsSelected(o.select);
            chip->setCanDisSelect(false);
            if (!palette.isEmpty()) chip->setRoundViewColor(palette.at(k % palette.size()));
            ++k;
            any = any || o.select;
            chips << chip;
        }
        // When the server marks no option, the first is preselected, and a save without any tap
        // then sends that option's code.
        if (!any && !chips.isEmpty()) chips.first()->setIsSelected(true);
        auto* cell = new HealthDestinationCell(title, QString(), chips, 3);
        cell->setCanMutableSelect(false);
        m_cells << cell;
    };
    build(m_model->breathTargetOptionList, QStringLiteral("呼吸训练"));
    build(m_model->sportTargetOptionList, QStringLiteral("运动时间"));
    m_table->reloadData();
}

// Null ids and codes are left out of the body altogether instead of being sent as empty values.
QJsonObject HealthDestinationViewController::saveBody() const {
    QJsonObject body;
    if (!m_formId.isNull()) body.insert(QStringLiteral("recoveryPlanStreamFormId"), m_formId);
    if (m_model && !m_model->healthTargetId.isNull()) body.insert(QStringLiteral("healthTargetId"), m_model->healthTargetId);
    // Takes the first selected chip and stops, so one code per goal is sent even if the server had
    // marked several options. The loop is bounded by both lists, since chip i stands for option i.
    auto chosen = [this, &body](int index, const QList<HealthDestinationOptionModel>& options, const char* key) {
        if (index >= m_cells.size()) return;
        const QList<HealthFactorView*>& chips = m_cells.at(index)->desList();
        for (int i = 0; i < chips.size() && i < options.size(); ++i) {
            if (!chips.at(i)->isSelected()) continue;
            if (!options.at(i).code.isNull()) body.insert(QString::fromLatin1(key), options.at(i).code);
            return;
        }
    };
    if (m_model) {
        chosen(0, m_model->breathTargetOptionList, "breathExerciseTarget");
        chosen(1, m_model->sportTargetOptionList, "sportTarget");
    }
    return body;
}

void HealthDestinationViewController::doneAction(platform::Button*) {
    // Ignores further taps while a save is running; both callbacks clear the flag, so a failed
    // save can be repeated.
    if (m_saving) return;
    m_saving = true;
    platform::ProgressHUD::show(QStringLiteral("修改健康目标"));
    QPointer<HealthDestinationViewController> self(this);
    plan::service::saveTarget(saveBody(),
        [self] {
            // The progress display does not belong to this screen, so it is dismissed before the
            // check that the screen still exists.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->m_saving = false;
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        },
        [self](bool) {
            // The choices stay on screen for another attempt.
            KQUtils::showHudError(QStringLiteral("修改健康目标"));
            if (self) self->m_saving = false;
        });
}

platform::TableViewCell* HealthDestinationViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // A row outside the built cells, as may be asked for before the first load, yields no cell,
    // and heightForRow answers 0 for it.
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row) : nullptr;
}

double HealthDestinationViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row)->height() : 0;
}
