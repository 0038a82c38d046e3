#pragma once
#include "core/model/AttentionDoctorModel.h"
#include "core/route/Routes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>

// The screen side of the current-user helpers: modal navigation stacks over the application's root,
// the progress indicator, the update alert and the message bar. Screens of the features above come
// by their routes (core/route); a route no feature of the program gives shows nothing.
namespace platform { class ViewController; }

namespace kqpresent {

// Whether the root currently presents a screen modally.
bool rootPresentsScreen();
// Makes the screen (only when it can be shown), makes it the root of a new navigation stack and
// presents that over the root, animated. Does nothing while the root already presents a screen or
// when `make` is empty or gives no screen. Returns whether it presented.
bool presentModally(const std::function<platform::ViewController*()>& make);
// The same with the screen of a route (route::make).
template <class Route>
    requires(!std::is_invocable_v<const Route&>)
bool presentModally(const Route& r) {
    return presentModally(std::function<platform::ViewController*()>([&r] { return route::make(r); }));
}

enum class ProgressStyle { Error, Info, Success };
void showProgress(ProgressStyle style, const QString& message);

// Presents the followed-doctor screen (FollowedDoctorsRoute) over the root.
void presentAttentionDoctors(const QList<AttentionDoctorModel>& list);
// Selects the home tab, pops its stack to the root and shows the doctor recommendation card.
void showRecommendDoctorCard();
void showUpdateAlert();
void showMessageBar(const QString& title, const QString& message, int type);

} // namespace kqpresent
