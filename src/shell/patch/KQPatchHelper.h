#pragma once
#include "shell/ShellService.h"
#include "shell/patch/PatchModel.h"

#include <QString>
#include <functional>
#include <optional>

// Script patches: the patch stored for this application and system version runs first thing at
// start-up, then the server is asked for a newer one. Scripts travel and rest encrypted
// (KQPatchCryptor); a script runs only after its authentication code matched.
//
// The script engine has an empty API: a patch sees only the language's own objects, nothing of
// the program.
class KQPatchHelper {
public:
    static constexpr int kMaxQueries = 4;

    // Runs the stored patch, then queries the server. Once per launch.
    static void startPatch();
    // The two halves of startPatch(): the stored patch for this application and system version
    // runs at once (a patch that fails its authentication is dropped); the stored row, if it ran
    // or was empty, is what the server query then claims.
    static std::optional<PatchModel> runStoredPatch();
    static void queryServerPatchWithPatchModel(const std::optional<PatchModel>& stored);
    // Letters and digits, each drawn uniformly.
    static QString randomStringWithCount(int count);
    // Reads the resource "demoPatch.js" and runs it (on a background queue).
    static void startTestPatch();

    // The server's public key: the one received over a verified connection, else the built-in one.
    static QString serverPublicKey();
    // The password of the stored session keys (a build setting).
    static QString storagePassword();
    // RSA (PKCS#1 v1.5) in blocks of key size - 11 bytes, Base64 without line breaks; empty when the
    // key cannot be read.
    static QString rsaEncrypt(const QString& text, const QString& pemPublicKey);

    // Handles one reply of the exchange (also used by tests).
    struct QueryContext {
        QString sessionKey;
        QString appVersion;
        QString sysVersion;
        std::optional<PatchModel> stored;
    };
    static void handleReply(const shell::service::RawReply& reply, const QueryContext& context);

    // Hands a script to the engine; false when it did not run to the end. Long scripts are stopped
    // after a few seconds.
    static bool runScript(const QString& script);
    // Tests: where scripts go instead of the engine, the query count, the engine's last result.
    static void setScriptRunner(std::function<bool(const QString&)> runner);
    static int queryCount();
    static void resetForTesting();
    static QString lastScriptResult();
};
