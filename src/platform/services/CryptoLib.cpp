/*
 * Opens libcrypto at run time and fills a table with one pointer per function named in the
 * header's list. The table is all or nothing: one missing function makes the whole result null, so
 * a caller that gets a table need not check single entries.
 */
#include "platform/services/CryptoLib.h"

#include <QLibrary>
#include <QtDebug>
#include <openssl/opensslv.h>

namespace platform {

namespace {

const CryptoLib* open() {
    // The major version the headers were written for names the library file ("libcrypto.so.3").
    static QLibrary lib(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!lib.load()) {
        qWarning().noquote() << "libcrypto cannot be opened:" << lib.errorString();
        return nullptr;
    }
    static CryptoLib table;
    // The loop over names goes on after a miss, so the log names each absent function.
    bool complete = true;
#define KESTOVA_CRYPTO_RESOLVE(name)                                                                                 \
    table.name = reinterpret_cast<decltype(table.name)>(lib.resolve(#name));                                       \
    if (!table.name) {                                                                                               \
        qWarning() << "libcrypto lacks" << #name;                                                                    \
        complete = false;                                                                                            \
    }
    KESTOVA_CRYPTO_FUNCTIONS(KESTOVA_CRYPTO_RESOLVE)
#undef KESTOVA_CRYPTO_RESOLVE
    return complete ? &table : nullptr;
}

} // namespace

const CryptoLib* CryptoLib::get() {
    // The static initialiser runs open() once even with several threads, and a null result is kept
    // too.
    static const CryptoLib* lib = open();
    return lib;
}

} // namespace platform
