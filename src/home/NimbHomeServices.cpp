/*
 * Fills a table of callbacks that joins the home screen to the plan and self-test modules.
 * linked() builds a fresh set whose entries forward to those modules; shared() keeps one set built
 * that way on first use.
 */
#include "home/NimbHomeServices.h"

#include "plan/CheckInViewController.h"
#include "plan/DoctorFeedBackViewController.h"
#include "plan/HealthTaskViewController.h"
#include "platform/services/StepCounter.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "profile/ProfileModels.h"

NimbHomeServices NimbHomeServices::linked() {
    NimbHomeServices s;
    // Both callbacks may be empty, so each is wrapped in a check before it is called. The failure
    // value is dropped here, as the entry's failure callback takes no argument.
    s.checkIn = [](std::function<void(const QJsonObject&)> success, std::function<void()> failure) {
        CheckInViewController::checkInActionWithSuccessBlock(
            [success](const QJsonObject& data) { if (success) success(data); },
            [failure](const QJsonValue&) { if (failure) failure(); },
            false);   // nobody asked for it: a refusal ("already checked in") shows nothing
    };
    s.queryYesterdayStepCount = [](std::function<void(qint64)> done) {
        KQStepCounter::sharedInstance().queryYesterdayStepCountWithCompletionBlock([done](qint64 steps) { if (done) done(steps); });
    };
    s.showWeekEvaluation = [](const QString& recordId, const QString& doctorName, bool systemEvaluation) {
        DoctorFeedBackViewController::showWeekEvalutationWithRecodId(recordId, doctorName, systemEvaluation);
    };
    s.submitDeclinedAssessment = [] {
        // "-1" stands for a declined basic assessment.
        DiseaseTestResultModel declined;
        declined.selfExamInfoId = QStringLiteral("-1");
        DiseaseSelfTestViewController::submitExamResult(declined);
    };
    s.prepareTaskScreen = [](platform::ViewController* screen, std::function<void(double)> progressChanged) {
        // A screen of another type fails the cast and the callback is dropped, so its progress
        // never reaches the caller.
        if (auto* tasks = qobject_cast<HealthTaskViewController*>(screen)) tasks->setProgressChangedBlock(std::move(progressChanged));
    };
    return s;
}

NimbHomeServices& NimbHomeServices::shared() {
    // Built once, on the first call; an entry replaced later stays replaced for all callers.
    static NimbHomeServices s = linked();
    return s;
}
