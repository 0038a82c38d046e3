/*
 * Turns the answers of an asthma control test, held as a JSON object, into a read-only list of
 * question and answer rows. viewDidLoad calls getActList, which builds a model and a ready-made
 * cell per answer; the table callbacks then just hand out those cells. The dictionary must
 * therefore be set before the view loads, or getActList called again and the table reloaded.
 */
#include "plan/ACTEvaluationViewController.h"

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

QString ACTEvaluationViewController::questionForKeyword(const QString& keyword) {
    static const QHash<QString, QString> questions{
        {QStringLiteral("dayActivity"), QStringLiteral("在过去4周内，在工作、学习或家中，有多少时侯哮喘妨碍您进行日常活动?")},
        {QStringLiteral("breathTrouble"), QStringLiteral("在过去4周内，您有多少次呼吸困难?")},
        {QStringLiteral("nightSleepness"), QStringLiteral("在过去4周内，因为哮喘症状(喘息、咳嗽、呼吸困难、胸闷或疼痛) ，您有多少次在夜间醒来或早上比平时早醒？")},
        {QStringLiteral("drugInfo"), QStringLiteral("过去四周内，您有多少次使用急救药物治疗（如万托林或信必可都保）？")},
        {QStringLiteral("asthmaCtrl"), QStringLiteral("您如何评估过去四周内您的的哮喘控制情况？")},
    };
    return questions.value(keyword);
}

ACTEvaluationViewController::ACTEvaluationViewController(QObject* parent) : platform::ViewController(parent) {}

void ACTEvaluationViewController::getActList() {
    m_list.clear();
    // Deletion waits for the event loop, so a cell still in use further up the call stack outlives
    // this call.
    for (auto* c : m_cells) c->deleteLater();
    m_cells.clear();
    for (auto it = m_dict.begin(); it != m_dict.end(); ++it) {
        // pointSum has no question of its own, so it gets no row. The rest come out in the
        // object's key order, asthmaCtrl before breathTrouble, not in the order of the table
        // above.
        if (it.key() == QLatin1String("pointSum")) continue;
        QString answer;
        // A string "4" and a number 4 both give "4". Any other JSON type leaves the answer empty,
        // but the row is still added.
        if (it.value().isString()) answer = it.value().toString();
        else if (it.value().isDouble()) answer = QString::number(it.value().toDouble());
        const ACTModel m{questionForKeyword(it.key()), answer};
        m_list.append(m);
        // The read-only question row of the inquiry forms.
        auto* cell = new SubsequentVisitSymptomCell(m.actName, m.actContent);
        m_cells.append(cell);
    }
}

void ACTEvaluationViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("ACT评测"));
    QPointer<ACTEvaluationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    getActList();
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    KQUtils::processTableView(m_table);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void ACTEvaluationViewController::viewDidLayoutSubviews() {
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

platform::TableViewCell* ACTEvaluationViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // The cells are kept here instead of being dequeued; a row outside the list gives null, and
    // heightForRow gives 0 for it.
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row) : nullptr;
}

double ACTEvaluationViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row)->height() : 0;
}
