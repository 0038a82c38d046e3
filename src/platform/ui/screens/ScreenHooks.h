#pragma once
#include <functional>

namespace platform {

class ViewController;

// Process-wide behaviour attached to every screen: hooks that run just before and just after
// each life-cycle call of every ViewController (the platform's own screens included).
class ScreenHooks {
public:
    enum Phase {
        BeforeViewDidLoad, AfterViewDidLoad,
        BeforeViewWillAppear, AfterViewWillAppear,
        BeforeViewDidAppear, AfterViewDidAppear,
        BeforeViewWillDisappear, AfterViewWillDisappear,
        BeforeViewDidDisappear, AfterViewDidDisappear,
    };
    // `animated` is false for viewDidLoad.
    using Hook = std::function<void(ViewController& screen, bool animated)>;

    // Hooks of one phase run in the order they were added. Returns an id for remove().
    static int add(Phase phase, Hook hook);
    static void remove(int id);
    static void run(Phase phase, ViewController& screen, bool animated);
    static int count(Phase phase);
};

} // namespace platform
