#pragma once

namespace platform {
class ViewController;
}

// Behaviour attached to every screen of the process (the platform's own screens included), run
// just before the base class's life-cycle work:
//   before viewDidLoad:       the layout extends under opaque bars; a screen that is a
//                             KQLoginObserver / KQLogoutObserver (ui/app/KQSessionObservers.h) is
//                             subscribed to LoggedIn / LoggedOut (for its life);

//   before viewWillAppear:    the screen's shown flag becomes true;
//   before viewDidDisappear:  the progress indicator is dismissed, then the flag becomes false.
// Installed once per process when the shell is loaded.
namespace KQScreenHooks {
void install();
bool isInstalled();
}

// The shown flag of a screen: false until it has first been about to appear.
bool kqz_viewShown(const platform::ViewController* screen);
void setKqz_viewShown(platform::ViewController* screen, bool shown);
