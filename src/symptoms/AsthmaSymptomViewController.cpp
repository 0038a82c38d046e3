/*
 * Shows up to four rows of selectable chips built from the options a query returns, and sends back
 * the codes of the chips picked. queryData stores four option lists, setupInterface turns each
 * non-empty list into one cell, and doneAction reads the chips against the same lists. Chips and
 * options are tied by position only, so lists and cells must be replaced together. Replies can
 * arrive after the page is gone, so the callbacks hold it through a QPointer.
 */
#include "symptoms/AsthmaSymptomViewController.h"

#include "core/model/SymptomReplyRecords.h"
#include "ui/lists/FormScaffold.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/SaveGuard.h"
#include "symptoms/SymptomsService.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

AsthmaSymptomViewController::AsthmaSymptomViewController(QObject* parent) : platform::ViewController(parent) {}

void AsthmaSymptomViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("症状确认"));
    QPointer<AsthmaSymptomViewController> self(this);
    m_table = formscaffold::addTable(view(), QStringLiteral("questionnaireTable"), this, this, 10);
    // m_bottom is read when the button is pressed, not when the lambda is made; at that moment the
    // bar is still being constructed and the member is not yet assigned.
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] {
        if (self) self->doneAction(self->m_bottom->doneButton());
    }, view()), QStringLiteral("doneBar"));
    // Comes after the table is created, because setupInterface uses m_table without a null check.
    queryData();
}

void AsthmaSymptomViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

// The new reply rebuilds the rows, so chips return to their starting selection.
void AsthmaSymptomViewController::loginSuccess() { queryData(); }

void AsthmaSymptomViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<AsthmaSymptomViewController> self(this);
    symptoms::service::querySymptomOptions(m_formId,
        [self](const std::optional<AsthmaSymptomOptions>& reply) {
            if (!self) return;
            // Hidden before the reply is checked, so the indicator also goes away when there are
            // no options. In that case the lists and rows stay as they were.
            navigationItem::hideIndicatorView(self->navigationItem());
            if (!reply) return;
            const AsthmaSymptomOptions& options = *reply;
            self->m_day = options.day;
            self->m_night = options.night;
            self->m_defecate = options.defecate;
            self->m_digestion = options.digestion;
            self->setupInterface();
        },
        [self](const QJsonValue&) {
            if (self) navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("查询哮喘症状失败"));
        });
}

// Empties the table's reuse queue as well as m_cells, so no cell from an earlier reply can come
// back. deleteLater puts the deletion off to the event loop, and Qt allows it twice on one object.
void AsthmaSymptomViewController::setupInterface() {
    while (platform::TableViewCell* old = m_table->dequeueReusableCell(HealthDestinationCell::kReuseIdentifier)) old->deleteLater();
    for (const auto& c : m_cells)
        if (c) c->deleteLater();
    m_cells.clear();
    // The old cells still exist until the event loop runs, so these pointers are reset by hand.
    m_dayCell = m_nightCell = m_dumpCell = m_digestionCell = nullptr;
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    // Shared by the four rows so colours carry on from one to the next. With 8 colours and 5 day
    // chips, the night row starts at colour 5. The palette must not be empty, or the modulo
    // divides by zero.
    int n = 0;
    auto build = [&](const QList<HealthAsthmaSymptomModel>& list, const QString& title, const QString& icon, bool several) {
        // An empty list adds no row, so later rows move up. The cast gives both returns the same
        // type, which the lambda needs.
        if (list.isEmpty()) return static_cast<HealthDestinationCell*>(nullptr);
        QList<HealthFactorView*> chips;
        for (int i = 0; i < list.size(); ++i) {
            auto* chip = new HealthFactorView;
            chip->setTitle(list.at(i).name);
            chip->setRoundViewColor(palette.at(n++ % palette.size()));
            chip->setCanDisSelect(several);
            // A single-choice row starts with its first chip selected, a multiple-choice row with
            // none.
            chip->setIsSelected(!several && i == 0);
            chips << chip;
        }
        auto* cell = new HealthDestinationCell(title, icon, chips, 4);
        cell->setCanMutableSelect(several);
        m_cells << cell;
        return cell;
    };
    m_dayCell = build(m_day, QStringLiteral("日间症状（多选）"), QStringLiteral("health_symptom_day"), true);
    m_nightCell = build(m_night, QStringLiteral("昨日夜间症状（多选）"), QStringLiteral("health_symptom_night"), true);
    m_dumpCell = build(m_defecate, QStringLiteral("排便是否正常"), QStringLiteral("health_symptom_deficate"), false);
    m_digestionCell = build(m_digestion, QStringLiteral("消化问题"), QStringLiteral("health_symptom_deficate"), false);
    m_table->reloadData();
}

