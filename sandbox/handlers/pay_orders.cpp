// The order book and the wallet ledger. Money is kept in whole cents.
//
// Orders: a group per purchase of one price entry of a seeded doctor ("<doctorId>-<serviceClass>"),
// booked unpaid (status 0), paid (7) only when the payment provider's notification for a booked
// trade arrives signed with the provider's own key (or by the balance with the payment password, or
// by a card the bank issued to the buyer), cancelled (6) when still unpaid after kPayLimitSeconds,
// refunded (9) once, only
// when refundable and asked by the buyer; the refund goes to the buyer's wallet.
// Wallet: available and frozen amounts and coins per user; a withdrawal moves money from available
// to frozen until it arrives. No figure ever goes below zero. The figures are mirrored into the
// user's profile, which the fund query reads.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/account_common.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace sandbox {
namespace inquiry_forms {
// These hooks are declared by hand rather than through a header, so each signature must stay
// identical to the definition in its own module or the link fails. settleOrder calls all four with
// the same arguments, and only the namespace tells them apart.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
}
namespace followup_offline {
// bookOrder asks this before it books at the listed price. A returned reply ends the booking,
// whether it reports success or a refusal; nullopt lets the ordinary booking go on.
std::optional<Reply> bookConsultationOrder(Context& ctx, const QJsonObject& request, const QJsonObject& doctor, qint64 serviceClass);
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
}
namespace followup_service {
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
}
namespace plan_purchase {
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
}
namespace pay_orders {
// These two are defined at the bottom, after the unnamed namespace has closed, because they need
// external linkage. Moving a definition inside that namespace would create a second, file-local
// function and leave this declaration without a body.
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
std::optional<qint64> businessOrderStatus(Context& ctx, const QString& businessDataId);
namespace {

// orderOf compares an order's age with this limit. The order string built in depositBooking also
// carries the period, written out as "15m", so a change here has to be made there too.
constexpr qint64 kPayLimitSeconds = 15 * 60;
constexpr qint64 kMaxRechargeCents = 5000000;   // 50 000 yuan
// Both the route registration and the notification address put into each payment booking use this
// constant, so the address handed out always matches the route that answers it.
const char* kNotifyPath = "/ks-api/payment/alipay_notify";

Reply bad(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }
Reply refused(const char* code, const QString& message) { return Reply::fail(QString::fromLatin1(code), message); }

QString str(const QJsonObject& o, const char* key) { return account::text(o, QString::fromLatin1(key)); }

// A money figure of a request in cents; false when it is not a finite number.
bool centsOf(const QJsonValue& v, qint64& out) {
    // Accepts a JSON number or a text holding one, such as "299.00"; booleans, null and absent
    // values fail. On failure `out` is left untouched, and callers count on that: newOrder keeps
    // its 0 and alipayNotify its -1. Negative figures pass, so a caller that needs a positive
    // amount must test the sign itself.
    double d = 0;
    if (v.isDouble()) d = v.toDouble();
    else if (v.isString()) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return false;
    } else return false;
    // A text such as "inf" or "nan" can convert successfully, hence the finite test. The bound has
    // to come before the conversion to cents: 1e12 yuan becomes 1e14 cents, well within qint64,
    // while an unbounded value could overflow the integer.
    if (!std::isfinite(d) || std::fabs(d) > 1e12) return false;
    // Rounding matters because most decimal fractions have no exact binary form: 19.99 * 100.0
    // comes out just below 1999, so plain truncation would give 1998 cents, while llround gives
    // 1999.
    out = qint64(std::llround(d * 100.0));
    return true;
}
// For replies, the profile and price entries; balances are added and compared in cents so that
// binary fractions never build up. Price entries return through centsOf without loss: 29900 cents
// become 299.0 and then 29900 again.
double yuan(qint64 cents) { return double(cents) / 100.0; }
// Always writes two decimals: 29900 gives "299.00", 1205 gives "12.05" and 5 gives "0.05". It
// expects a figure of zero or more, since the remainder of a negative one would bring its own
// minus sign; depositBooking passes only positive amounts.
QString yuanText(qint64 cents) { return QString::asprintf("%lld.%02lld", cents / 100, cents % 100); }

// The zone is fixed so that the text does not depend on the machine's own setting. It is meant for
// display; the payment limit and the order of the lists work on the epoch seconds of nowSecs.
QString nowText(Context& ctx) {
    return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
qint64 nowSecs(Context& ctx) { return ctx.server.now().toSecsSinceEpoch(); }

// Creates what is missing and can be called any number of times, so each entry point calls it
// before its first query instead of relying on a start-up step. IF NOT EXISTS leaves an existing
// table as it is: a column added to one of these statements does not reach a database that already
// has the table.
void ensureSchema(Db& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_orders (groupId TEXT PRIMARY KEY, userId TEXT, serialNumber TEXT,"
                           " status INTEGER, cents INTEGER, createdAt INTEGER, createTime TEXT, line TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_trades (tradeNo TEXT PRIMARY KEY, userId TEXT, kind TEXT,"
                           " groupId TEXT, cents INTEGER, paid INTEGER, sign TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_wallet (userId TEXT PRIMARY KEY, available INTEGER,"
                           " frozen INTEGER, coins INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_ledger (id INTEGER PRIMARY KEY AUTOINCREMENT, userId TEXT,"
                           " createTime TEXT, cents INTEGER, backup TEXT, backupTitle TEXT, otherSide TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_coins (id INTEGER PRIMARY KEY AUTOINCREMENT, userId TEXT,"
                           " trigerType INTEGER, trigerTypeName TEXT, changeTime TEXT, changeCoin INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_withdrawals (id INTEGER PRIMARY KEY AUTOINCREMENT, userId TEXT,"
                           " cents INTEGER, bankCode TEXT, bankName TEXT, cardNo TEXT, arrived INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_cards (bankInfoId TEXT PRIMARY KEY, userId TEXT, bankCode TEXT,"
                           " bankName TEXT, cardNo TEXT, cardType INTEGER, lastUseTime INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pay_secret (id INTEGER PRIMARY KEY, secret TEXT)"));
}

// Two keys, made once per state: 1 signs the order strings the app hands to the payment app (the
// app sees those signatures); 2 signs the provider's notifications to the platform, and never leaves
// the server.
QByteArray secret(Db& db, int which = 1) {
    ensureSchema(db);
    QString s = db.scalar(QStringLiteral("SELECT secret FROM pay_secret WHERE id = ?"), {which}).toString();
    if (s.isEmpty()) {
        // Reached on the first use of a key number only. The 32 random bytes are stored as 64 hex
        // characters, and it is those characters, not the raw bytes, that serve as the HMAC key,
        // so the first call and later ones return the same key.
        QByteArray raw(32, Qt::Uninitialized);
        for (char& c : raw) c = char(QRandomGenerator::system()->bounded(256));
        s = QString::fromLatin1(raw.toHex());
        db.exec(QStringLiteral("INSERT OR REPLACE INTO pay_secret (id, secret) VALUES (?, ?)"), {which, s});
    }
    return s.toLatin1();
}
constexpr int kNotifyKey = 2;

// The prefix tells the kinds of id apart, followed by the milliseconds of the machine's clock and
// six random digits that separate ids made in the same millisecond. It does not use the server's
// `now()`, so the time inside an id may differ from the order's createdAt.
QString newId(const char* prefix) {
    return QString::fromLatin1(prefix) + QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QString::number(QRandomGenerator::global()->bounded(100000, 999999));
}

// ---- wallet ----

struct Wallet { qint64 available = 0, frozen = 0, coins = 0; };

// Reading can write: a user without a row gets one, filled from the profile. From then on the row
// is the source and the profile only a copy, so a later change to the profile's balance alone is
// not picked up here.
Wallet wallet(Db& db, const QString& userId) {
    ensureSchema(db);
    const auto row = db.queryOne(QStringLiteral("SELECT available, frozen, coins FROM pay_wallet WHERE userId = ?"), {userId});
    if (row) return {row->value(QStringLiteral("available")).toInteger(), row->value(QStringLiteral("frozen")).toInteger(),
                     row->value(QStringLiteral("coins")).toInteger()};
    // First use: the figures the profile holds.
    const QJsonObject p = db.user(userId).value_or(QJsonObject());
    Wallet w;
    qint64 c = 0;
    // Negative or unreadable profile figures start as zero, so the rule that no figure is below
    // zero already holds for the first row. `c` is reused for both figures, which works because it
    // is read only after centsOf has succeeded.
    if (centsOf(p.value(QStringLiteral("accountBalance")), c) && c > 0) w.available = c;
    if (centsOf(p.value(QStringLiteral("frozenAmount")), c) && c > 0) w.frozen = c;
    w.coins = std::max<qint64>(0, qint64(p.value(QStringLiteral("ksCoin")).toDouble()));
    db.exec(QStringLiteral("INSERT INTO pay_wallet (userId, available, frozen, coins) VALUES (?, ?, ?, ?)"),
            {userId, w.available, w.frozen, w.coins});
    return w;
}

// Stores the wallet (refusing any negative figure) and mirrors it into the profile.
bool storeWallet(Db& db, const QString& userId, const Wallet& w) {
    // Tested before anything is written, so a refusal leaves both the row and the profile as they
    // were. Callers inside a transaction must pass the false on, because they may already have
    // written other rows that have to be undone with it.
    if (w.available < 0 || w.frozen < 0 || w.coins < 0) return false;
    db.exec(QStringLiteral("INSERT OR REPLACE INTO pay_wallet (userId, available, frozen, coins) VALUES (?, ?, ?, ?)"),
            {userId, w.available, w.frozen, w.coins});
    // With 7000 cents available and 3000 frozen the profile shows a balance of 70.00, a frozen
    // amount of 30.00 and a total of 100.00. A direct update of pay_wallet would bypass this copy
    // and leave the profile showing old figures.
    db.updateProfile(userId, QJsonObject{{QStringLiteral("accountBalance"), yuan(w.available)},
                                         {QStringLiteral("frozenAmount"), yuan(w.frozen)},
                                         {QStringLiteral("allAmount"), yuan(w.available + w.frozen)},
                                         {QStringLiteral("enabledWithdrawal"), yuan(w.available)},
                                         {QStringLiteral("ksCoin"), double(w.coins)}});
    return true;
}

// `cents` is signed: negative for money the user spends or withdraws, positive for a recharge or a
// refund. This writes the history line only and changes no balance. An order paid by card or
// through the payment provider gets a line without the wallet moving, so the sum of the ledger is
// not the wallet balance.
void addLedger(Context& ctx, const QString& userId, qint64 cents, const QString& backup, const QString& title,
               const QString& otherSide) {
    ctx.db.exec(QStringLiteral("INSERT INTO pay_ledger (userId, createTime, cents, backup, backupTitle, otherSide) VALUES (?, ?, ?, ?, ?, ?)"),
                {userId, nowText(ctx), cents, backup, title, otherSide});
}

// ---- price entries of the seeded doctors ----

QJsonArray priceEntries(const QJsonObject& doctor) {
    // The list is computed from the doctor record on every call and stored nowhere. A changed
    // price, or a service the doctor has switched off, therefore takes effect at the next lookup
    // through findEntry, while orders already booked keep the figures copied into them.
    QJsonArray list;
    const QString id = str(doctor, "doctorId");
    // The id built here is the one findEntry takes apart again, so both must keep the same form.
    // The discount is a ratio: 99900 of 120000 cents gives 0.8325. A free entry gets 1.0, which
    // avoids dividing by zero.
    auto entry = [&](int serviceClass, qint64 priceCents, qint64 discountCents, const QString& name, int period, const char* unit) {
        list.append(QJsonObject{{QStringLiteral("doctorServicePriceId"), id + QLatin1Char('-') + QString::number(serviceClass)},
                                {QStringLiteral("serviceClass"), serviceClass}, {QStringLiteral("serviceName"), name},
                                {QStringLiteral("serviceDescription"), name}, {QStringLiteral("price"), yuan(priceCents)},
                                {QStringLiteral("discount"), priceCents > 0 ? double(discountCents) / double(priceCents) : 1.0},
                                {QStringLiteral("discountPrice"), yuan(discountCents)},
                                {QStringLiteral("servicePeriod"), period}, {QStringLiteral("servicePeriodUnit"), QString::fromLatin1(unit)}});
    };
    qint64 inquiry = 0;
    // The entry is left out when inquiries are closed or the doctor's price cannot be read as a
    // number, so such a service cannot be booked by its id either. `inquiry` is used only after
    // centsOf has set it.
    if (doctor.value(QStringLiteral("inquiryOpen")).toInt() == 1 && centsOf(doctor.value(QStringLiteral("price")), inquiry))
        entry(0, inquiry, inquiry, QStringLiteral("在线咨询"), 1, "F");
    // With a price of zero, newOrder starts the order at status 1 and the reply says that nothing
    // has to be paid.
    entry(4, 0, 0, QStringLiteral("线下会诊"), 1, "F");   // the fee is agreed per consultation
    entry(11, 0, 0, QStringLiteral("优质就医"), 1, "F");
    // Service classes from 12 up count as packages that can be given away: serviceInfo offers them
    // and present accepts them by that number alone. A new entry numbered 12 or higher would
    // become a gift as well.
    entry(12, 120000, 99900, QStringLiteral("康复计划(年)"), 12, "M");
    entry(13, 40000, 29900, QStringLiteral("康复计划(季)"), 3, "M");
    qint64 plus = 0;   // add-on outpatient numbers (followup_appoint.cpp)
    if (doctor.value(QStringLiteral("plusService")).toBool() && centsOf(doctor.value(QStringLiteral("plusPrice")), plus))
        entry(5, plus, plus, QStringLiteral("门诊加号"), 1, "F");
    return list;
}

// The entry and its doctor travel together because newOrder takes the prices from one and the
// doctor's name and picture from the other. Both are copies, so the order does not depend on the
// record afterwards.
struct PriceEntry { QJsonObject entry, doctor; };
std::optional<PriceEntry> findEntry(Db& db, const QString& priceId) {
    // Splitting at the last dash lets a doctor id contain dashes itself: "d-7-12" is doctor "d-7"
    // with class 12. The test refuses an id without a dash (-1) and one with nothing before it
    // (0).
    const int dash = priceId.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0) return std::nullopt;
    const auto doctor = db.record(QString(), kind::doctor, priceId.left(dash));
    if (!doctor) return std::nullopt;
    // The whole id is compared as text, so "d7-012" does not find "d7-12", and a class this doctor
    // does not offer at the moment finds nothing.
    for (const QJsonValue& v : priceEntries(*doctor))
        if (str(v.toObject(), "doctorServicePriceId") == priceId) return PriceEntry{v.toObject(), *doctor};
    return std::nullopt;
}

