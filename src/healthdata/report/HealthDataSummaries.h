#pragma once
// What the plan's summaries share: yesterday's score pop-up (HealthDataSummaryViewController) and
// the weekly or final control summary (HealthDataWeekSummaryViewController). Each is shown at most
// once per user, plan record and day (or week), remembered in the user defaults under a key whose
// parts are kept apart by a separator.
#include "platform/ui/screens/ViewController.h"

#include <QChar>
#include <QColor>

namespace platform { class Button; }

namespace healthsummary {
inline const QColor kSummaryGreen(38, 177, 125);
// Parts of a marker key are kept apart so that ("1", "23") and ("12", "3") never meet.
inline const QChar kKeySeparator = QLatin1Char('|');
// A summary's button: green filled, or white with a green border.
void styleButton(platform::Button* b, bool filled, const QString& title);
// Shares the plan's promotion (title, description, picture address, link) from a screen: the user
// picks the channel in an action sheet.
void share(const QString& title, const QString& description, const QString& imageUrl, const QString& link,
           platform::ViewController* screen);
// The page a plan type's share links to (1 and 3: the free plan, otherwise the paid plan).
QString planShareLink(qint64 planDefineType);
QString planShareImage();
} // namespace healthsummary
