#pragma once
// What the home feature installs in the hook interfaces of the layers and features below it.
void installHomeHooks();