// ---- orders ----

struct Order {
    // `cents` is what the buyer owes or has paid, and `createdAt` starts the payment limit.
    // Besides the unpaid, cancelled, paid and refunded states, status 1 marks an order with
    // nothing left to pay: a free service or a received gift. `line` is the JSON of the one item
    // bought, kept in a single text column.
    QString groupId, userId, serialNumber, createTime;
    qint64 status = 0, cents = 0, createdAt = 0;
    QJsonObject line;
};

// Loads an order by id alone and does not look at whose it is, so a caller that takes the id from
// a request must compare `userId`, as callersOrder does. Going through here rather than reading
// the row directly is what makes the payment limit take effect, since no timer cancels orders.
std::optional<Order> orderOf(Context& ctx, const QString& groupId) {
    ensureSchema(ctx.db);
    const auto row = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_orders WHERE groupId = ?"), {groupId});
    if (!row) return std::nullopt;
    Order o;
    o.groupId = row->value(QStringLiteral("groupId")).toString();
    o.userId = row->value(QStringLiteral("userId")).toString();
    o.serialNumber = row->value(QStringLiteral("serialNumber")).toString();
    o.createTime = row->value(QStringLiteral("createTime")).toString();
    o.status = row->value(QStringLiteral("status")).toInteger();
    o.cents = row->value(QStringLiteral("cents")).toInteger();
    o.createdAt = row->value(QStringLiteral("createdAt")).toInteger();
    o.line = QJsonDocument::fromJson(row->value(QStringLiteral("line")).toString().toUtf8()).object();
    // An order left unpaid past the limit is cancelled.
    if (o.status == 0 && nowSecs(ctx) - o.createdAt > kPayLimitSeconds) {
        // An order exactly 900 seconds old can still be paid; at 901 it lapses. The update repeats
        // the status condition so that a row which has left status 0 since it was read is not
        // overwritten with a cancellation.
        o.status = 6;
        ctx.db.exec(QStringLiteral("UPDATE pay_orders SET status = 6 WHERE groupId = ? AND status = 0"), {o.groupId});
    }
    return o;
}

// Writes the whole row under its group id, for new and changed orders alike. A replacement deletes
// the old row and inserts a new one, so a column added to the table must be listed here or its
// value is lost at the next store, and the rowid can change too. The compact JSON form matters to
// the LIKE search in serviceInfo.
void storeOrder(Context& ctx, const Order& o) {
    ctx.db.exec(QStringLiteral("INSERT OR REPLACE INTO pay_orders (groupId, userId, serialNumber, status, cents, createdAt, createTime, line)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {o.groupId, o.userId, o.serialNumber, o.status, o.cents, o.createdAt, o.createTime,
                 QString::fromUtf8(QJsonDocument(o.line).toJson(QJsonDocument::Compact))});
}

