// The script module: built on its own, linking only Qt's script engine (see ScriptModule.h).
#include "shell/patch/ScriptModule.h"

#include <QJSEngine>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" Q_DECL_EXPORT bool kestova_script_evaluate(const QString& script, int seconds, QString* result) {
    QJSEngine engine;   // no extensions, no objects of the program
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; }))
            engine.setInterrupted(true);
    });
    const QJSValue value = engine.evaluate(script, QStringLiteral("patch.js"));
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    if (result)
        *result = value.toString();
    return !value.isError();
}
