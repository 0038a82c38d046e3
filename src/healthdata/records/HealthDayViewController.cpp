/*
 * Supplies the parts of a record history that differ for daily habits: how a row looks, how tall
 * it is and which entry screen it opens. All three depend on m_scence, which selects the title,
 * grade and remark taken from a record. The row and its height read the same remark, so recordCell
 * and recordHeight have to change together.
 */
#include "healthdata/records/HealthDayViewController.h"

#include "core/util/KQDateHelper.h"
#include "healthdata/records/HealthDayAddViewController.h"
#include "ui/lists/DrugHistoryCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

platform::TableViewCell* HealthDayViewController::recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) {
    auto* cell = qobject_cast<DrugHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new DrugHistoryCell();
    const UserHealthModel r = healthrecords::recordOfNode(node.get());
    cell->timeLabel()->setText(r.time);
    cell->drugNameLabel()->setText(HealthDayAddViewController::titleFor(m_scence) + QLatin1Char(' ')
                                   + HealthDayAddViewController::gradeOf(r, m_scence));
    // The remark is the user's own text: it wraps, a long word included, and the row grows with it.
    cell->perAndNumLabel()->setNumberOfLines(0);
    cell->perAndNumLabel()->setText(HealthDayAddViewController::remarkOf(r, m_scence));
    cell->drugTimeLabel()->setText(QString());
    cell->setNode(node);
    return cell;
}

double HealthDayViewController::recordHeight(const ViewNode* node) const {
    const QString remark = HealthDayAddViewController::remarkOf(healthrecords::recordOfNode(node), m_scence);
    // The fixed 70 already allows 20 for one remark line, so only the excess is added: a wrapped
    // height of 60 gives 70 + 60 - 20 = 110, and an empty remark gives 70.
    return 70 + (remark.isEmpty() ? 0 : drughistory::wrappedLineHeight(remark) - 20);
}

platform::ViewController* HealthDayViewController::entryScreen(const UserHealthModel* record) const {
    auto* s = new HealthDayAddViewController();
    s->setScence(m_scence);
    s->setMemberId(memberId());
    // recordScreen passes the address of a local, so the record is read during this call and the
    // pointer is not kept.
    if (record) s->setUserHealthModel(*record);
    return s;
}