QJsonObject groupJson(const Order& o) {
    QJsonObject line = o.line;
    // The flag repeats the condition that refund checks, so the two have to change together. It is
    // computed for each reply and not saved with the line, because it follows the status.
    line.insert(QStringLiteral("canRefund"), o.status == 7 && o.cents > 0 ? 1 : 0);
    return QJsonObject{{QStringLiteral("orderGroupId"), o.groupId}, {QStringLiteral("serialNumber"), o.serialNumber},
                       {QStringLiteral("status"), QString::number(o.status)}, {QStringLiteral("actualPayment"), yuan(o.cents)},
                       {QStringLiteral("createTime"), o.createTime}, {QStringLiteral("orderInfoVOs"), QJsonArray{line}}};
}

// Books one item at the prices of the entry and stores it at once. The texts and figures are
// copied into the line, so an old order still shows what was bought after the doctor's prices or
// name have changed.
Order newOrder(Context& ctx, const QString& userId, const PriceEntry& p, const QString& goodsName) {
    Order o;
    o.groupId = newId("G");
    o.serialNumber = newId("NO");
    o.userId = userId;
    // `discountPrice` is what the buyer pays, `price` only the figure shown as the original. Class
    // 12 gives 99900 cents to pay with 1200.00 as the original price. If the figure is unreadable,
    // cents stays 0 and the order counts as free.
    centsOf(p.entry.value(QStringLiteral("discountPrice")), o.cents);
    // Only an order with something to pay starts unpaid. A free one skips status 0, so it never
    // lapses, and depositBooking and balancePayment refuse to take money for it.
    o.status = o.cents > 0 ? 0 : 1;
    o.createdAt = nowSecs(ctx);
    o.createTime = nowText(ctx);
    qint64 original = 0;
    centsOf(p.entry.value(QStringLiteral("price")), original);
    // businessDataId starts as a fresh id of its own. Functions that book for an existing record
    // replace it with that record's id and store the order a second time; settleOrder later hands
    // this value to the other modules.
    o.line = QJsonObject{{QStringLiteral("orderId"), newId("O")}, {QStringLiteral("businessDataId"), newId("B")},
                         {QStringLiteral("doctorId"), str(p.doctor, "doctorId")},
                         {QStringLiteral("doctorName"), p.doctor.value(QStringLiteral("name"))},
                         {QStringLiteral("doctorHeadUrl"), p.doctor.value(QStringLiteral("headUrl"))},
                         {QStringLiteral("goodsName"), goodsName},
                         {QStringLiteral("serviceClass"), p.entry.value(QStringLiteral("serviceClass"))},
                         {QStringLiteral("serviceTime"), p.entry.value(QStringLiteral("servicePeriod"))},
                         {QStringLiteral("serviceTimeUnit"), str(p.entry, "servicePeriodUnit") == QLatin1String("M") ? QStringLiteral("月") : QStringLiteral("天")},
                         {QStringLiteral("serviceNum"), 1}, {QStringLiteral("orderNum"), 1},
                         {QStringLiteral("originalPrice"), yuan(original)}, {QStringLiteral("actualPrice"), yuan(o.cents)},
                         {QStringLiteral("actualCoin"), 0},
                         {QStringLiteral("doctorServicePriceId"), str(p.entry, "doctorServicePriceId")}};
    storeOrder(ctx, o);
    return o;
}

// Marks the order paid and books the purchase in the buyer's ledger.
void settleOrder(Context& ctx, Order& o, const QString& how) {
    // The caller must have checked that the order is unpaid and must run this inside a
    // transaction: the status, the ledger line and the changes in the other modules belong
    // together. The wallet is not touched here, so a balance payment has to deduct the amount
    // itself.
    o.status = 7;
    storeOrder(ctx, o);
    addLedger(ctx, o.userId, -o.cents, o.line.value(QStringLiteral("goodsName")).toString(), how,
              o.line.value(QStringLiteral("doctorName")).toString());
    // The record the order was for (a paid inquiry form, an offline consultation) learns it is paid.
    const QString business = o.line.value(QStringLiteral("businessDataId")).toString();
    // All four modules are told about each paid order, without a choice by service class, and the
    // business id is their only clue to whether it concerns them. The order is already stored as
    // paid at this point, so a hook that reads it back sees status 7.
    inquiry_forms::orderSettled(ctx, o.userId, business);
    followup_offline::orderSettled(ctx, o.userId, business);
    followup_service::orderSettled(ctx, o.userId, business);
    plan_purchase::orderSettled(ctx, o.userId, business);
}

// The caller's order named by "orderGroupId" (or "orderGroupNo").
std::optional<Order> callersOrder(Context& ctx, const QJsonObject& p) {
    // The group id is tried first and the serial number only when that finds nothing. An order of
    // another user gives the same empty result as an unknown one, so the reply does not reveal
    // that the id exists.
    QString id = str(p, "orderGroupId");
    std::optional<Order> o = id.isEmpty() ? std::nullopt : orderOf(ctx, id);
    if (!o && !str(p, "orderGroupNo").isEmpty()) {
        const auto row = ctx.db.queryOne(QStringLiteral("SELECT groupId FROM pay_orders WHERE serialNumber = ?"), {str(p, "orderGroupNo")});
        if (row) o = orderOf(ctx, row->value(QStringLiteral("groupId")).toString());
    }
    if (!o || o->userId != ctx.userId) return std::nullopt;
    return o;
}

Reply bookOrder(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const QString priceId = str(p, "doctorServicePriceId");
    if (priceId.isEmpty()) return bad(QStringLiteral("缺少参数 doctorServicePriceId"));
    const auto entry = findEntry(ctx.db, priceId);
    if (!entry) return refused("-25", QStringLiteral("该服务不存在"));
    // An agreed offline consultation is priced at its own fees (followup_offline.cpp).
    if (auto booked = followup_offline::bookConsultationOrder(ctx, p, entry->doctor,
                                                              entry->entry.value(QStringLiteral("serviceClass")).toInteger()))
        return *booked;
    // Only the price id comes from the request; the amount is taken from the entry found on the
    // server, so a price sent along by the client has no effect.
    const Order o = newOrder(ctx, ctx.userId, *entry, entry->entry.value(QStringLiteral("serviceName")).toString());
    return Reply::ok(QJsonObject{{QStringLiteral("orderGroupId"), o.groupId}, {QStringLiteral("orderGroupNo"), o.serialNumber},
                                 {QStringLiteral("orderId"), o.line.value(QStringLiteral("orderId"))},
                                 {QStringLiteral("orderNo"), o.serialNumber}, {QStringLiteral("price"), yuan(o.cents)},
                                 {QStringLiteral("ksCoin"), 0}, {QStringLiteral("needPay"), o.status == 0 ? 1 : 0}});
}

// ---- payments ----

QString signTrade(Db& db, const QString& tradeNo, qint64 cents) {
    // Signs the trade number and the whole cents joined by "|", for example "T123|29900".
    // depositBooking stores the result with the trade, and paymentServicePay compares against that
    // stored copy instead of computing it again.
    return QString::fromLatin1(QMessageAuthenticationCode::hash((tradeNo + QLatin1Char('|') + QString::number(cents)).toUtf8(),
                                                                secret(db), QCryptographicHash::Sha256).toHex());
}

