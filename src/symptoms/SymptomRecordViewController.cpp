/*
 * Supplies the two pages of a day-record container: today's symptoms and the symptom history. The
 * overrides create each page and pass on the container's ids, and the typed accessors give the
 * base's page pointers back as their concrete classes.
 */
#include "symptoms/SymptomRecordViewController.h"
#include "ui/theme/KQTheme.h"

#include "symptoms/SymptomHistoryViewController.h"
#include "symptoms/TodaySymptomViewController.h"

SymptomRecordViewController::SymptomRecordViewController(QObject* parent)
    : DayRecordContainerViewController({QStringLiteral("今日症状"), QStringLiteral("症状历史"), kqtheme::appGreen(),
                                        QColor(232, 236, 236), false, false, QStringLiteral("symptomSegment")},
                                       parent) {}

TodaySymptomViewController* SymptomRecordViewController::todaySymptomViewController() const {
    // The cast is unchecked and relies on m_today holding the page that makeTodayPage created.
    return static_cast<TodaySymptomViewController*>(m_today);
}
SymptomHistoryViewController* SymptomRecordViewController::symptomHistoryViewController() const {
    return static_cast<SymptomHistoryViewController*>(m_history);
}

platform::ViewController* SymptomRecordViewController::makeTodayPage() {
    auto* today = new TodaySymptomViewController();
    // The ids and the date are read at creation, so they must be set on the container beforehand.
    today->setRecoveryPlanStreamFormId(m_formId);
    today->setAsthmaPlanDailyDataId(m_dailyId);
    today->setSelectDate(m_selectDate);
    return today;
}

// The today page must already exist, since the pointer is used without a null check.
void SymptomRecordViewController::reloadTodayPage() { todaySymptomViewController()->queryData(); }

DayHistoryViewController* SymptomRecordViewController::makeHistoryPage() {
    auto* history = new SymptomHistoryViewController();
    history->setRecoveryPlanStreamFormId(m_formId);
    history->setAsthmaPlanDailyDataId(m_dailyId);
    return history;
}
