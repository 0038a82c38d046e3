#pragma once
// What the pay feature installs in the hook interfaces of the layers and features below it.
void installPayHooks();
