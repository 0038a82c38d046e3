#include "home/NimbHomeServices.h"

#include "plan/CheckInViewController.h"
#include "plan/HealthTaskViewController.h"
#include "platform/services/StepCounter.h"

NimbHomeServices NimbHomeServices::linked() {
    NimbHomeServices s;
    s.checkIn = [](std::function<void(const QJsonObject&)> success, std::function<void()> failure) {
        CheckInViewController::checkInActionWithSuccessBlock(
            [success](const QJsonObject& data) { if (success) success(data); },
            [failure](const QJsonValue&) { if (failure) failure(); });
    };
    s.queryYesterdayStepCount = [](std::function<void(qint64)> done) {
        KQStepCounter::sharedInstance().queryYesterdayStepCountWithCompletionBlock([done](qint64 steps) { if (done) done(steps); });
    };
    s.prepareTaskScreen = [](platform::ViewController* screen, std::function<void(double)> progressChanged) {
        if (auto* tasks = qobject_cast<HealthTaskViewController*>(screen)) tasks->setProgressChangedBlock(std::move(progressChanged));
    };
    return s;
}

NimbHomeServices& NimbHomeServices::shared() {
    static NimbHomeServices s = linked();
    return s;
}
