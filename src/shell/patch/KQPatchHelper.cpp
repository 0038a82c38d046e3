/*
 * Runs the script patch stored for this application and system version, then asks the server for a
 * newer one. Each query carries a fresh session key, encrypted with the server's public key, and
 * the reply's script is encrypted under that session key. handleReply either stores a new public
 * key and queries again, or runs the script and stores it still encrypted, next to its session key
 * sealed with the storage password. runStoredPatch undoes those two layers at a later launch. The
 * query count, the test runner and the last result are shared by the whole process.
 */
#include "shell/patch/KQPatchHelper.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CryptoLib.h"
#include "platform/services/LazyModule.h"
#include "shell/patch/KQPatchCryptor.h"
#include "shell/patch/ScriptModule.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtDebug>

#include <kestova/BuildConfig.h>

namespace {

// Counts queries for the life of the process; only resetForTesting() sets it back.
int g_queryCount = 0;
std::function<bool(const QString&)> g_runner;
QString g_lastResult;
constexpr int kScriptSeconds = 5;
const QString kPublicKeyDefaultsKey = QStringLiteral("kPatchRSAPublicKey");

// A PEM text whose lines may have been joined: the Base64 body re-wrapped at 64 characters.
QByteArray normalisedPem(const QString& pem) {
    static const QRegularExpression armour(QStringLiteral("-----(BEGIN|END) ([A-Z ]+)-----"));
    QString kind = QStringLiteral("PUBLIC KEY");
    const auto m = armour.match(pem);
    if (m.hasMatch())
        kind = m.captured(2);
    QString body = pem;
    // Armour lines and white space are removed first, so a key that arrived on one line and one
    // already wrapped give the same text.
    body.remove(armour);
    body.remove(QRegularExpression(QStringLiteral("\\s")));
    QByteArray out = "-----BEGIN " + kind.toLatin1() + "-----\n";
    // A body of 100 characters becomes one line of 64 and one of 36.
    for (qsizetype i = 0; i < body.size(); i += 64)
        out += body.mid(i, 64).toLatin1() + '\n';
    out += "-----END " + kind.toLatin1() + "-----\n";
    return out;
}

EVP_PKEY* readPublicKey(const platform::CryptoLib* lib, const QString& pem) {
    const QByteArray text = normalisedPem(pem);
    // The BIO reads from text's own memory without copying it, so text has to outlive it. The key
    // returned at the end belongs to the caller, who must free it.
    BIO* bio = lib->BIO_new_mem_buf(text.constData(), int(text.size()));
    if (!bio)
        return nullptr;
    EVP_PKEY* key = lib->PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    lib->BIO_free(bio);
    return key;
}

} // namespace

QString KQPatchHelper::randomStringWithCount(int count) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    out.reserve(count);
    // The limit 62 leaves out the alphabet's terminating zero. The system generator is used
    // because the result serves as a session key; 32 characters carry about 190 bits.
    for (int i = 0; i < count; ++i)
        out.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]));
    return out;
}

QString KQPatchHelper::serverPublicKey() {
    const QString stored = platform::UserDefaults::standard().stringForKey(kPublicKeyDefaultsKey);
    // handleReply writes the stored key, so a query made right after a key change already uses the
    // new one.
    return stored.isEmpty() ? KQUtils::patchDefaultRSAPublicKey() : stored;
}

QString KQPatchHelper::storagePassword() {
    return QString::fromUtf8(buildconfig::kPatchPassword);
}

