#pragma once
#include <functional>

// Message-centre events.
class KQEventModel {
public:
    // Logged in: returns at once and pulls the events newer than the newest stored one in the
    // background. Nobody logged in: calls the block with false at once.
    static void queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block);
};
