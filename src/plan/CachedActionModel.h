#pragma once

// The offline queue of plan-task actions.
class CachedActionModel {
public:
    // Returns at once; the queued actions of the logged-in user are submitted on a background queue.
    static void submitAllCachedAction();
};
