#pragma once
// Navigation helpers of KQUtils: screens of a class in a stack, stack surgery and the top screens.
// Main thread only. (The stack that owns a view and the visible tab's stack are in
// core/util/KQViewOwners.h.)
#include "core/util/KQViewOwners.h"

#include <QMetaObject>
#include <QString>

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

namespace KQUtils {

// ---- Navigation stacks and top screens ----------------------------------------------------------

// Whether the screen is of the class (by class name) or a subclass of it.
bool isKindOfClass(const platform::ViewController* screen, const QString& className);
bool isKindOfClass(const platform::ViewController* screen, const QMetaObject& cls);

// The first screen of the stack, from the root up, of the class or a subclass.
platform::ViewController* getViewController(const QString& className, platform::NavigationController* nav);
platform::ViewController* getViewController(const QMetaObject& cls, platform::NavigationController* nav);
template <class T>
T* getViewController(platform::NavigationController* nav) {
    return static_cast<T*>(getViewController(T::staticMetaObject, nav));
}
// Pops, animated, back to that screen; when none is of the class, pops one screen.
void popToViewControllerClass(const QString& className, platform::NavigationController* nav);
void popToViewControllerClass(const QMetaObject& cls, platform::NavigationController* nav);
// Root and top screen only, without animation; a stack of one screen is left alone.
void skeletonNavigationController(platform::NavigationController* nav);
// With more than two screens, removes the one just below the top, without animation.
void skeletonPreviousNavigationController(platform::NavigationController* nav);
// Removes the top-most screen of the class, without animation. Nothing when an argument is missing,
// no screen is of the class, or it is the stack's only screen (a stack never becomes empty).
void deleteLastViewControllerWithClass(const QString& className, platform::NavigationController* nav);
void deleteLastViewControllerWithClass(const QMetaObject& cls, platform::NavigationController* nav);

// Pops the screen from its stack, now or after a delay in seconds: animated when it is the top
// screen, else taken out of the stack. Nothing when it left its stack meanwhile.
void popLater(platform::ViewController* screen, double seconds = 0);

// Tab bar -> its selected screen, stack -> its visible screen, presenter -> the presented screen,
// followed until none applies.
platform::ViewController* topViewControllerWithRootViewController(platform::ViewController* root);
platform::ViewController* topViewController();       // from the key window's root
platform::ViewController* grabTopViewController();   // the key window's root, through presented screens
platform::ViewController* getCurrentViewController();   // the screen whose view fills the key window

} // namespace KQUtils