// Skips cells that are gone, so an index here may differ from the table's row number.
QList<HealthDestinationCell*> AsthmaSymptomViewController::cellArray() const {
    QList<HealthDestinationCell*> out;
    for (const auto& c : m_cells)
        if (c) out << c.data();
    return out;
}

platform::TableViewCell* AsthmaSymptomViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size()) return nullptr;
    return m_cells.at(ip.row).data();
}

// The height is the cell's own current frame; a missing row takes no space.
double AsthmaSymptomViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_cells.size() || !m_cells.at(ip.row)) return 0;
    return platform::View::frame(m_cells.at(ip.row)).height();
}

void AsthmaSymptomViewController::doneAction(platform::Button* button) {
    QJsonObject p;
    if (!m_formId.isEmpty()) p.insert(QStringLiteral("recoveryPlanStreamFormId"), m_formId);
    // Pairs chip i with option i and stops at the shorter list. With chips 0 and 2 selected, the
    // result is the first and third codes. A row that was never built gives an empty array.
    auto codes = [](HealthDestinationCell* cell, const QList<HealthAsthmaSymptomModel>& list) {
        QJsonArray out;
        if (!cell) return out;
        const auto& chips = cell->desList();
        for (int i = 0; i < chips.size() && i < list.size(); ++i)
            if (chips.at(i)->isSelected()) out.append(list.at(i).code);
        return out;
    };
    const QJsonArray day = codes(m_dayCell, m_day), night = codes(m_nightCell, m_night);
    // A row with no selection leaves its key out instead of sending an empty array.
    if (!day.isEmpty()) p.insert(QStringLiteral("dayTimeOptionList"), day);
    if (!night.isEmpty()) p.insert(QStringLiteral("nightOptionList"), night);
    const QJsonArray defecate = codes(m_dumpCell, m_defecate), digestion = codes(m_digestionCell, m_digestion);
    // Single-choice answers go as one bare value, not an array.
    if (!defecate.isEmpty()) p.insert(QStringLiteral("defecateOption"), defecate.first());
    if (!digestion.isEmpty()) p.insert(QStringLiteral("digestionOption"), digestion.first());
    if (!m_actionId.isEmpty()) p.insert(QStringLiteral("userActionId"), m_actionId);
    // The button may be null, or destroyed before the reply, so both callbacks test it before
    // releasing the guard begun here.
    QPointer<platform::Button> pressed(button);
    if (pressed) platform::SaveGuard::begin(pressed);
    platform::ProgressHUD::show(QStringLiteral("修改中..."));
    QPointer<AsthmaSymptomViewController> self(this);
    symptoms::service::saveSymptom(p, QStringLiteral("添加/修改用户哮喘症状"),
        [self, pressed](const SymptomSaveResult&) {
            if (pressed) platform::SaveGuard::done(pressed);
            platform::ProgressHUD::dismiss();
            if (!self) return;
            // Copied out first because popping may destroy the page; self is not touched after the
            // pop.
            auto completion = self->m_completion;
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            if (completion) completion();
        },
        [pressed](const QJsonValue&) {
            // A failed save doesn't pop the page, so the picked chips remain for another try.
            if (pressed) platform::SaveGuard::failed(pressed);
            KQUtils::showHudError(QStringLiteral("修改哮喘症状失败！"));
        });
}
