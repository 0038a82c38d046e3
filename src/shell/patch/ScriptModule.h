#pragma once
// The script module (the script engine), loaded by KQPatchHelper on the first patch it runs, so
// a start without a patch never maps the engine's library.
#include <QString>

inline constexpr const char* kScriptModule = "kestova_script";
// "kestova_script_evaluate": runs `script` in a fresh engine with no extensions and no objects of
// the program, interrupting it after `seconds`. Returns false when it threw or was interrupted;
// `result` gets the value or the error as text.
using ScriptEvaluateFn = bool (*)(const QString& script, int seconds, QString* result);