Reply depositBooking(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    // The default of -1 makes a missing or non-numeric channel fail the test below instead of
    // passing as channel 0.
    const qint64 channel = p.value(QStringLiteral("channel")).toInteger(-1);
    if (channel != 0 && channel != 1) return bad(QStringLiteral("不支持的支付方式"));
    QString kind, groupId, subject, groupNo;
    qint64 cents = 0;
    if (p.value(QStringLiteral("rechargeType")).toInteger() == 1) {
        // A recharge is the one case where the amount comes from the client, so it is checked for
        // being a number, above zero and within the limit. For an order the client's figure is not
        // read at all.
        if (!centsOf(p.value(QStringLiteral("paymentAmount")), cents) || cents <= 0 || cents > kMaxRechargeCents)
            return bad(QStringLiteral("充值金额不正确"));
        kind = QStringLiteral("recharge");
        subject = QStringLiteral("账户充值");
    } else {
        const auto o = callersOrder(ctx, p);
        if (!o) return refused("-30", QStringLiteral("订单不存在"));
        if (o->status == 6) return refused("-31", QStringLiteral("订单已超时取消"));
        if (o->status != 0) return refused("-32", QStringLiteral("订单已支付"));
        kind = QStringLiteral("order");
        groupId = o->groupId;
        groupNo = o->serialNumber;
        cents = o->cents;   // the server's price, whatever the client sent
        subject = o->line.value(QStringLiteral("goodsName")).toString();
    }
    // Each call books a new trade, so one order can have several open trades, for instance after
    // the buyer has left the payment app and started again. Only one can pay it: settleTrade finds
    // the order no longer unpaid when a second trade arrives.
    const QString tradeNo = newId("T");
    const QString sign = signTrade(ctx.db, tradeNo, cents);
    ctx.db.exec(QStringLiteral("INSERT INTO pay_trades (tradeNo, userId, kind, groupId, cents, paid, sign) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                {tradeNo, ctx.userId, kind, groupId, cents, sign});
    const QString notify = ctx.server.baseUrl() + QString::fromLatin1(kNotifyPath);
    QJsonObject reply{{QStringLiteral("outTradeNo"), tradeNo}, {QStringLiteral("subject"), subject},
                      {QStringLiteral("total_fee"), yuanText(cents)}, {QStringLiteral("alipayAsynNotifyUrl"), notify},
                      {QStringLiteral("processFinish"), 1}};
    if (!groupNo.isEmpty()) reply.insert(QStringLiteral("orderGroupNo"), groupNo);
    if (channel == 0) {
        // paymentServicePay reads this string back by key, so the key="value" form and the names
        // out_trade_no, total_fee and sign must stay. Passing all values in one arg() call fills
        // the places in a single pass, so a "%3" inside the subject is not replaced by mistake.
        const QString order = QStringLiteral("partner=\"2088000000000000\"&seller_id=\"pay@kestova.local\"&out_trade_no=\"%1\""
                                             "&subject=\"%2\"&body=\"%2\"&total_fee=\"%3\"&notify_url=\"%4\""
                                             "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
                                             "&it_b_pay=\"15m\"&sign=\"%5\"&sign_type=\"HMAC-SHA256\"")
                                  .arg(tradeNo, subject, yuanText(cents), notify, sign);
        reply.insert(QStringLiteral("alipayRequestParam"), order);
    }
    return Reply::ok(reply);
}

// Settles a booked trade once: an order becomes paid, a recharge reaches the wallet.
bool settleTrade(Context& ctx, const QJsonObject& trade, const QString& how) {
    const QString tradeNo = trade.value(QStringLiteral("tradeNo")).toString();
    // A repeated notification for a paid trade is reported as success without booking anything
    // again, so a sender that did not receive the first answer still gets a good one.
    if (trade.value(QStringLiteral("paid")).toInteger() != 0) return true;
    return ctx.db.transaction([&] {
        // The condition `paid = 0` together with the count of changed rows decides who settles the
        // trade. The object passed in was read earlier and may be out of date, so of two calls
        // only the one that really changes the row goes on to move money.
        ctx.db.exec(QStringLiteral("UPDATE pay_trades SET paid = 1 WHERE tradeNo = ? AND paid = 0"), {tradeNo});
        if (ctx.db.changes() != 1) return true;   // settled meanwhile
        const QString userId = trade.value(QStringLiteral("userId")).toString();
        const qint64 cents = trade.value(QStringLiteral("cents")).toInteger();
        // A recharge adds to the available amount and writes a positive ledger line. The result of
        // storeWallet becomes the result of the transaction, so a refused wallet must also undo
        // the ledger line and the paid mark.
        if (trade.value(QStringLiteral("kind")).toString() == QLatin1String("recharge")) {
            Wallet w = wallet(ctx.db, userId);
            w.available += cents;
            addLedger(ctx, userId, cents, QStringLiteral("账户充值"), how, QStringLiteral("科思呼吸"));
            return storeWallet(ctx.db, userId, w);
        }
        // The order is loaded again inside the transaction because it may have lapsed or been paid
        // through another trade since this one was booked. A trade booked after 14 minutes and
        // settled after 16 ends here, since orderOf then reports status 6.
        auto o = orderOf(ctx, trade.value(QStringLiteral("groupId")).toString());
        if (!o || o->status != 0) return false;   // cancelled meanwhile: the trade stays unpaid
        settleOrder(ctx, *o, how);
        return true;
    });
}

// The provider's signature of a notification: over the trade, its amount and its state.
QString signNotification(Db& db, const QString& tradeNo, const QString& totalFee, const QString& status) {
    // The amount enters as the text received, not as a number, so "299.00" and "299" give
    // different signatures. The signer and the checker must therefore use the same spelling; the
    // comparison of the value in cents is a separate step in alipayNotify.
    return QString::fromLatin1(QMessageAuthenticationCode::hash((tradeNo + QLatin1Char('|') + totalFee + QLatin1Char('|') + status).toUtf8(),
                                                                secret(db, kNotifyKey), QCryptographicHash::Sha256).toHex());
}

bool sameText(const QString& a, const QString& b) {
    // After the length check the two texts are compared through their digests rather than
    // directly, so the position of the first differing character in the input does not decide how
    // long the comparison runs.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return x.size() == y.size() && QMessageAuthenticationCode::hash(x, "cmp", QCryptographicHash::Sha256)
                                       == QMessageAuthenticationCode::hash(y, "cmp", QCryptographicHash::Sha256);
}

// The provider's asynchronous notification: {"out_trade_no", "total_fee", "trade_status", "sign"},
// signed with the provider's key. The order string's signature (which the buyer holds) is no proof.
Reply alipayNotify(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const auto trade = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_trades WHERE tradeNo = ?"), {str(p, "out_trade_no")});
    if (!trade) return refused("-30", QStringLiteral("交易不存在"));
    qint64 fee = -1;
    const QString expected = signNotification(ctx.db, str(p, "out_trade_no"), str(p, "total_fee"), str(p, "trade_status"));
    // Both tests are needed: the signature shows that the message came from the holder of the
    // notification key, and the comparison in cents shows that it speaks of the amount booked for
    // this trade. An unreadable fee leaves -1, which equals no booked amount.
    if (!sameText(str(p, "sign"), expected) || !centsOf(p.value(QStringLiteral("total_fee")), fee)
        || fee != trade->value(QStringLiteral("cents")).toInteger())
        return refused("-1", QStringLiteral("签名错误"));
    // A properly signed notification of another state is acknowledged and changes nothing, so the
    // trade stays open and a later success message can still settle it.
    if (str(p, "trade_status") != QLatin1String("TRADE_SUCCESS")) return Reply::ok();
    if (!settleTrade(ctx, *trade, QStringLiteral("支付宝支付"))) return refused("-33", QStringLiteral("订单已失效"));
    return Reply::ok();
}

// The payment service itself (what the payment app talks to): {"orderString": the signed order
// string the platform made}, confirmed by the payer: the request carries the signed-in buyer's own
// "accessToken" (the payment app's sheet is the user's), and only a caller on this machine is heard.
// The payment is checked against the platform's order signature and amount, and the provider then
// notifies the platform, signed with its own key.
Reply paymentServicePay(const Request& r, Context& ctx) {
    // A caller from another machine gets a reply that says the operation is unknown, before
    // anything is read from the database or the request.
    if (!r.remoteAddress.isLoopback()) return refused("-404", QStringLiteral("未知的操作：") + r.operation);
    ensureSchema(ctx.db);
    const QString order = str(r.json(), "orderString");
    // Returns the quoted value of one key. The key must follow the start or an "&" and be followed
    // directly by =", so asking for "sign" does not stop at "sign_type". A missing key gives an
    // empty text, which then finds no trade.
    auto value = [&order](const char* key) {
        const QRegularExpression re(QStringLiteral("(?:^|&)") + QString::fromLatin1(key) + QStringLiteral("=\"([^\"]*)\""));
        const QRegularExpressionMatch m = re.match(order);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString tradeNo = value("out_trade_no"), totalFee = value("total_fee");
    // Another user's trade is no trade of the payer's.
    const auto trade = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_trades WHERE tradeNo = ? AND userId = ?"),
                                       {tradeNo, ctx.userId});
    if (!trade) return refused("-30", QStringLiteral("交易不存在"));
    qint64 fee = -1;
    // The signature comes from the trade row, so a string altered in its signature is refused. The
    // amount needs its own test because the signature is only compared and not recomputed from the
    // fee in the string.
    if (!sameText(value("sign"), trade->value(QStringLiteral("sign")).toString()) || !centsOf(QJsonValue(totalFee), fee)
        || fee != trade->value(QStringLiteral("cents")).toInteger())
        return refused("-1", QStringLiteral("订单签名错误"));
    // The notification is passed on by a direct call with a copied request whose body is replaced.
    // It still goes through every check in alipayNotify, so money moves along one path whoever
    // notifies. The fee is passed as the same text that is signed here, because the signature
    // depends on its spelling.
    Request notify = r;
    const QString status = QStringLiteral("TRADE_SUCCESS");
    notify.body = QJsonDocument(QJsonObject{{QStringLiteral("out_trade_no"), tradeNo}, {QStringLiteral("total_fee"), totalFee},
                                            {QStringLiteral("trade_status"), status},
                                            {QStringLiteral("sign"), signNotification(ctx.db, tradeNo, totalFee, status)}})
                      .toJson(QJsonDocument::Compact);
    return alipayNotify(notify, ctx);
}

// A card number typed in is one of the user's only when bound already, or issued to the user by the
// bank (the seed's "bankCard" records), which binds it now. Empty when it is neither.
std::optional<QJsonObject> ownCard(Context& ctx, const QString& cardNo) {
    // A card bound earlier is returned as its complete row, while one bound just now carries only
    // the id, the bank and the number. Callers should use only those shared fields.
    if (auto bound = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_cards WHERE cardNo = ? AND userId = ?"), {cardNo, ctx.userId}))
        return bound;
    std::optional<QJsonObject> issued;
    for (const QJsonObject& c : ctx.db.listRecords(ctx.userId, kind::bankCard, 0, -1, false))
        if (c.value(QStringLiteral("cardNo")).toString() == cardNo) issued = c;
    if (!issued) return std::nullopt;
    // Finding an issued card also writes: it is bound with a new id, so the next call takes the
    // short way above and the card appears in boundCards. The bank falls back to a default when
    // the record has no text for its code or name.
    const QJsonObject card{{QStringLiteral("bankInfoId"), newId("C")}, {QStringLiteral("userId"), ctx.userId},
                           {QStringLiteral("bankCode"), issued->value(QStringLiteral("bankCode")).toString(QStringLiteral("ICBC"))},
                           {QStringLiteral("bankName"), issued->value(QStringLiteral("bankName")).toString(QStringLiteral("工商银行"))},
                           {QStringLiteral("cardNo"), cardNo}};
    ctx.db.exec(QStringLiteral("INSERT INTO pay_cards (bankInfoId, userId, bankCode, bankName, cardNo, cardType, lastUseTime)"
                               " VALUES (?, ?, ?, ?, ?, 1, ?)"),
                {card.value(QStringLiteral("bankInfoId")), ctx.userId, card.value(QStringLiteral("bankCode")),
                 card.value(QStringLiteral("bankName")), cardNo, nowSecs(ctx)});
    return card;
}

// Card payment of a booked trade: {"outTradeNo", "cardNo" | "bankInfoId", "bankCode", "bankName"}.
Reply bankCardPayment(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    // The search includes the user, so a trade number of somebody else gives the same answer as
    // one that does not exist.
    const auto trade = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_trades WHERE tradeNo = ? AND userId = ?"),
                                       {str(p, "outTradeNo"), ctx.userId});
    if (!trade) return refused("-30", QStringLiteral("交易不存在"));
    QString cardNo = str(p, "cardNo");
    const QString bankInfoId = str(p, "bankInfoId");
    // A bound card named by its id takes precedence and its stored number replaces the one in the
    // request, so the two cannot disagree. The lookup is limited to the caller's own cards.
    if (!bankInfoId.isEmpty()) {
        const auto card = ctx.db.queryOne(QStringLiteral("SELECT cardNo FROM pay_cards WHERE bankInfoId = ? AND userId = ?"),
                                          {bankInfoId, ctx.userId});
        if (!card) return refused("-34", QStringLiteral("银行卡不存在"));
        cardNo = card->value(QStringLiteral("cardNo")).toString();
    }
    static const QRegularExpression digits(QStringLiteral("^\\d{12,19}$"));
    if (!digits.match(cardNo).hasMatch()) return bad(QStringLiteral("银行卡号不正确"));
    // A number typed in pays only when it is one of the buyer's cards.
    if (bankInfoId.isEmpty() && !ownCard(ctx, cardNo)) return refused("-34", QStringLiteral("银行卡不存在"));
    // The card does not pass through the wallet: an order is marked paid directly, while a
    // recharge trade raises the available amount. Both kinds can be paid this way because
    // settleTrade chooses by the kind stored with the trade.
    if (!settleTrade(ctx, *trade, QStringLiteral("银行卡支付"))) return refused("-33", QStringLiteral("订单已失效"));
    return Reply::ok();
}

// Declared ahead because balancePayment hands gifts over to it, while its body stands with the
// other gift functions further down.
Reply present(const Request& r, Context& ctx);

// Balance payment of an order: {"orderGroupId", "financePassword"}; with "mobile" and
// "doctorServicePriceId" the gift of that package to the number.
Reply balancePayment(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    // The presence of "mobile" alone, even an empty one, makes the request a gift. This comes
    // before the password check because present makes its own.
    if (p.contains(QStringLiteral("mobile"))) return present(r, ctx);
    if (!account::checkPayPassword(ctx.db, ctx.userId, str(p, "financePassword")))
        return refused(account::kPayPasswordWrong, QStringLiteral("支付密码错误"));
    auto o = callersOrder(ctx, p);
    if (!o) return refused("-30", QStringLiteral("订单不存在"));
    if (o->status != 0) return refused(o->status == 6 ? "-31" : "-32", o->status == 6 ? QStringLiteral("订单已超时取消") : QStringLiteral("订单已支付"));
    // Set only as the last step inside the transaction, so every early return, above all a balance
    // that is too low, leaves it false and leads to the refusal below.
    bool ok = false;
    ctx.db.transaction([&] {
        // The wallet is read inside the transaction, so the amount tested is the amount reduced. A
        // balance exactly equal to the price is enough: 29900 cents pay an order of 29900 and
        // leave 0.
        Wallet w = wallet(ctx.db, ctx.userId);
        if (w.available < o->cents) return false;
        w.available -= o->cents;
        if (!storeWallet(ctx.db, ctx.userId, w)) return false;
        settleOrder(ctx, *o, QStringLiteral("余额支付"));
        ok = true;
        return true;
    });
    if (!ok) return refused("-35", QStringLiteral("余额不足"));
    return Reply::ok();
}

Reply orderList(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    // A missing, unreadable or negative page counts as page 1, so the offset below cannot be
    // negative. The size is 20 when absent and otherwise held between 1 and 100: "0" becomes 1 and
    // "500" becomes 100. Page 3 of 20 skips 40 rows.
    const qint64 pageNo = std::max<qint64>(1, str(p, "pageNo").toLongLong());
    const qint64 pageSize = std::clamp<qint64>(str(p, "pageSize").isEmpty() ? 20 : str(p, "pageSize").toLongLong(), 1, 100);
    QJsonArray list;
    const QString only = str(p, "orderGroupId");
    // Only the ids are selected; each order is then loaded through orderOf, so an unpaid one past
    // its limit already appears as cancelled in the list. The rowid settles the order of rows
    // booked in the same second. A given group id ignores the paging but keeps the limit to the
    // caller's own orders.
    std::vector<QJsonObject> rows = only.isEmpty()
        ? ctx.db.query(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ? ORDER BY createdAt DESC, rowid DESC LIMIT ? OFFSET ?"),
                       {ctx.userId, pageSize, (pageNo - 1) * pageSize})
        : ctx.db.query(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ? AND groupId = ?"), {ctx.userId, only});
    for (const QJsonObject& row : rows)
        if (auto o = orderOf(ctx, row.value(QStringLiteral("groupId")).toString())) list.append(groupJson(*o));
    return Reply::ok(list);
}

// {"orderGroupId", "orderId", "businessDataId"}: the buyer's paid, refundable line, once.
// An inquiry's order may be named by its record instead: {"streamFormId", "streamFormType": 0}.
Reply refund(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    std::optional<Order> o;
    if (str(p, "orderGroupId").isEmpty() && !str(p, "streamFormId").isEmpty()) {
        if (str(p, "streamFormType") != QStringLiteral("0")) return bad(QStringLiteral("退单类型无效"));
        const QString business = str(p, "streamFormId");
        // The business id is inside the JSON line, so the caller's orders are loaded one after
        // another and the first match ends the search. The query already limits them to the
        // caller.
        for (const QJsonObject& row : ctx.db.query(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ? ORDER BY rowid DESC"), {ctx.userId})) {
            auto candidate = orderOf(ctx, row.value(QStringLiteral("groupId")).toString());
            if (candidate && candidate->line.value(QStringLiteral("businessDataId")).toString() == business) {
                o = candidate;
                break;
            }
        }
        if (!o || o->userId != ctx.userId) return refused("-30", QStringLiteral("订单不存在"));
    } else {
        o = callersOrder(ctx, p);
        if (!o || o->line.value(QStringLiteral("orderId")).toString() != str(p, "orderId")) return refused("-30", QStringLiteral("订单不存在"));
    }
    if (o->status == 9) return refused("-36", QStringLiteral("该订单已退款"));
    if (o->status != 7 || o->cents <= 0) return refused("-37", QStringLiteral("该订单不可退款"));
    const bool ok = ctx.db.transaction([&] {
        // The status is changed first and under a condition, so the money is returned only by the
        // call that moved the order from 7 to 9. A second request finds no row to change and stops
        // before it reaches the wallet.
        ctx.db.exec(QStringLiteral("UPDATE pay_orders SET status = 9 WHERE groupId = ? AND status = 7"), {o->groupId});
        if (ctx.db.changes() != 1) return false;
        Wallet w = wallet(ctx.db, ctx.userId);
        w.available += o->cents;
        // The refund gets a positive line of its own, so the history keeps both entries: -29900
        // for the purchase and +29900 for the refund.
        addLedger(ctx, ctx.userId, o->cents, o->line.value(QStringLiteral("goodsName")).toString(), QStringLiteral("退款"),
                  o->line.value(QStringLiteral("doctorName")).toString());
        return storeWallet(ctx.db, ctx.userId, w);
    });
    if (!ok) return refused("-36", QStringLiteral("该订单已退款"));
    return Reply::ok();
}

Reply moneyStream(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    // The same paging limits as in orderList. The ledger id grows with each entry, so sorting by
    // it shows the newest first even when several lines carry the same second.
    const qint64 pageNo = std::max<qint64>(1, str(p, "pageNo").toLongLong());
    const qint64 pageSize = std::clamp<qint64>(str(p, "pageSize").isEmpty() ? 20 : str(p, "pageSize").toLongLong(), 1, 100);
    QJsonArray list;
    for (const QJsonObject& row : ctx.db.query(QStringLiteral("SELECT * FROM pay_ledger WHERE userId = ? ORDER BY id DESC LIMIT ? OFFSET ?"),
                                               {ctx.userId, pageSize, (pageNo - 1) * pageSize}))
        list.append(QJsonObject{{QStringLiteral("otherSideName"), row.value(QStringLiteral("otherSide"))},
                                {QStringLiteral("backup"), row.value(QStringLiteral("backup"))},
                                {QStringLiteral("backupTitle"), row.value(QStringLiteral("backupTitle"))},
                                {QStringLiteral("createTime"), row.value(QStringLiteral("createTime"))},
                                {QStringLiteral("amount"), yuan(row.value(QStringLiteral("cents")).toInteger())},
                                {QStringLiteral("succFlag"), 1}});
    return Reply::ok(list);
}

Reply coinStream(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const qint64 pageNo = std::max<qint64>(1, str(p, "pageNo").toLongLong());
    QJsonArray list;
    // The page size is fixed at 20 here, so the number in LIMIT and the factor in the offset must
    // be changed together.
    for (const QJsonObject& row : ctx.db.query(QStringLiteral("SELECT * FROM pay_coins WHERE userId = ? ORDER BY id DESC LIMIT 20 OFFSET ?"),
                                               {ctx.userId, (pageNo - 1) * 20}))
        list.append(QJsonObject{{QStringLiteral("trigerType"), row.value(QStringLiteral("trigerType"))},
                                {QStringLiteral("trigerTypeName"), row.value(QStringLiteral("trigerTypeName"))},
                                {QStringLiteral("changeTime"), row.value(QStringLiteral("changeTime"))},
                                {QStringLiteral("changeCoin"), row.value(QStringLiteral("changeCoin"))}});
    return Reply::ok(list);
}

// ---- gifts ----

// {"mobile", "serviceDoctorId"}: who the number is, the giver's balance and the doctor's packages.
Reply serviceInfo(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const QString mobile = str(p, "mobile");
    if (!account::isMobile(mobile)) return bad(QStringLiteral("手机号格式不正确"));
    const auto doctor = ctx.db.record(QString(), kind::doctor, str(p, "serviceDoctorId"));
    if (!doctor) return refused("-25", QStringLiteral("医生不存在"));
    const QString receiver = ctx.db.userIdForMobile(mobile);
    // 1 means that the number has no account, 2 that it has one without a current order from this
    // doctor, and 3 that such an order exists. Unpaid, cancelled and refunded orders do not count
    // for 3, while free and gifted ones with status 1 do.
    qint64 status = receiver.isEmpty() ? 1 : 2;
    if (!receiver.isEmpty()) {
        // This searches the stored text of the line, so it depends on the compact JSON that
        // storeOrder writes: a space after the colon would stop it from matching. The closing
        // quote in the pattern keeps doctor "d1" from matching "d12".
        const auto bought = ctx.db.queryOne(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ? AND status IN (1, 2, 4, 7)"
                                                           " AND line LIKE ?"),
                                            {receiver, QStringLiteral("%\"doctorId\":\"") + str(*doctor, "doctorId") + QStringLiteral("\"%")});
        if (bought) status = 3;
    }
    QJsonArray packages;
    for (const QJsonValue& v : priceEntries(*doctor))
        if (v.toObject().value(QStringLiteral("serviceClass")).toInt() >= 12) packages.append(v);
    return Reply::ok(QJsonObject{{QStringLiteral("userStatus"), status},
                                 {QStringLiteral("wallet"), yuan(wallet(ctx.db, ctx.userId).available)},
                                 {QStringLiteral("payPassword"), account::hasPayPassword(ctx.db, ctx.userId)},
                                 {QStringLiteral("priceDTOList"), status == 3 ? QJsonArray() : packages}});
}

// {"mobile", "doctorServicePriceId", "financePassword"}: paid from the giver's balance; a number
// without an account gets one.
Reply present(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const QString mobile = str(p, "mobile");
    if (!account::isMobile(mobile)) return bad(QStringLiteral("手机号格式不正确"));
    if (!account::checkPayPassword(ctx.db, ctx.userId, str(p, "financePassword")))
        return refused(account::kPayPasswordWrong, QStringLiteral("支付密码错误"));
    const auto entry = findEntry(ctx.db, str(p, "doctorServicePriceId"));
    // Smaller classes, such as a single inquiry, get the same refusal as an unknown service,
    // because only the packages can be given away.
    if (!entry || entry->entry.value(QStringLiteral("serviceClass")).toInt() < 12) return refused("-25", QStringLiteral("该服务不存在"));
    QString receiver = ctx.db.userIdForMobile(mobile);
    // An unknown number gives an empty receiver here, which passes this test. Its account is
    // created only inside the transaction, after the password and the package have been accepted.
    if (receiver == ctx.userId) return refused("-38", QStringLiteral("双方账户相同，请核对后重试"));
    bool ok = false;
    ctx.db.transaction([&] {
        if (receiver.isEmpty()) receiver = ctx.db.createUser(mobile, newId("P"));
        if (receiver.isEmpty()) return false;
        // The order is made before the balance is tested because the price in cents comes from it.
        // When the money is not enough, the false below has to undo this order and an account
        // created just above, which is why all of it stands in one transaction. The order belongs
        // to the receiver and appears in the receiver's list.
        Order gift = newOrder(ctx, receiver, *entry, entry->entry.value(QStringLiteral("serviceName")).toString());
        Wallet w = wallet(ctx.db, ctx.userId);
        if (w.available < gift.cents) return false;
        w.available -= gift.cents;
        if (!storeWallet(ctx.db, ctx.userId, w)) return false;
        // newOrder has stored the gift as unpaid, so it must be stored again once the giver has
        // paid. Status 1 instead of 7 also means that the receiver cannot have it refunded, since
        // refund accepts only 7. The ledger line goes to the giver, whose money was spent.
        gift.status = 1;
        storeOrder(ctx, gift);
        addLedger(ctx, ctx.userId, -gift.cents, gift.line.value(QStringLiteral("goodsName")).toString(),
                  QStringLiteral("转赠 ") + mobile, gift.line.value(QStringLiteral("doctorName")).toString());
        ok = true;
        return true;
    });
    if (!ok) return refused("-35", QStringLiteral("余额不足"));
    return Reply::ok();
}

// ---- withdrawals and cards ----

Reply withdrawalsNoArrival(const Request&, Context& ctx) {
    ensureSchema(ctx.db);
    const Wallet w = wallet(ctx.db, ctx.userId);
    const bool pending = ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pay_withdrawals WHERE userId = ? AND arrived = 0"),
                                       {ctx.userId}).toLongLong() > 0;
    QJsonObject d{{QStringLiteral("hasNoArrival"), pending}, {QStringLiteral("accountBalance"), yuan(w.available)},
                  {QStringLiteral("extractedAmount"), yuan(w.available)}};
    // The card used last is offered as the default, with its full number as the payee account. A
    // user without a bound card gets a reply without the card fields.
    const auto last = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_cards WHERE userId = ? ORDER BY lastUseTime DESC LIMIT 1"), {ctx.userId});
    if (last) {
        d.insert(QStringLiteral("bankInfoId"), last->value(QStringLiteral("bankInfoId")));
        d.insert(QStringLiteral("bankCode"), last->value(QStringLiteral("bankCode")));
        d.insert(QStringLiteral("bankName"), last->value(QStringLiteral("bankName")));
        d.insert(QStringLiteral("payeeAccountNo"), last->value(QStringLiteral("cardNo")));
        d.insert(QStringLiteral("validCard"), QStringLiteral("Y"));
    }
    return Reply::ok(d);
}

Reply withdrawalApply(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    if (!account::checkPayPassword(ctx.db, ctx.userId, str(p, "financePassword")))
        return refused(account::kPayPasswordWrong, QStringLiteral("支付密码错误"));
    qint64 cents = 0;
    if (!centsOf(p.value(QStringLiteral("paymentAmount")), cents) || cents <= 0) return bad(QStringLiteral("提现金额必须大于0元"));
    QString cardNo = str(p, "payeeAccountNo"), bankCode = str(p, "bankCode"), bankName = str(p, "bankName");
    const QString bankInfoId = str(p, "bankInfoId");
    if (!bankInfoId.isEmpty()) {
        const auto card = ctx.db.queryOne(QStringLiteral("SELECT * FROM pay_cards WHERE bankInfoId = ? AND userId = ?"), {bankInfoId, ctx.userId});
        // When a bound card is named, the number in the request must agree with it, so the card
        // the user saw is the one that receives the money. The bank is then taken from the stored
        // card and not from the request.
        if (!card || card->value(QStringLiteral("cardNo")).toString() != cardNo) return refused("-34", QStringLiteral("银行卡不存在"));
        bankCode = card->value(QStringLiteral("bankCode")).toString();
        bankName = card->value(QStringLiteral("bankName")).toString();
    }
    static const QRegularExpression digits(QStringLiteral("^\\d{12,19}$"));
    if (!digits.match(cardNo).hasMatch() || bankCode.isEmpty()) return bad(QStringLiteral("银行卡信息不正确"));
    // Money leaves only to one of the user's own cards: bound, or issued to the user.
    QString cardId = bankInfoId;
    // A typed number is accepted only if ownCard recognises it, and its id and bank replace what
    // was sent. Looking it up binds the card, and that binding stays even when the withdrawal is
    // refused further down.
    if (cardId.isEmpty()) {
        const auto card = ownCard(ctx, cardNo);
        if (!card) return refused("-34", QStringLiteral("银行卡不存在"));
        cardId = card->value(QStringLiteral("bankInfoId")).toString();
        bankCode = card->value(QStringLiteral("bankCode")).toString();
        bankName = card->value(QStringLiteral("bankName")).toString();
    }
    // Only one withdrawal may be on its way at a time. withdrawalsNoArrival reports the same
    // count, so the client can know of it before it asks.
    if (ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pay_withdrawals WHERE userId = ? AND arrived = 0"), {ctx.userId}).toLongLong() > 0)
        return refused("-39", QStringLiteral("有未到账的提现,暂不能提现"));
    bool ok = false;
    ctx.db.transaction([&] {
        Wallet w = wallet(ctx.db, ctx.userId);
        if (w.available < cents) return false;
        // The money is moved and not removed: with 10000 cents available, a withdrawal of 3000
        // leaves 7000 available and 3000 frozen, and the total in the profile stays at 100.00.
        w.available -= cents;
        w.frozen += cents;
        if (!storeWallet(ctx.db, ctx.userId, w)) return false;
        ctx.db.exec(QStringLiteral("INSERT INTO pay_withdrawals (userId, cents, bankCode, bankName, cardNo, arrived) VALUES (?, ?, ?, ?, ?, 0)"),
                    {ctx.userId, cents, bankCode, bankName, cardNo});
        // Marks this card as the one used last, which puts it first in boundCards and makes it the
        // default in withdrawalsNoArrival. `cardId` is set on both ways above, for a card named by
        // its id and for one just recognised by its number.
        ctx.db.exec(QStringLiteral("UPDATE pay_cards SET lastUseTime = ? WHERE bankInfoId = ?"), {nowSecs(ctx), cardId});
        addLedger(ctx, ctx.userId, -cents, QStringLiteral("余额提现"), bankName, bankName);
        ok = true;
        return true;
    });
    if (!ok) return refused("-35", QStringLiteral("提现金额必须小于可提现金额"));
    return Reply::ok();
}

Reply banks(const Request&, Context&) {
    // The names are UTF-8 literals and need fromUtf8, since fromLatin1 would garble them; the
    // codes are plain ASCII.
    static const char* const kBanks[][2] = {{"ICBC", "工商银行"}, {"ABC", "农业银行"}, {"CCB", "建设银行"}, {"BOC", "中国银行"},
                                            {"PSBC", "邮储银行"}, {"CMB", "招商银行"}, {"CEB", "光大银行"}, {"CGB", "广发银行"},
                                            {"PAB", "平安银行"}, {"HXB", "华夏银行"}, {"BCM", "交通银行"}, {"CMBC", "民生银行"},
                                            {"SPDB", "浦发银行"}, {"CIB", "兴业银行"}, {"CZB", "浙商银行"}, {"ECITIC", "中信银行"}};
    QJsonArray list;
    for (const auto& b : kBanks)
        list.append(QJsonObject{{QStringLiteral("bankCode"), QString::fromLatin1(b[0])}, {QStringLiteral("bankName"), QString::fromUtf8(b[1])}});
    return Reply::ok(list);
}

Reply boundCards(const Request&, Context& ctx) {
    ensureSchema(ctx.db);
    QJsonArray list;
    for (const QJsonObject& c : ctx.db.query(QStringLiteral("SELECT * FROM pay_cards WHERE userId = ? ORDER BY lastUseTime DESC"), {ctx.userId})) {
        const QString no = c.value(QStringLiteral("cardNo")).toString();
        // Only the first six and last four digits are sent, enough for the user to recognise the
        // card. To pay or withdraw with it, the client names it by its bankInfoId.
        list.append(QJsonObject{{QStringLiteral("bankInfoId"), c.value(QStringLiteral("bankInfoId"))},
                                {QStringLiteral("bankCode"), c.value(QStringLiteral("bankCode"))},
                                {QStringLiteral("bankName"), c.value(QStringLiteral("bankName"))},
                                {QStringLiteral("cardTop"), no.left(6)}, {QStringLiteral("cardLast"), no.right(4)},
                                {QStringLiteral("cardType"), c.value(QStringLiteral("cardType"))},
                                {QStringLiteral("lastUseTime"), c.value(QStringLiteral("lastUseTime"))}, {QStringLiteral("isValid"), 1}});
    }
    return Reply::ok(list);
}

Reply doctorServicePrices(const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const auto doctor = ctx.db.record(QString(), kind::doctor, str(p, "doctorId"));
    if (!doctor) return refused("-25", QStringLiteral("医生不存在"));
    // Only the classes asked for (all when none are named).
    const QJsonArray classes = p.value(QStringLiteral("serviceClass")).toArray();
    if (classes.isEmpty()) return Reply::ok(priceEntries(*doctor));
    QJsonArray wanted;
    // Going through toVariant lets a class be named as the number 12 or the text "12". The result
    // keeps the order of the price list, not that of the request, and classes the doctor does not
    // offer are simply absent.
    for (const QJsonValue& e : priceEntries(*doctor))
        for (const QJsonValue& c : classes)
            if (c.toVariant().toLongLong() == e.toObject().value(QStringLiteral("serviceClass")).toInteger()) wanted.append(e);
    return Reply::ok(wanted);
}

// These are objects at namespace scope, so they are constructed when the program starts and
// nothing has to call them; their names are not used again. The level given with each route states
// whether a signed-in user is required, and handlers that use ctx.userId depend on Auth::User.
Registration orderBooking("POST", "/ks-api/order/order_booking", Auth::User, bookOrder);
Registration bookDeposit("POST", "/ks-api/payment/deposit_booking", Auth::User, depositBooking);
// The payment provider has no account here, so the route takes requests without a sign-in and
// relies on the signature that alipayNotify checks.
Registration rNotify("POST", kNotifyPath, Auth::None, alipayNotify);
Registration rPaymentService("POST", "/ks-api/paysvc/pay", Auth::User, paymentServicePay);
Registration payWithBankCard("POST", "/ks-api/payment/bank_card_payment", Auth::User, bankCardPayment);
Registration payWithBalance("POST", "/ks-api/payment/balance_payment", Auth::User, balancePayment);
Registration queryOrderList("GET", "/ks-api/order/order_list", Auth::User, orderList);
Registration refundOrder("POST", "/ks-api/order/refund", Auth::User, refund);
Registration queryMoneyStreamList("GET", "/ks-api/payment/money_stream_list", Auth::User, moneyStream);
Registration queryCoinStreamList("GET", "/ks-api/payment/kesi_coin_stream_list", Auth::User, coinStream);
Registration queryUserServiceInfo("GET", "/ks-api/user/serviceInfo", Auth::User, serviceInfo);
Registration queryWithdrawalsNoArrival("GET", "/ks-api/payment/withdrawals_no_arrival", Auth::User, withdrawalsNoArrival);
Registration applyWithdrawal("POST", "/ks-api/payment/wml", Auth::User, withdrawalApply);
Registration queryWithdrawalBanks("GET", "/ks-api/payment/wbl", Auth::User, banks);
Registration queryBoundCards("POST", "/ks-api/payment/bind_card_infos", Auth::User, boundCards);
Registration doctorServices("QueryDoctorService", Auth::None, doctorServicePrices);

} // namespace

// An unpaid order of a doctor's service at `price` for a business record of the user (an inquiry's
// form, an outpatient application): the create-order reply. Paying it settles the record (settleOrder).
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId) {
    ensureSchema(ctx.db);
    // The price entry is built by hand in the shape of priceEntries, because the price comes from
    // the caller and not from the doctor's list. Both prices are the same, so no discount is
    // shown.
    const QJsonObject entry{{QStringLiteral("doctorServicePriceId"), str(doctor, "doctorId") + QLatin1Char('-') + QString::number(serviceClass)},
                            {QStringLiteral("serviceClass"), serviceClass}, {QStringLiteral("serviceName"), goodsName},
                            {QStringLiteral("price"), price}, {QStringLiteral("discountPrice"), price},
                            {QStringLiteral("servicePeriod"), 1}, {QStringLiteral("servicePeriodUnit"), QStringLiteral("F")}};
    // The same thing booked again while its order waits to be paid (a payment the user cancelled)
    // gets that order again: one order per thing bought, whatever the user and the network did.
    std::optional<Order> waiting;
    qint64 cents = 0;
    // Converted in the same way as in newOrder, so an unchanged price gives exactly the same cents
    // and the comparison with a waiting order holds.
    centsOf(QJsonValue(price), cents);
    if (!businessDataId.isEmpty()) {
        const auto rows = ctx.db.queryMaps(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ? AND status = 0"
                                                          " AND json_extract(line, '$.businessDataId') = ? ORDER BY createdAt DESC"),
                                           {ctx.userId, businessDataId});
        for (const QVariantMap& row : rows) {
            // The row can still say 0 although the limit has passed, because the cancellation is
            // written only when orderOf loads the order. For this reason the status is tested
            // again. Price and service must match as well: if the price went from 30.00 to 50.00,
            // a new order is booked.
            auto o = orderOf(ctx, row.value(QStringLiteral("groupId")).toString());
            if (o && o->status == 0 && o->cents == cents && str(o->line, "doctorServicePriceId") == str(entry, "doctorServicePriceId")) {
                waiting = o;
                break;
            }
        }
    }
    Order o = waiting ? *waiting : newOrder(ctx, ctx.userId, PriceEntry{entry, doctor}, goodsName);
    // A new order was stored with a random business id, so the real one has to be put in and the
    // order stored again. Without this, neither the search above nor the hooks in settleOrder
    // could connect the order with its record.
    if (!waiting) {
        o.line.insert(QStringLiteral("businessDataId"), businessDataId);
        storeOrder(ctx, o);
    }
    return QJsonObject{{QStringLiteral("orderGroupId"), o.groupId}, {QStringLiteral("orderGroupNo"), o.serialNumber},
                       {QStringLiteral("orderId"), o.line.value(QStringLiteral("orderId"))},
                       {QStringLiteral("orderNo"), o.serialNumber}, {QStringLiteral("price"), yuan(o.cents)},
                       {QStringLiteral("ksCoin"), 0}, {QStringLiteral("needPay"), o.status == 0 ? 1 : 0}};
}

