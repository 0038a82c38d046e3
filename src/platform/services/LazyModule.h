#pragma once
// Parts of the program that pull in large libraries the first screen never needs (Qt Multimedia
// for the camera, the script engine for patches) are built as modules of their own and loaded on
// first use, so a start maps none of those libraries.
//
// Modules are looked up in "modules" beside the program, then one folder up; never on a path
// that comes from outside the program.
#include <QtGlobal>

namespace platform {

class LazyModule {
public:
    // The module's function `symbol`, loading the module on the first call; nullptr (with a
    // warning, once per module) when the module or the function is missing.
    static QFunctionPointer resolve(const char* module, const char* symbol);
};

} // namespace platform
