#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// The screen side of the current-user helpers: modal navigation stacks over the application's root,
// the progress indicator, the update alert and the message bar. Screens of the features above come
// from the entries those features install (KQSessionScreens); an entry nobody installed shows nothing.
namespace platform { class ViewController; }

namespace kqpresent {

// Whether the root currently presents a screen modally.
bool rootPresentsScreen();
// Makes the screen (only when it can be shown), makes it the root of a new navigation stack and
// presents that over the root, animated. Does nothing while the root already presents a screen or
// when `make` is empty or gives no screen. Returns whether it presented.
bool presentModally(const std::function<platform::ViewController*()>& make);

enum class ProgressStyle { Error, Info, Success };
void showProgress(ProgressStyle style, const QString& message);

// Presents the followed-doctor screen over the root, its list given as "attentionList".
void presentAttentionDoctors(const QVariant& list);
// Selects the home tab, pops its stack to the root and shows the doctor recommendation card.
void showRecommendDoctorCard();
void showUpdateAlert();
void showMessageBar(const QString& title, const QString& message, int type);

} // namespace kqpresent