// The status of the user's newest order for the business record `businessDataId` (0 payable,
// 6 lapsed, 7 paid, ...), an unpaid one past its limit counted as lapsed; none when nothing was booked.
std::optional<qint64> businessOrderStatus(Context& ctx, const QString& businessDataId) {
    ensureSchema(ctx.db);
    if (businessDataId.isEmpty()) return std::nullopt;
    // The rowid decides between orders booked in the same second. The status is not taken from the
    // row but through orderOf, which cancels an order that is past its limit before reporting it.
    const auto row = ctx.db.queryOne(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ?"
                                                    " AND json_extract(line, '$.businessDataId') = ? ORDER BY createdAt DESC, rowid DESC LIMIT 1"),
                                     {ctx.userId, businessDataId});
    if (!row) return std::nullopt;
    const auto o = orderOf(ctx, row->value(QStringLiteral("groupId")).toString());
    if (!o) return std::nullopt;
    return o->status;
}

// An unpaid order of a rehabilitation plan of a doctor or (with a team id) of a team, for the plan
// purchase record `businessDataId` (plan_purchase.cpp): the create-order reply.
QJsonObject bookPlanOrder(Context& ctx, const QJsonObject& doctor, const QString& teamId, const QString& teamName,
                          int serviceClass, double price, double originalPrice, const QString& goodsName,
                          const QString& businessDataId) {
    ensureSchema(ctx.db);
    // A plan sold by a team carries the team's id in the price id, otherwise the doctor's. Unlike
    // bookBusinessOrder, this looks for no waiting order, so each call books a new one.
    const QString owner = teamId.isEmpty() ? str(doctor, "doctorId") : teamId;
    const QJsonObject entry{{QStringLiteral("doctorServicePriceId"), owner + QLatin1Char('-') + QString::number(serviceClass)},
                            {QStringLiteral("serviceClass"), serviceClass}, {QStringLiteral("serviceName"), goodsName},
                            {QStringLiteral("price"), originalPrice}, {QStringLiteral("discountPrice"), price},
                            {QStringLiteral("servicePeriod"), serviceClass % 2 == 0 ? 12 : 3},
                            {QStringLiteral("servicePeriodUnit"), QStringLiteral("M")}};
    Order o = newOrder(ctx, ctx.userId, PriceEntry{entry, doctor}, goodsName);
    o.line.insert(QStringLiteral("businessDataId"), businessDataId);
    if (!teamId.isEmpty()) {
        o.line.insert(QStringLiteral("doctorTeamId"), teamId);
        o.line.insert(QStringLiteral("doctorTeamName"), teamName);
        o.line.insert(QStringLiteral("doctorTeamHeadUrl"), QString());
        // The team's name replaces the doctor's in the line, so the ledger entry that settleOrder
        // writes from this field names the team as the other side.
        o.line.insert(QStringLiteral("doctorName"), teamName);
    }
    storeOrder(ctx, o);
    return QJsonObject{{QStringLiteral("orderGroupId"), o.groupId}, {QStringLiteral("orderGroupNo"), o.serialNumber},
                       {QStringLiteral("orderId"), o.line.value(QStringLiteral("orderId"))},
                       {QStringLiteral("orderNo"), o.serialNumber}, {QStringLiteral("price"), yuan(o.cents)},
                       {QStringLiteral("ksCoin"), 0}, {QStringLiteral("needPay"), o.status == 0 ? 1 : 0}};
}

