#pragma once
#include <QAbstractAnimation>
#include <QByteArray>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

namespace platform {

// Property animations with completion blocks, and the one switch that makes every animation
// of the interface (navigation transitions, modal slides, alert and progress-indicator fades,
// the message bar) finish at once. Tests turn it on.
class Animation {
public:
    using Completion = std::function<void()>;
    using Step = std::function<void(double progress)>;   // progress 0..1, already eased

    // When instant, new animations jump to their end and call their completion before returning,
    // and animations still running are finished at once.
    static void setInstant(bool instant);
    static bool isInstant();

    // Default length of the interface's transitions, in seconds.
    static constexpr double kDefaultDuration = 0.25;
    static constexpr double kNavigationDuration = 0.35;
    static constexpr double kModalDuration = 0.3;

    // Calls `step` with the eased progress for `seconds`, then `completion` exactly once.
    // A destroyed context stops the animation without calling the completion.
    // Returns the running animation (nullptr when it finished synchronously).
    static QAbstractAnimation* run(double seconds, Step step, Completion completion = {},
                                   QObject* context = nullptr,
                                   QEasingCurve curve = QEasingCurve::OutCubic);

    // Animates a Qt property (e.g. "pos", "geometry", "windowOpacity") of `target` to `to`.
    static QAbstractAnimation* property(QObject* target, const QByteArray& name, const QVariant& to,
                                        double seconds, Completion completion = {},
                                        QEasingCurve curve = QEasingCurve::OutCubic);

    // Ends a running animation now: its last step runs and its completion is called.
    static void finishNow(QAbstractAnimation* animation);
    // Ends every running animation now.
    static void finishAll();
    static int runningCount();
};

// Applies `changes` at once and calls `completion` after `seconds` (at once when instant).
// The phone's block-based animation for code that only needs the end state and the timing.
void animate(double seconds, const std::function<void()>& changes, std::function<void()> completion = {},
             QObject* context = nullptr);

} // namespace platform
