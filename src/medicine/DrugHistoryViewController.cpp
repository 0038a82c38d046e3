/*
 * Supplies the medication side of a record tree screen built on RecordTreeViewController: where
 * the records come from, how a record row looks, and which editor opens. A reply is stored in
 * m_records, buildTree() turns that list into nodes, and rows and editors read their record back
 * out of the node. A DrugHistoryChanged notice calls refreshTableView().
 */
#include "medicine/DrugHistoryViewController.h"

#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

DrugHistoryViewController::DrugHistoryViewController(QObject* parent) : RecordTreeViewController(parent) {}

void DrugHistoryViewController::observeChanges() {
    QPointer<DrugHistoryViewController> self(this);
    notify::observe<DrugHistoryChanged>(this, [self] { if (self) self->refreshTableView(); });
}

void DrugHistoryViewController::queryRecords(std::function<void()> ended) {
    QPointer<DrugHistoryViewController> self(this);
    medicine::service::queryUserHealth(memberId(),
        [self, ended](const QList<DrugHistoryRecord>& records) {
            if (!self) return;
            self->applyReply(records);
            ended();
        },
        [ended](const QJsonValue&) { ended(); });
}

void DrugHistoryViewController::applyReply(const QList<DrugHistoryRecord>& records) {
    // Stored first, because buildTree() reads m_records and would otherwise work from the previous
    // reply.
    m_records = records;
    addTestData();
}

platform::TableViewCell* DrugHistoryViewController::recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) {
    auto* cell = qobject_cast<DrugHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new DrugHistoryCell();
    const DrugHistoryRecord r = drughistory::recordOfNode(node.get());
    // A dequeued cell may still show another record, so all four texts are set each time, empty
    // ones included.
    cell->timeLabel()->setText(r.time);
    cell->drugNameLabel()->setText(r.medicineName);
    cell->perAndNumLabel()->setText(drughistory::perAndNumText(r));
    cell->drugTimeLabel()->setText(drughistory::drugTimeText(r));
    cell->setNode(node);
    return cell;
}

double DrugHistoryViewController::recordHeight(const ViewNode* node) const {
    if (node->type == 2) return drughistory::recordHeight(drughistory::recordOfNode(node));
    return 50;
}

platform::ViewController* DrugHistoryViewController::recordScreen(const ViewNode* node) {
    auto* editor = new DrugHistoryAddViewController();
    // This setter also turns on canDelete(), which makes the editor a read-only view;
    // newRecordScreen() leaves it out to get an empty form.
    editor->setUserHealthModel(drughistory::recordOfNode(node));
    editor->setMemberId(memberId());
    return editor;
}

platform::ViewController* DrugHistoryViewController::newRecordScreen() {
    auto* editor = new DrugHistoryAddViewController();
    editor->setMemberId(memberId());
    return editor;
}