// Credits a reward the user earned (a check-in, a share): the coins reach the wallet and its coin
// ledger, the experience the profile. Both figures only grow; false when nothing could be stored.
bool creditReward(Context& ctx, const QString& userId, qint64 coins, qint64 exp, int trigerType, const QString& trigerTypeName) {
    // Negative amounts are refused before anything is written, which is what keeps both figures
    // from shrinking. With both at zero there is nothing to store, and that counts as success.
    if (userId.isEmpty() || coins < 0 || exp < 0) return false;
    if (coins == 0 && exp == 0) return true;
    ensureSchema(ctx.db);
    // Coins and experience are credited together or not at all: when the profile update fails, the
    // false must also undo the coins and their ledger line.
    return ctx.db.transaction([&] {
        if (coins > 0) {
            Wallet w = wallet(ctx.db, userId);
            w.coins += coins;
            if (!storeWallet(ctx.db, userId, w)) return false;
            ctx.db.exec(QStringLiteral("INSERT INTO pay_coins (userId, trigerType, trigerTypeName, changeTime, changeCoin) VALUES (?, ?, ?, ?, ?)"),
                        {userId, trigerType, trigerTypeName, nowText(ctx), coins});
        }
        if (exp > 0) {
            // The profile is read after the wallet step, so it already holds the coins that
            // storeWallet copied into it, and only the one field is passed for updating. A missing
            // or negative earlier value counts as zero: -5 with 10 earned gives 10.
            const QJsonObject profile = ctx.db.user(userId).value_or(QJsonObject());
            const qint64 before = qint64(profile.value(QStringLiteral("ksExp")).toDouble());
            if (!ctx.db.updateProfile(userId, QJsonObject{{QStringLiteral("ksExp"), double(std::max<qint64>(0, before) + exp)}}))
                return false;
        }
        return true;
    });
}

} // namespace pay_orders
} // namespace sandbox
