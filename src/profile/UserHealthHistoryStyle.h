#pragma once
// The background shared by the health history screens.

#include <QColor>

namespace healthhistory {

inline const QColor kHistoryBackground(232, 236, 236);

} // namespace healthhistory
