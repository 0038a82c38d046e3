#pragma once
// What the profile feature installs in the hook interfaces of the layers below it.
void installProfileHooks();
