/*
 * Runs timed animations on Qt's animation classes and keeps a shared set of those in progress, so
 * that they can all be ended together. Each animation that run or property starts is put in the
 * set; its finished signal takes it out, schedules its deletion and calls the completion. When
 * instant, or without a positive duration, both go straight to the end state and start nothing.
 */
#include "platform/ui/screens/Animation.h"

#include <QPropertyAnimation>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>

namespace platform {

namespace {
bool g_instant = false;

QSet<QAbstractAnimation*>& running() {
    static QSet<QAbstractAnimation*> set;
    return set;
}

void track(QAbstractAnimation* a) {
    running().insert(a);
    // Covers animations deleted with their parent before they finish. The pointer serves only as a
    // key here and is not followed.
    QObject::connect(a, &QObject::destroyed, [a] { running().remove(a); });
}
} // namespace

void Animation::setInstant(bool instant) {
    // Set before finishAll, so that animations started by the completions end at once too.
    g_instant = instant;
    if (instant)
        finishAll();
}

bool Animation::isInstant() { return g_instant; }

QAbstractAnimation* Animation::run(double seconds, Step step, Completion completion, QObject* context,
                                   QEasingCurve curve) {
    if (g_instant || seconds <= 0) {
        if (step)
            step(1.0);
        if (completion)
            completion();
        return nullptr;
    }
    auto* anim = new QVariantAnimation(context);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(int(seconds * 1000));
    // With OutCubic over 0.25 s, the step at 125 ms gets 1 - 0.5 * 0.5 * 0.5 = 0.875.
    anim->setEasingCurve(curve);
    track(anim);
    if (step)
        QObject::connect(anim, &QVariantAnimation::valueChanged, anim,
                         [step](const QVariant& v) { step(v.toDouble()); });
    QObject::connect(anim, &QAbstractAnimation::finished, anim, [anim, step, completion] {
        // Out of the set first, so the completion no longer finds this animation counted.
        // deleteLater is needed because the animation is still emitting its signal.
        running().remove(anim);
        if (step)
            step(1.0);
        anim->deleteLater();
        if (completion)
            completion();
    });
    anim->start();
    return anim;
}

QAbstractAnimation* Animation::property(QObject* target, const QByteArray& name, const QVariant& to,
                                        double seconds, Completion completion, QEasingCurve curve) {
    if (!target) {
        if (completion)
            completion();
        return nullptr;
    }
    if (g_instant || seconds <= 0) {
        target->setProperty(name.constData(), to);
        if (completion)
            completion();
        return nullptr;
    }
    // Without a start value the animation begins at the property's current value. The target is
    // the parent, so destroying it ends the animation without the completion.
    auto* anim = new QPropertyAnimation(target, name, target);
    anim->setEndValue(to);
    anim->setDuration(int(seconds * 1000));
    anim->setEasingCurve(curve);
    track(anim);
    QObject::connect(anim, &QAbstractAnimation::finished, anim, [anim, completion] {
        running().remove(anim);
        anim->deleteLater();
        if (completion)
            completion();
    });
    anim->start();
    return anim;
}

void Animation::finishNow(QAbstractAnimation* animation) {
    // The lookup compares pointers only, so an animation already deleted is ignored without being
    // touched.
    if (!animation || !running().contains(animation))
        return;
    if (animation->state() != QAbstractAnimation::Stopped)
        animation->setCurrentTime(animation->totalDuration());   // emits finished()
}

void Animation::finishAll() {
    // Completions may start new animations (which finish at once when instant): loop until calm,
    // with a bound against animations that keep restarting themselves.
    for (int round = 0; round < 100 && !running().isEmpty(); ++round) {
        // A copy, because finishing an animation changes the set.
        const auto list = running().values();
        for (QAbstractAnimation* a : list)
            finishNow(a);
    }
}

int Animation::runningCount() { return int(running().size()); }

void animate(double seconds, const std::function<void()>& changes, std::function<void()> completion,
             QObject* context) {
    if (changes)
        changes();
    if (!completion)
        return;
    Animation::run(seconds, {}, std::move(completion), context);
}

} // namespace platform