QString KQPatchHelper::rsaEncrypt(const QString& text, const QString& pemPublicKey) {
    const platform::CryptoLib* lib = platform::CryptoLib::get();
    if (!lib)
        return QString();
    EVP_PKEY* key = readPublicKey(lib, pemPublicKey);
    if (!key)
        return QString();
    // PKCS#1 v1.5 padding takes at least 11 bytes of each block. A 2048-bit key has 256-byte
    // blocks and so room for 245 bytes of text, which means a 32-character session key fits in
    // one.
    const int blockSize = lib->EVP_PKEY_get_size(key) - 11;
    const QByteArray plain = text.toUtf8();
    QByteArray out;
    bool ok = blockSize > 0;
    for (qsizetype offset = 0; ok && offset < plain.size(); offset += blockSize) {
        const QByteArray block = plain.mid(offset, blockSize);
        EVP_PKEY_CTX* ctx = lib->EVP_PKEY_CTX_new(key, nullptr);
        size_t len = 0;
        // The call with a null output only asks for the largest possible size, which then sizes
        // the buffer.
        ok = ctx && lib->EVP_PKEY_encrypt_init(ctx) == 1 && lib->EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
             lib->EVP_PKEY_encrypt(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(block.constData()),
                              size_t(block.size())) == 1;
        if (ok) {
            QByteArray cipher(qsizetype(len), '\0');
            ok = lib->EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                                  reinterpret_cast<const unsigned char*>(block.constData()), size_t(block.size())) == 1;
            // The second call sets len to the bytes really written, so the array is cut to that.
            cipher.resize(qsizetype(len));
            out += cipher;
        }
        // Reached after a failed step too, and freeing a null context is allowed; the loop then
        // stops because ok is false.
        lib->EVP_PKEY_CTX_free(ctx);
    }
    lib->EVP_PKEY_free(key);
    return ok ? QString::fromLatin1(out.toBase64()) : QString();
}

bool KQPatchHelper::runScript(const QString& script) {
    // A test runner replaces the engine completely and leaves g_lastResult as it was.
    if (g_runner)
        return g_runner(script);
    auto evaluate = reinterpret_cast<ScriptEvaluateFn>(
        platform::LazyModule::resolve(kScriptModule, "kestova_script_evaluate"));
    if (!evaluate) {
        // Cleared so that lastScriptResult() does not report the text of an earlier script.
        g_lastResult.clear();
        qWarning("patch script not run: the script engine is missing");
        return false;
    }
    QString result;
    const bool ok = evaluate(script, kScriptSeconds, &result);
    g_lastResult = result;
    if (!ok) {
        qWarning().noquote() << "patch script failed:" << result;
        return false;
    }
    return true;
}

void KQPatchHelper::startPatch() {
    // The argument is evaluated first, so the stored patch has finished running before the query
    // is built.
    queryServerPatchWithPatchModel(runStoredPatch());
}

std::optional<PatchModel> KQPatchHelper::runStoredPatch() {
    const QString appVersion = platform::bundle::shortVersion();
    const QString sysVersion = platform::bundle::systemVersion();
    std::optional<PatchModel> stored;
    // A patch fetched for another application or system version does not match and is not run,
    // though its row stays until a new patch replaces it.
    const auto row = model::Store::first<PatchModel>(QStringLiteral("attachAppVersion = ? AND attachSysVersion = ?"),
                                                     {appVersion, sysVersion});
    if (row) {
        stored = row->value;
        const QByteArray patch = stored->patchBytes();
        const QByteArray keyData = stored->aesKeyBytes();
        if (!patch.isEmpty() && !keyData.isEmpty()) {
            // Two layers: the storage password opens the session key, and the session key opens
            // the script.
            const auto key = KQPatchCryptor::decrypt(keyData, storagePassword());
            const auto script = key ? KQPatchCryptor::decrypt(patch, QString::fromUtf8(*key)) : std::nullopt;
            if (!script) {
                // A stored patch that fails its authentication is dropped: it never runs and its
                // version is not claimed to the server.
                model::Store::removeRow<PatchModel>(row->rowId);
                // With no value returned, the query leaves out "opv", as if no patch had ever been
                // stored.
                stored.reset();
            } else if (!script->isEmpty()) {
                // An empty script is not a failure: nothing runs, but the row is kept and its
                // version is still sent.
                runScript(QString::fromUtf8(*script));
            }
        }
    }
    return stored;
}

