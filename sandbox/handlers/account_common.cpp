/*
 * Keeps SMS codes, payment password hashes and social account links in three tables, and builds
 * the login answer. A number has one row in account_sms that moves through fixed steps: issueCode
 * writes it, checkCode trades the code for a ticket, and consumeTicket or consumeCheckedNumber
 * spends that ticket. Functions that touch these tables call ensureTables first, so no separate
 * setup call is needed.
 */
#include "sandbox/handlers/account_common.h"

#include "sandbox/Crypto.h"
#include "sandbox/Db.h"

#include <QDateTime>
#include <QRegularExpression>

namespace sandbox::account {
namespace {

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// The group keeps any alternation in the pattern inside both anchors. A null string fails
// outright, while an empty one is still put to the pattern.
bool fullMatch(const QString& pattern, const QString& s) {
    const QRegularExpression re(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"));
    return !s.isNull() && re.match(s).hasMatch();
}

// An empty list or a 0 in the list accepts any purpose. Otherwise one entry must be equal: purpose
// 3 passes {1, 3} but not {1, 2}.
bool purposeAllowed(int purpose, std::initializer_list<int> purposes) {
    if (purposes.size() == 0)
        return true;
    for (int p : purposes)
        if (p == 0 || p == purpose)
            return true;
    return false;
}

} // namespace

// Safe to repeat, since each step acts only when its table or column is absent. With mobile as
// primary key, a number can have only one pending code, whatever its purpose.
void ensureTables(Db& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS account_sms (mobile TEXT PRIMARY KEY, code TEXT NOT NULL, purpose INTEGER NOT NULL, "
        "expires INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, ticket TEXT, ticket_expires INTEGER, device TEXT)"));
    // State folders made before codes were bound to the checking device lack the column.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('account_sms') WHERE name = 'device'")).toInt())
        db.exec(QStringLiteral("ALTER TABLE account_sms ADD COLUMN device TEXT"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS account_payment (user_id INTEGER PRIMARY KEY, hash TEXT NOT NULL)"));
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS account_social (provider TEXT NOT NULL, open_id TEXT NOT NULL, "
        "user_id INTEGER NOT NULL, PRIMARY KEY (provider, open_id))"));
}

bool isMobile(const QString& mobile) { return fullMatch(QStringLiteral("(0|86|17951)?1[0-9]{10}"), mobile); }
bool isLoginPassword(const QString& password) { return fullMatch(QStringLiteral("[0-9a-zA-Z]{6,16}"), password); }
bool isPayPassword(const QString& password) { return fullMatch(QStringLiteral("[0-9]{6}"), password); }

QString text(const QJsonObject& params, const QString& key) {
    const QJsonValue v = params.value(key);
    if (v.isString())
        return v.toString().trimmed();
    // With 17 significant digits an 11-digit mobile number sent as a JSON number stays plain
    // digits; the default of 6 would turn it into exponent form. Values that are neither text nor
    // number give a null string.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}

// Applies the same expiry and attempt limits as checkCode, so a code that was already traded for a
// ticket is no longer returned.
QString lastCode(Db& db, const QString& mobile) {
    ensureTables(db);
    const auto row = db.queryOne(QStringLiteral("SELECT code, expires, attempts FROM account_sms WHERE mobile = ?"), {mobile});
    if (!row || row->value(QStringLiteral("expires")).toInteger() <= now()
        || row->value(QStringLiteral("attempts")).toInt() >= kMaxCodeAttempts)
        return QString();
    return row->value(QStringLiteral("code")).toString();
}

QString issueCode(Db& db, const QString& mobile, int purpose) {
    ensureTables(db);
    const QByteArray r = crypto::randomBytes(4);
    quint32 n = 0;
    // The four bytes form one 32-bit number, high byte first. The quint8 cast stops a negative
    // char from setting the higher bits. The remainder is padded to six digits, so 42 becomes
    // "000042".
    for (char c : r)
        n = (n << 8) | quint8(c);
    const QString code = QStringLiteral("%1").arg(n % 1000000u, 6, 10, QLatin1Char('0'));
    // Replacing the row also resets the attempts and drops the ticket and device, so a new code
    // ends any ticket still open for that number.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO account_sms (mobile, code, purpose, expires, attempts, ticket, ticket_expires, "
                           "device) VALUES (?, ?, ?, ?, 0, NULL, NULL, NULL)"),
            {mobile, code, purpose, now() + kCodeLifetime});
    return code;
}

std::optional<QString> checkCode(Db& db, const QString& mobile, const QString& code, const QString& device) {
    ensureTables(db);
    const auto row = db.queryOne(QStringLiteral("SELECT code, expires, attempts FROM account_sms WHERE mobile = ?"), {mobile});
    if (!row || code.isEmpty())
        return std::nullopt;
    // An expiry equal to the current second already counts as expired. After four wrong tries the
    // right code still passes; after five it is refused as well.
    if (row->value(QStringLiteral("expires")).toInteger() <= now()
        || row->value(QStringLiteral("attempts")).toInt() >= kMaxCodeAttempts)
        return std::nullopt;
    if (row->value(QStringLiteral("code")).toString() != code) {
        db.exec(QStringLiteral("UPDATE account_sms SET attempts = attempts + 1 WHERE mobile = ?"), {mobile});
        return std::nullopt;
    }
    // Setting expires to 0 voids the code, while the ticket runs on its own clock of
    // kTicketLifetime from now. An empty device is stored as NULL.
    const QString ticket = crypto::randomHex(16);
    // A code is good for one check: it is void once it has yielded its ticket.
    db.exec(QStringLiteral("UPDATE account_sms SET ticket = ?, ticket_expires = ?, expires = 0, device = ? WHERE mobile = ?"),
            {ticket, now() + kTicketLifetime, device.isEmpty() ? QVariant() : QVariant(device), mobile});
    return ticket;
}

bool consumeTicket(Db& db, const QString& mobile, const QString& ticket, std::initializer_list<int> purposes) {
    ensureTables(db);
    // A spent or not yet issued ticket is NULL and reads as "", so an empty argument would
    // otherwise equal it.
    if (ticket.isEmpty())
        return false;
    const auto row = db.queryOne(
        QStringLiteral("SELECT purpose, ticket, ticket_expires FROM account_sms WHERE mobile = ?"), {mobile});
    if (!row || row->value(QStringLiteral("ticket")).toString() != ticket
        || row->value(QStringLiteral("ticket_expires")).toInteger() <= now()
        || !purposeAllowed(row->value(QStringLiteral("purpose")).toInt(), purposes))
        return false;
    // Only a full success clears the ticket. A call with the wrong purpose leaves it usable for
    // the right one.
    db.exec(QStringLiteral("UPDATE account_sms SET ticket = NULL, ticket_expires = NULL WHERE mobile = ?"), {mobile});
    return true;
}

bool consumeCheckedNumber(Db& db, const QString& mobile, const QString& device, std::initializer_list<int> purposes) {
    ensureTables(db);
    // A check made without a device reads back as "", which an empty argument would match.
    if (device.isEmpty())
        return false;
    const auto row = db.queryOne(QStringLiteral("SELECT ticket, device FROM account_sms WHERE mobile = ?"), {mobile});
    if (!row || row->value(QStringLiteral("device")).toString() != device)
        return false;
    // The ticket comes from the row itself, so what consumeTicket really decides here is whether
    // it is unspent, unexpired and of an allowed purpose.
    return consumeTicket(db, mobile, row->value(QStringLiteral("ticket")).toString(), purposes);
}

void expireCode(Db& db, const QString& mobile, int secondsFromNow) {
    ensureTables(db);
    db.exec(QStringLiteral("UPDATE account_sms SET expires = ?, ticket_expires = ? WHERE mobile = ?"),
            {now() + secondsFromNow, now() + secondsFromNow, mobile});
}

bool isProfileComplete(const QJsonObject& p) {
    const bool hasSex = !p.value(QStringLiteral("sex")).toVariant().toString().isEmpty();
    const bool hasBirth = !p.value(QStringLiteral("birthDate")).toString().isEmpty()
        || !p.value(QStringLiteral("birthday")).toString().isEmpty();
    return hasSex && hasBirth && p.value(QStringLiteral("height")).toDouble() > 0
        && p.value(QStringLiteral("weight")).toDouble() > 0;
}

// Asks for tokens on every call, so call it only once the login is accepted. A user with no stored
// profile is reported as incomplete.
QJsonObject loginData(Context& ctx, const QString& userId, bool firstLogin) {
    const Db::Tokens t = ctx.db.issueTokens(userId);
    const QJsonObject profile = ctx.db.user(userId).value_or(QJsonObject());
    return QJsonObject{
        {QStringLiteral("id"), userId},
        {QStringLiteral("accessToken"), t.accessToken},
        {QStringLiteral("refreshToken"), t.refreshToken},
        {QStringLiteral("completion"), isProfileComplete(profile)},
        {QStringLiteral("firstLogin"), firstLogin},
    };
}

bool hasPayPassword(Db& db, const QString& userId) {
    ensureTables(db);
    return db.queryOne(QStringLiteral("SELECT hash FROM account_payment WHERE user_id = ?"), {userId.toLongLong()}).has_value();
}

// False both for a wrong password and when none is set; hasPayPassword tells the two apart.
bool checkPayPassword(Db& db, const QString& userId, const QString& password) {
    ensureTables(db);
    const auto row = db.queryOne(QStringLiteral("SELECT hash FROM account_payment WHERE user_id = ?"), {userId.toLongLong()});
    return row && crypto::verifyPassword(password, row->value(QStringLiteral("hash")).toString());
}

// Overwrites any earlier hash without checks. The format and the old password are for the caller
// to verify beforehand.
void setPayPassword(Db& db, const QString& userId, const QString& password) {
    ensureTables(db);
    db.exec(QStringLiteral("INSERT OR REPLACE INTO account_payment (user_id, hash) VALUES (?, ?)"),
            {userId.toLongLong(), crypto::hashPassword(password)});
}

QString socialUser(Db& db, const QString& provider, const QString& openId) {
    ensureTables(db);
    const QVariant id = db.scalar(QStringLiteral("SELECT user_id FROM account_social WHERE provider = ? AND open_id = ?"),
                                  {provider, openId});
    return id.isValid() && !id.isNull() ? QString::number(id.toLongLong()) : QString();
}

// The user and the link are written in one transaction, and the lambda reports false if either
// step fails. For provider "qq" and id "abc" the stored mobile is "social:qq:abc", which isMobile
// rejects, so the password login stops at its format check.
QString createSocialUser(Db& db, const QString& provider, const QString& openId, const QJsonObject& profile) {
    ensureTables(db);
    QString userId;
    const bool ok = db.transaction([&] {
        // Nobody can log in with the placeholder: its password is random and never handed out.
        userId = db.createUser(QLatin1String(kNoMobilePrefix) + provider + QLatin1Char(':') + openId,
                               crypto::randomHex(16), profile);
        return !userId.isEmpty()
            && db.exec(QStringLiteral("INSERT INTO account_social (provider, open_id, user_id) VALUES (?, ?, ?)"),
                       {provider, openId, userId.toLongLong()});
    });
    // userId may already be filled when the link insert fails, so the result depends on ok and not
    // on userId.
    return ok ? userId : QString();
}

// Real numbers that passed isMobile hold digits only, so they cannot start with the prefix.
QString mobileForDisplay(const QString& storedMobile) {
    return storedMobile.startsWith(QLatin1String(kNoMobilePrefix)) ? QString() : storedMobile;
}

} // namespace sandbox::account
