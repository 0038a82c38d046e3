#pragma once
// What the home screen needs of subsystems that fill their part when they are linked in (the plan
// module's check-in, step counter, weekly evaluation and task screen; the self-test module's result
// submission). An entry left empty does nothing; tests set their own.
#include <QJsonObject>
#include <QString>
#include <functional>

namespace platform { class ViewController; }

struct NimbHomeServices {
    static NimbHomeServices& shared();   // starts as linked()
    static NimbHomeServices linked();     // the entries of the subsystems built in

    // Checks the user in for the day in the background (a refusal shows nothing); success gets the
    // reply dictionary.
    std::function<void(std::function<void(const QJsonObject&)> success, std::function<void()> failure)> checkIn;
    // Yesterday's step count (-1 when motion data may not be read); may answer on another queue.
    std::function<void(std::function<void(qint64)>)> queryYesterdayStepCount;
    // The weekly assessment alert (shown at most once per record by its owner).
    std::function<void(const QString& recordId, const QString& doctorName, bool systemEvaluation)> showWeekEvaluation;
    // Sends a declined basic assessment (self-test result id "-1").
    std::function<void()> submitDeclinedAssessment;
    // Wires today's task screen so that its progress reports reach the home row.
    std::function<void(platform::ViewController* taskScreen, std::function<void(double)> progressChanged)> prepareTaskScreen;
};
