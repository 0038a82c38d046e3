/*
 * Keeps one process-wide list of callbacks and calls those of the asked phase for a screen, in the
 * order they were added.
 */
#include "platform/ui/screens/ScreenHooks.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
struct Entry {
    int id;
    ScreenHooks::Phase phase;
    ScreenHooks::Hook hook;
};
// Built on the first call, so a hook may be added while other static objects are still being set
// up.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
int g_nextId = 1;
} // namespace

int ScreenHooks::add(Phase phase, Hook hook) {
    const int id = g_nextId++;
    entries().push_back({id, phase, std::move(hook)});
    return id;
}

void ScreenHooks::remove(int id) {
    auto& list = entries();
    std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void ScreenHooks::run(Phase phase, ViewController& screen, bool animated) {
    // A hook may add or remove hooks: run over a copy of this phase's list, skipping removed ones.
    std::vector<std::pair<int, Hook>> current;
    for (const Entry& e : entries())
        if (e.phase == phase && e.hook)
            current.emplace_back(e.id, e.hook);
    for (auto& [id, hook] : current) {
        // Looked up again before each call, since an earlier hook of this run may have removed
        // this one; hooks added meanwhile wait for the next run.
        const auto& list = entries();
        const bool alive = std::any_of(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
        if (alive)
            hook(screen, animated);
    }
}

int ScreenHooks::count(Phase phase) {
    int n = 0;
    for (const Entry& e : entries())
        n += e.phase == phase ? 1 : 0;
    return n;
}

} // namespace platform
