#include "core/session/KQPresenters.h"

#include "platform/foundation/ScreenRegistry.h"

namespace kqpresent {

bool rootPresentsScreen() { return false; }

bool presentModally(const QString& className, const std::function<void(QObject&)>& configure) {
    (void)configure;
    if (rootPresentsScreen()) return false;
    if (!platform::ScreenRegistry::shared().contains(className)) return false;
    return false;
}

void showProgress(ProgressStyle, const QString&) {}
void presentAttentionDoctors(const QList<AttentionDoctorModel>&) {}
void showRecommendDoctorCard() {}
void showUpdateAlert() {}
void showMessageBar(const QString&, const QString&, int) {}

} // namespace kqpresent
