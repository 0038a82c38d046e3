/*
 * Keeps the settings in one in-memory map guarded by a mutex and mirrors that map to a JSON file.
 * The first access loads the file; a setter then changes the map, marks it dirty and queues a save
 * on the main loop, while the typed getters convert a copy fetched through value(). Functions
 * ending in Locked, and ensureLoaded, expect the caller to hold the mutex. It is not recursive, so
 * they must not call flush() or a public method.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUrl>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Values JSON has no type for are kept as a tagged object: {"$kestova": "data", "value": "<base64>"}.
constexpr auto kTagKey = "$kestova";
constexpr auto kFileName = "user-defaults.json";

struct State;
// Declared ahead because the destructor of State calls it.
bool saveLocked(State& s);

// The mutex guards every other field. dirty is raised only after a load, so file is already set
// whenever a save runs.
struct State {
    QMutex mutex;
    bool loaded = false;
    bool dirty = false;
    bool scheduled = false;       // a save is queued on the main loop
    bool quitHooked = false;
    quint64 saves = 0;
    // Fixed at load time and not recomputed on save, so changes still pending when the home moves
    // go to the file they came from.
    QString file;
    QVariantMap values;
    // Whatever is still pending when the program ends.
    ~State() {
        QMutexLocker lock(&mutex);
        // Writes directly, since a save queued during static destruction would have no event loop
        // left to run it.
        if (dirty) saveLocked(*this);
    }
};

State& state() {
    static State s;
    return s;
}

QJsonValue encode(const QVariant& v, bool* ok);

QJsonValue encodeMap(const QVariantMap& map, bool* ok) {
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), encode(it.value(), ok));
    return o;
}

QJsonValue encodeList(const QVariantList& list, bool* ok) {
    QJsonArray a;
    for (const QVariant& v : list)
        a.append(encode(v, ok));
    return a;
}

// Turns a value into JSON. ok is only ever set to false, so the caller must start it at true; one
// unsupported element deep inside a list or map then marks the whole value as unsupported.
QJsonValue encode(const QVariant& v, bool* ok) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QJsonValue::Null;
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // JSON integers are kept as signed 64-bit, so larger unsigned values fall back to a double
        // and lose their low digits: 18446744073709551615 is stored as about
        // 1.8446744073709552e19.
        if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return v.toLongLong();
        return v.toDouble();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QUrl:
        // Stored without a tag, so a URL comes back as a QString after the next load.
        return v.toUrl().toString();
    case QMetaType::QByteArray:
        return QJsonObject{{kTagKey, QStringLiteral("data")},
                           {QStringLiteral("value"), QString::fromLatin1(v.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        // Converting to UTC gives one moment the same text whatever zone it was expressed in, so
        // setValue sees no change between the two.
        return QJsonObject{{kTagKey, QStringLiteral("date")},
                           {QStringLiteral("value"), v.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantMap:
        return encodeMap(v.toMap(), ok);
    case QMetaType::QVariantHash: {
        const QVariantHash h = v.toHash();
        QVariantMap m;
        for (auto it = h.begin(); it != h.end(); ++it)
            m.insert(it.key(), it.value());
        return encodeMap(m, ok);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return encodeList(v.toList(), ok);
    case QMetaType::QJsonValue:
        return v.toJsonValue();
    case QMetaType::QJsonObject:
        return v.toJsonObject();
    case QMetaType::QJsonArray:
        return v.toJsonArray();
    default:
        break;
    }
    // Catches other sequential containers, for example a QList<int>; what cannot be seen as a list
    // is reported through ok.
    if (v.canConvert<QVariantList>() && v.typeId() != QMetaType::QString)
        return encodeList(v.toList(), ok);
    *ok = false;
    return QJsonValue::Null;
}

QVariant decode(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // Whole numbers come back as integers, others as doubles.
        const QVariant n = v.toVariant();
        return n;
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& e : v.toArray())
            list.append(decode(e));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        const QString tag = o.value(QLatin1String(kTagKey)).toString();
        // Only an object of exactly two members with a known tag is unpacked. Any other object,
        // even one that happens to hold the tag key, falls through and is read as an ordinary map.
        if (!tag.isEmpty() && o.size() == 2) {
            const QJsonValue payload = o.value(QLatin1String("value"));
            if (tag == QLatin1String("data"))
                return QByteArray::fromBase64(payload.toString().toLatin1());
            if (tag == QLatin1String("date"))
                return QDateTime::fromString(payload.toString(), Qt::ISODateWithMs);
        }
        QVariantMap map;
        for (auto it = o.begin(); it != o.end(); ++it)
            map.insert(it.key(), decode(it.value()));
        return map;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // JSON null becomes an invalid QVariant, which loadLocked drops at the top level.
    return {};
}

// The caller holds the mutex.
void loadLocked(State& s) {
    // Must come first: s.file still names the old file here, and the lines below discard the
    // values.
    if (s.dirty) saveLocked(s);
    // Set before reading, so a missing, unreadable or damaged file counts as loaded and empty and
    // is not tried again on every access.
    s.loaded = true;
    s.values.clear();
    s.file = paths::preferences() + QLatin1Char('/') + QLatin1String(kFileName);
    QFile f(s.file);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("UserDefaults: cannot read %s: %s", qPrintable(s.file), qPrintable(f.errorString()));
        return;
    }
    // Settings hold personal details: the user alone may read them (older files included).
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // Valid JSON whose root is not an object, such as an array, is treated as damaged too.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the damaged file aside (it may still be worth a look) and start empty; the next
        // write replaces it with a good one.
        const QString aside = s.file + QStringLiteral(".corrupt-")
                              + QString::number(QDateTime::currentMSecsSinceEpoch());
        QFile::rename(s.file, aside);
        qWarning("UserDefaults: %s is damaged (%s); starting empty, kept as %s", qPrintable(s.file),
                 qPrintable(err.errorString()), qPrintable(aside));
        return;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        QVariant v = decode(it.value());
        // A stored null is the same as an absent key, matching setValue, which removes the key for
        // an invalid value.
        if (v.isValid())
            s.values.insert(it.key(), v);
    }
}

// Converts with clamping, because casting a double outside the qint64 range is undefined
// behaviour. The limit 9.2e18 lies a little below 2^63 (about 9.223e18), so 1e19 gives the
// maximum, while 2.9 gives 2 and -2.9 gives -2. NaN needs its own test, since it fails both
// comparisons.
qint64 toInteger(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

void ensureLoaded(State& s) {
    if (!s.loaded)
        loadLocked(s);
}

// Rewrites the whole file from the map. QSaveFile writes to a temporary file and replaces the real
// one only in commit(), so a failed save leaves the previous contents in place.
bool saveLocked(State& s) {
    s.dirty = false;
    // Not examined afterwards: setValue admits only values that encode, and everything decode
    // produces encodes again.
    bool ok = true;
    QJsonObject root;
    for (auto it = s.values.begin(); it != s.values.end(); ++it)
        root.insert(it.key(), encode(it.value(), &ok));
    QSaveFile f(s.file);
    if (!f.open(QIODevice::WriteOnly)) {
        qWarning("UserDefaults: cannot write %s: %s", qPrintable(s.file), qPrintable(f.errorString()));
        return false;
    }
    // Applied before any content is written, so the temporary file is restricted from the start.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!f.commit()) {
        qWarning("UserDefaults: cannot save %s: %s", qPrintable(s.file), qPrintable(f.errorString()));
        return false;
    }
    QFile::setPermissions(s.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ++s.saves;
    return true;
}

// How many times a queued save lets the blocks queued before it run first.
constexpr int kSaveDeferrals = 4;

// Takes the mutex itself, so it must never be called with the mutex held. Clearing scheduled lets
// the next change queue a new save, and the dirty test skips the write if synchronize() got there
// first.
void flush() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.scheduled = false;
    if (s.dirty) saveLocked(s);
}

// The queued save: blocks already waiting on the main queue (the rest of the same piece of work,
// e.g. a notice posted by the code that made the change) often change more, so the save waits
// behind them a few times and writes everything in one go.
void queuedFlush(int deferrals) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && deferrals > 0 && dispatch::pendingMainBlocks() > 0) {
        // Posting again places the save behind the blocks now waiting. Starting from 4, it can
        // step aside four times and writes on the fifth run at the latest, so a steady stream of
        // blocks cannot hold it back forever. scheduled stays true meanwhile, so further changes
        // join this save.
        QMetaObject::invokeMethod(app, [deferrals] { queuedFlush(deferrals - 1); }, Qt::QueuedConnection);
        return;
    }
    flush();
}

// Marks the values changed and queues one save on the main loop for all changes of this turn.
// Without an event loop (no application object) the save happens at once.
void changedLocked(State& s) {
    s.dirty = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        saveLocked(s);
        return;
    }
    if (!s.quitHooked) {
        s.quitHooked = true;
        // Direct, so the save runs inside the signal itself; a queued call might never be
        // delivered once the loop is ending. quitHooked keeps this to one connection.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { flush(); }, Qt::DirectConnection);
    }
    if (s.scheduled) return;
    s.scheduled = true;
    // Queued even when already on the main thread: the caller still holds the mutex that flush()
    // will take.
    QMetaObject::invokeMethod(app, [] { queuedFlush(kSaveDeferrals); }, Qt::QueuedConnection);
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults instance;
    return instance;
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    // Handled before locking, because remove() locks the mutex itself.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
        remove(key);
        return;
    }
    bool ok = true;
    // A trial run whose result is discarded: an unsupported value is refused here and the old one
    // stays in place.
    encode(value, &ok);
    if (!ok) {
        qWarning("UserDefaults: value of type %s for key %s cannot be stored", value.typeName(),
                 qPrintable(key));
        return;
    }
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    // A value that would be stored as it is stored already changes nothing in the file.
    const auto old = s.values.constFind(key);
    // Compares the encoded forms and not the QVariants, so an int 5 over a stored qlonglong 5, or
    // a URL over a string with the same text, causes no save.
    const bool same = old != s.values.constEnd() && encode(old.value(), &ok) == encode(value, &ok);
    // Inserted even when the encoding is the same, so value() returns the type that was set last.
    s.values.insert(key, value);
    if (!same)
        changedLocked(s);
}

QVariant UserDefaults::value(const QString& key) const {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.values.value(key);
}

bool UserDefaults::contains(const QString& key) const {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.values.contains(key);
}

void UserDefaults::remove(const QString& key) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    // Removing a key that is not there leaves the file alone.
    if (s.values.remove(key) > 0)
        changedLocked(s);
}

// Converts plain scalars to text, so a stored true reads as "true"; bytes, dates, lists and maps
// give a null string.
QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QUrl:
        return v.toString();
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        // Ignores case and surrounding spaces: "YES", "true" and " 2 " are true, while "no", "0"
        // and the empty string are false. Text that is not a whole number, such as "1.5", parses
        // as 0 and is false.
        return t == QLatin1String("yes") || t == QLatin1String("true") || t.toLongLong() != 0;
    }
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return toInteger(v.toDouble());
    // Text is parsed as a double first, so "3.7" gives 3 and "1e3" gives 1000; text that is no
    // number gives 0.
    if (v.typeId() == QMetaType::QString)
        return toInteger(v.toString().trimmed().toDouble());
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return {};
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return {};
}

QByteArray UserDefaults::dataForKey(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return {};
}

QStringList UserDefaults::allKeys() const {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.values.keys();
}

bool UserDefaults::synchronize() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Needs no ensureLoaded(): before the first load nothing can be dirty.
    return !s.dirty || saveLocked(s);
}

quint64 UserDefaults::saveCount() const {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.saves;
}

void UserDefaults::reload() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Called directly and not through ensureLoaded(), which would do nothing once the values are
    // loaded.
    loadLocked(s);
}

} // namespace platform
