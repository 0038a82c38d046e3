#include "core/tracking/KQNetWorkTracking.h"

void KQNetWorkTracking::requestDidStartWithUrl(const QString&, const QString&, qint64) {}
void KQNetWorkTracking::requestDidReciveResponseWithUrl(const QString&, const QString&, qint64) {}
void KQNetWorkTracking::uploadRequestTrackingData() {}
