/*
 * Supplies the medicine parts of a two-page day record container: the constructor hands the base
 * class the titles and colours, and the overrides build or reload the pages. The form id, the
 * daily id and the dose groups held by the container are copied into the today page at the moment
 * it is made, so they have to be set before that. The daily query and the reminder functions keep
 * no state here and pass their arguments on, the first to the today page's class, the others to
 * the message center.
 */
#include "medicine/MedicineRecordViewController.h"

#include "chat/KQMessageCenterManager.h"
#include "core/util/KQQueueHelpers.h"
#include "medicine/MedicineUi.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <QPushButton>

MedicineRecordViewController::MedicineRecordViewController(QObject* parent)
    : DayRecordContainerViewController({QStringLiteral("今日用药"), QStringLiteral("用药历史"), medicineui::green(),
                                        kqtheme::pageGrey(), false, true, QString()},
                                       parent) {}

void MedicineRecordViewController::queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success,
                                                                medicine::service::FailBlock failure) {
    TakeMedicineRecordViewController::queryDataWithPlanDailyDataId(dailyId, std::move(success), std::move(failure));
}

// The cast is unchecked and relies on m_today being a page from makeTodayPage; an override that
// made another page type would break it. A null m_today comes back as null.
TakeMedicineRecordViewController* MedicineRecordViewController::takeMedicineRecordViewController() const {
    return static_cast<TakeMedicineRecordViewController*>(m_today);
}
TakeMedicineHistoryViewController* MedicineRecordViewController::takeMedicineHistoryViewController() const {
    return static_cast<TakeMedicineHistoryViewController*>(m_history);
}

platform::ViewController* MedicineRecordViewController::makeTodayPage() {
    auto* today = new TakeMedicineRecordViewController();
    today->setRecoveryPlanStreamFormId(m_formId);
    today->setAsthmaPlanDailyDataId(m_dailyId);
    // The page gets the groups as they are now. A later setDailyTokenMedicineList changes only
    // m_groups and does not reach a page already made.
    today->setDailyTokenMedicineList(m_groups);
    return today;
}

// Needs an existing today page, as the pointer is used without a null check. The ids are not
// handed over again.
void MedicineRecordViewController::reloadTodayPage() { takeMedicineRecordViewController()->queryData(); }

DayHistoryViewController* MedicineRecordViewController::makeHistoryPage() {
    auto* history = new TakeMedicineHistoryViewController();
    history->setRecoveryPlanStreamFormId(m_formId);
    return history;
}

// The reminder is a push message: its handling lives with the other push deliveries.
void MedicineRecordViewController::navigateTokenMedicineWithRecordId(const QString& formId, platform::NavigationController* nav) {
    KQMessageCenterManager::navigateTokenMedicineWithRecordId(formId, nav);
}

bool MedicineRecordViewController::handleNotification(const QVariantMap& payload, bool applicationFront) {
    return KQMessageCenterManager::handleTokenMedicineNotification(payload, applicationFront);
}

QPushButton* MedicineRecordViewController::addGoButton(platform::MessageBar* bar) {
    return KQMessageCenterManager::addTokenMedicineGoButton(bar);
}
