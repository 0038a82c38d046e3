/*
 * Supplies the PEF parts of a day record container: its titles and colours, the two pages and a
 * guide button. The pages are built from the form id, daily id and date held by the container, and
 * the typed accessors give them back for later calls such as the header refresh.
 */
#include "pef/PEFViewController.h"

#include "core/util/PEFRules.h"
#include "core/route/DiscoverRoutes.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PefService.h"
#include "pef/TodayPEFViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>

PEFViewController::PEFViewController(QObject* parent)
    : DayRecordContainerViewController({QStringLiteral("今日PEF"), QStringLiteral("PEF历史"), pef::green(),
                                        QColor(232, 236, 236), true, true, QString()},
                                       parent) {}

// The cast is unchecked; it relies on the today page being the one makeTodayPage builds.
TodayPEFViewController* PEFViewController::todayPEFViewController() const {
    return static_cast<TodayPEFViewController*>(m_today);
}
PEFHistoryViewController* PEFViewController::pefHistoryViewController() const {
    return static_cast<PEFHistoryViewController*>(m_history);
}

platform::ViewController* PEFViewController::makeTodayPage() {
    auto* today = new TodayPEFViewController();
    today->setRecoveryPlanStreamFormId(m_formId);
    today->setAsthmaPlanDailyDataId(m_dailyId);
    today->setSelectDate(m_selectDate);
    return today;
}

void PEFViewController::reloadTodayPage() { todayPEFViewController()->refreshHeader(); }

DayHistoryViewController* PEFViewController::makeHistoryPage() {
    auto* history = new PEFHistoryViewController();
    history->setRecoveryPlanStreamFormId(m_formId);
    return history;
}

void PEFViewController::addHeaderButtons() {
    // The block may run after this screen is gone, so it holds a guarded pointer; with no screen
    // or no navigation controller a tap does nothing.
    QPointer<PEFViewController> self(this);
    m_segment->addRightButtonWithImage(kqtheme::imageNamed(QStringLiteral("PEFGuide")), [self](platform::Button*) {
        if (!self || !self->navigationController()) return;
        route::open(self.data(), WebPageRoute{pef::guideUrl()});
    });
}
