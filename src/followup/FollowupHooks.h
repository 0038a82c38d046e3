#pragma once
// What the followup feature installs in the hook interfaces of the layers and features below it.
void installFollowupHooks();