void KQPatchHelper::queryServerPatchWithPatchModel(const std::optional<PatchModel>& stored) {
    // Bounds the exchange, since handleReply queries again after each new key: the first query and
    // three key changes use up the four.
    if (g_queryCount >= kMaxQueries)
        return;
    // Counted before the key is encrypted, so an attempt that ends at an unreadable public key
    // uses up a query too.
    ++g_queryCount;
    QueryContext context;
    // Drawn anew for each query, so a retry after a key change does not reuse the earlier session
    // key.
    context.sessionKey = randomStringWithCount(32);
    context.appVersion = platform::bundle::shortVersion();
    context.sysVersion = platform::bundle::systemVersion();
    context.stored = stored;
    const QString sk = rsaEncrypt(context.sessionKey, serverPublicKey());
    if (sk.isEmpty()) {
        qWarning("patch: the server's public key cannot be read");
        return;
    }
    QJsonObject query{{QStringLiteral("pf"), KQUtils::platformType()},
                      {QStringLiteral("sk"), sk},
                      {QStringLiteral("psv"), context.sysVersion}};
    if (stored)
        query.insert(QStringLiteral("opv"), stored->patchVersion);
    // The context is captured by value because the reply may arrive after this function has
    // returned, and only it holds the session key that opens the reply.
    shell::service::queryPatch(query, [context](const shell::service::RawReply& reply) { handleReply(reply, context); });
}

void KQPatchHelper::handleReply(const shell::service::RawReply& reply, const QueryContext& context) {
    // A missing or non-numeric header becomes 0, which matches neither branch, so such a reply
    // changes nothing.
    const int flag = reply.header(QStringLiteral("_flag")).trimmed().toInt();
    if (flag == -1) {
        const QString key = reply.header(QStringLiteral("_npbk"));
        if (key.isEmpty())
            return;
        // A new key is taken only from a reply whose connection was verified; a header of a plain
        // reply could come from anyone on the way.
        if (!reply.overTls) {
            qWarning("patch: a key offered over an unverified connection is ignored");
            return;
        }
        platform::UserDefaults::standard().setValue(kPublicKeyDefaultsKey, key);
        // Passes the same stored patch on, so the retry claims the same version under the new key.
        queryServerPatchWithPatchModel(context.stored);
    } else if (flag == 1) {
        const auto script = KQPatchCryptor::decrypt(reply.body, context.sessionKey);
        // Nothing is stored unless the body opens under this query's session key and holds some
        // text.
        if (!script || script->isEmpty())
            return;
        runScript(QString::fromUtf8(*script));
        PatchModel row;
        row.patchVersion = reply.header(QStringLiteral("_cpv"));
        // The versions come from the query's context, so the row carries the ones it was asked
        // for.
        row.attachAppVersion = context.appVersion;
        row.attachSysVersion = context.sysVersion;
        row.setPatchBytes(reply.body);
        // The body stays encrypted under the session key, so that key is kept as well, sealed with
        // the storage password; runStoredPatch needs both.
        row.setAesKeyBytes(KQPatchCryptor::encrypt(context.sessionKey.toUtf8(), storagePassword()));
        // Clearing the table in the same transaction as the save keeps it to one row and avoids
        // losing the old patch if the new one is not written.
        model::Store::inTransaction([&] {
            model::Store::removeWhere<PatchModel>();
            model::Store::save(row);
        });
    }
}

void KQPatchHelper::startTestPatch() {
    platform::dispatch::async_background([] {
        QFile file(platform::paths::resource(QStringLiteral("demoPatch.js")));
        // A resource that is missing or cannot be opened ends the test quietly, with no script
        // run.
        if (!file.open(QIODevice::ReadOnly))
            return;
        runScript(QString::fromUtf8(file.readAll()));
    });
}

void KQPatchHelper::setScriptRunner(std::function<bool(const QString&)> runner) {
    g_runner = std::move(runner);
}

int KQPatchHelper::queryCount() {
    return g_queryCount;
}

// Covers only the three variables of this process; a stored public key and a stored patch remain.
void KQPatchHelper::resetForTesting() {
    g_queryCount = 0;
    g_runner = nullptr;
    g_lastResult.clear();
}

QString KQPatchHelper::lastScriptResult() {
    return g_lastResult;
}
