/*
 * Appends masked entries to the log files and uploads them over Wi-Fi, and keeps the hospital list
 * file from which KQHospitalManager answers its queries. Log files are changed on one serial
 * queue, so appending, trimming and removing uploaded bytes never overlap, while two counters
 * track queued writes and running uploads. The hospital file is written by background tasks under
 * its own lock, from the server's list or from the bundled copy. A query that finds no usable file
 * starts that copy and yields nullopt; a later query can then read the list.
 */
#include "core/files/KQFileHelper.h"

#include "core/files/KQHospitalManager.h"
#include "core/upload/KQOssHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>

namespace {

// Created on first use and never deleted, so no static destructor can take the queue away from
// tasks still running at exit.
platform::SerialQueue& logQueue() {
    static platform::SerialQueue* q = new platform::SerialQueue(QStringLiteral("com.kestova.logfiles"));
    return *q;
}
std::mutex g_pendingLock;
std::condition_variable g_pendingCv;
int g_pending = 0;          // queued writes
// Kept apart from g_pending because waitForLogQueue must not wait for the network.
std::atomic<int> g_uploads{0};
// Takes +1 before a task is queued and -1 as its last step. The change that brings the count to
// zero wakes waitForLogQueue.
void pendingAdd(int d) {
    std::lock_guard<std::mutex> g(g_pendingLock);
    g_pending += d;
    if (g_pending == 0) g_pendingCv.notify_all();
}

// A file that cannot be opened reads as empty, so callers treat missing and empty alike.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Derived data (a copy of a bundled file, a list the server sends again): replaced in one step like
// writeAtomically, but not synced to disk. A power cut may leave it empty or cut short; its reader
// takes such a file for a missing one and the data is made again.
bool writeReplaceable(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The temporary file sits beside the target because a rename replaces a file in one step only
    // within one file system.
    QTemporaryFile f(path + QStringLiteral(".XXXXXX"));
    if (!f.open() || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    // From here the temporary file is no longer deleted by its object, so the failure branch below
    // has to remove it by hand.
    f.setAutoRemove(false);
    f.close();
    // The C rename replaces an existing target, whereas QFile::rename refuses to.
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(f.fileName());
        return false;
    }
    return true;
}

// Uploads the file as it is now; on success removes what was sent, keeping entries appended
// while the upload ran. Called on the log queue.
void uploadFile(const QString& path, int type) {
    const QByteArray sent = readAll(path);
    if (sent.isEmpty()) return;
    // Counted before the upload starts; each of the two callbacks takes the count back once.
    ++g_uploads;
    KQOssHelper::sharedInstance().uploadData(sent, type,
        [path, sent](const QString&) {
            // Goes back to the log queue because the callback may come on another thread while an
            // entry is being appended.
            logQueue().async([path, sent] {
                const QByteArray now = readAll(path);
                // Example: 500 bytes were sent and the file now holds 620 that begin with them, so
                // the last 120 are kept. If a trim has meanwhile cut off the front, neither test
                // matches and the file stays as it is.
                if (now == sent) QFile::remove(path);
                else if (now.startsWith(sent)) writeAtomically(path, now.mid(sent.size()));
                // Lowered only after the file has been dealt with, so pendingLogWork still counts
                // an upload whose bytes are waiting to be removed.
                --g_uploads;
            });
        },
        [](const QString&) { --g_uploads; });
}

bool onWiFi() { return platform::Reachability::shared().status() == platform::Reachability::ReachableViaWiFi; }

} // namespace

QString KQFileHelper::logFilePath(const QString& fileName) { return QDir(platform::paths::documents()).filePath(fileName); }
QString KQFileHelper::hospitalCachePath() { return logFilePath(QStringLiteral("provinceHospitalPath")); }

QString KQFileHelper::logFileNameForName(const QString& name) {
    if (name == QLatin1String("ViewLoadLog")) return QStringLiteral("viewLoadLog.txt");
    if (name == QLatin1String("RequestLog")) return QStringLiteral("requestLog.txt");
    if (name == QLatin1String("ActionLoadLog")) return QStringLiteral("actionLog.txt");
    return QStringLiteral("logFilePath.txt");
}
// The cases must match those of logFileNameForName, because saveLogWithName takes the file from
// one and the upload type from the other.
int KQFileHelper::logTypeForName(const QString& name) {
    if (name == QLatin1String("ViewLoadLog")) return KQOssHelper::ViewLoadLog;
    if (name == QLatin1String("RequestLog")) return KQOssHelper::RequestLog;
    if (name == QLatin1String("ActionLoadLog")) return KQOssHelper::ActionLog;
    return KQOssHelper::Log;
}

// Runs three passes over the text, one for each way a pair can be written. The key pattern uses
// only non-capturing groups, so in each pass group 1 is the key with its separator and is put back
// unchanged. For example, "token=abc&page=2" becomes "token=***&page=2".
QString KQFileHelper::redact(const QString& text) {
    // Secrets and personal fields under any prefix ("accessToken", "userMobile", "homeAddress"); names
    // only as the person's own ("name", "realName"), not "hospitalName" or "actionName".
    static const QString keys = QStringLiteral(
        "(?:[A-Za-z_]*(?:[Tt]oken|[Pp]assword|[Pp]wd|[Ss]ecret|[Ss]ign|[Cc]ardNo|[Cc]ardNum|[Aa]ccountNo|[Cc]vv|[Pp]ayInfo|[Oo]rderString|[Pp]rivateKey"
        "|[Mm]obile|[Pp]hone|[Bb]irthday|[Bb]irth[Dd]ate|[Ii]d[Cc]ard|[Aa]ddress)"
        "|(?:[Rr]eal|[Uu]ser|[Nn]ick|[Tt]rue|[Pp]atient)?[Nn]ame|[Ss]ex|[Gg]ender)");
    // A string value may be cut off by an excerpt: then it runs to the end of the text.
    static const QRegularExpression jsonPair(QStringLiteral("(\"") + keys + QStringLiteral("\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*(?:\"|\\z)|[^,}\\]\\s]+)"));
    // The value ends at a quote as well as at an ampersand, so a query string inside a JSON value
    // keeps its closing quote.
    static const QRegularExpression queryPair(QStringLiteral("(\\b") + keys + QStringLiteral("=)([^&\\s\"]+)"));
    static const QRegularExpression headerPair(QStringLiteral("(\\b") + keys + QStringLiteral(":\\s*)([^\\s,;]+)"));
    QString s = text;
    // The mask is written with quotes even for a bare number, so {"mobile":138} becomes
    // {"mobile":"***"} and still parses as JSON.
    s.replace(jsonPair, QStringLiteral("\\1\"***\""));
    s.replace(queryPair, QStringLiteral("\\1***"));
    s.replace(headerPair, QStringLiteral("\\1***"));
    return s;
}

QString KQFileHelper::logExcerpt(const QString& text, int maxChars) {
    // A negative limit turns cutting off.
    if (maxChars < 0 || text.size() <= maxChars) return text;
    qsizetype cut = maxChars;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;   // never half a character
    // The note comes on top of maxChars: 3000 characters with a limit of 2048 give the first 2048
    // followed by the note.
    return text.left(cut) + QStringLiteral("…(%1 characters in all)").arg(text.size());
}

// Walks the text once without a JSON parser, writing one piece of output for each token. The limit
// is tested before each token and leaves out the length prefix, so the last token may run a little
// past it.
QString KQFileHelper::replyShape(const QString& text, int maxChars) {
    // Accepts identifiers of up to 40 characters. A key such as "138001" starts with a digit and
    // is shown as key(6).
    static const QRegularExpression plainKey(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,39}$"));
    QString out = QStringLiteral("%1 characters: ").arg(text.size());
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    // Must name the same characters that the branches below handle. One listed only here would
    // give an empty word, and the scan would stop advancing.
    auto isDelimiter = [](QChar c) {
        return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']')
               || c == QLatin1Char(',') || c == QLatin1Char(':') || c == QLatin1Char('"') || c.isSpace();
    };
    qsizetype i = 0;
    while (i < n && out.size() - start < maxChars) {
        const QChar c = text.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            out += c;
            ++i;
        } else if (c == QLatin1Char(',')) {
            out += QStringLiteral(", ");
            ++i;
        } else if (c == QLatin1Char(':')) {
            out += QStringLiteral(": ");
            ++i;
        } else if (c == QLatin1Char('"')) {
            // A string: a key when a colon follows it, else a value shown by its length alone.
            qsizetype j = i + 1, length = 0;
            bool closed = false;
            while (j < n) {
                const QChar d = text.at(j);
                // A backslash and the character after it count as one, so an escaped quote does
                // not end the string: a\"b has length 3.
                if (d == QLatin1Char('\\')) { j += 2; ++length; continue; }
                if (d == QLatin1Char('"')) { closed = true; break; }
                ++j;
                ++length;
            }
            // When the text ends in a backslash, j has stepped past the end; the min brings it
            // back.
            const QString body = text.mid(i + 1, std::min(j, n) - i - 1);
            // JSON allows white space between a key and its colon, so it is skipped before the
            // colon is looked for.
            qsizetype k = closed ? j + 1 : n;
            while (k < n && text.at(k).isSpace()) ++k;
            if (closed && k < n && text.at(k) == QLatin1Char(':'))
                out += plainKey.match(body).hasMatch() ? QLatin1Char('"') + body + QLatin1Char('"')
                                                       : QStringLiteral("key(%1)").arg(length);
            else
                out += closed ? QStringLiteral("string(%1)").arg(length) : QStringLiteral("string(%1, unterminated)").arg(length);
            // An unterminated string has used up the rest of the text, which ends the loop.
            i = closed ? j + 1 : n;
        } else {
            // A bare word: a number, a literal, or text that is no JSON at all.
            qsizetype j = i;
            while (j < n && !isDelimiter(text.at(j))) ++j;
            // Never empty, since its first character is no delimiter, so the loop moves forward. A
            // word that is no JSON value shows its length alone: <html> gives text(6).
            const QString word = text.mid(i, j - i);
            bool number = false;
            word.toDouble(&number);
            if (number) out += QStringLiteral("number");
            else if (word == QLatin1String("true") || word == QLatin1String("false")) out += QStringLiteral("bool");
            else if (word == QLatin1String("null")) out += QStringLiteral("null");
            else out += QStringLiteral("text(%1)").arg(word.size());
            i = j;
        }
    }
    // Characters are left over only when the limit stopped the loop.
    if (i < n) out += QStringLiteral("…");
    return out;
}

namespace {
// Keeps the newest part of an over-long log file, starting at an entry (or at least a line).
void trimLogFile(const QString& path) {
    // Trimming goes down to three quarters of the limit rather than to the limit itself, which
    // leaves 262144 bytes of room before the file has to be rewritten again.
    if (QFileInfo(path).size() <= KQFileHelper::kMaxLogFileBytes) return;
    const QByteArray all = readAll(path);
    const qsizetype keep = KQFileHelper::kMaxLogFileBytes * 3 / 4;
    // A failed read gives an empty array and also returns here, so the file is not overwritten
    // with nothing.
    if (all.size() <= keep) return;
    qsizetype from = all.size() - keep;
    // The search starts two bytes early so that an entry beginning exactly at the cut is found
    // through the blank line before it. With 1048676 bytes the cut is at 262244 and the search
    // starts at 262242.
    const qsizetype entry = all.indexOf("\n\nname: ", std::max<qsizetype>(0, from - 2));
    if (entry >= 0) {
        // Skips the two newlines, so the file begins with "name: " again.
        from = entry + 2;
    } else {
        const qsizetype line = all.indexOf('\n', from);
        // With no newline after the cut there is no whole line to keep, and the file becomes
        // empty.
        from = line >= 0 ? line + 1 : all.size();
    }
    writeAtomically(path, all.mid(from));
}

bool appendToFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size();
}
} // namespace

void KQFileHelper::saveLogWithName(const QString& name, const QString& detail) {
    // The moment of the call, in the platform's default description of a date (UTC).
    const QString date = platform::Clock::now().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    // trimLogFile finds entries by the blank line and "name: ", so this layout and its search text
    // must change together. All three values go into a single arg call, so a "%1" inside the
    // detail is not taken for a placeholder.
    const QString entry = QStringLiteral("name: %1  date:%2\ndetail:\n%3\n\n").arg(redact(name), date, redact(detail));
    const QString path = logFilePath(logFileNameForName(name));
    const int type = logTypeForName(name);
    // Counted before queuing, so a waitForLogQueue called right after this method already sees the
    // entry.
    pendingAdd(1);
    logQueue().async([entry, path, type] {
        const bool written = appendToFile(path, entry.toUtf8());
        // Trimmed before the upload reads the file, so the bytes sent match the bytes on disk.
        trimLogFile(path);
        if (written && onWiFi()) uploadFile(path, type);
        // Comes after uploadFile has raised g_uploads, so pendingLogWork does not drop to zero
        // between the write and its upload.
        pendingAdd(-1);
    });
}

// Sends what the default log file already holds, without adding an entry; the other three files go
// up only through saveLogWithName.
void KQFileHelper::uploadLogFile() {
    if (!onWiFi()) return;
    const QString path = logFilePath(QStringLiteral("logFilePath.txt"));
    pendingAdd(1);
    logQueue().async([path] {
        if (QFile::exists(path)) uploadFile(path, KQOssHelper::Log);
        pendingAdd(-1);
    });
}

int KQFileHelper::pendingLogWork() {
    std::lock_guard<std::mutex> g(g_pendingLock);
    return g_pending + g_uploads.load();
}

// Gives up after 60 seconds without telling the caller. Called from a task on the log queue it
// would wait that long, because the task's own count falls only when it ends.
void KQFileHelper::waitForLogQueue() {
    std::unique_lock<std::mutex> g(g_pendingLock);
    g_pendingCv.wait_for(g, std::chrono::seconds(60), [] { return g_pending == 0; });
}

// Writes of the hospital list file. The bundled copy only fills a missing file: a copy that was
// started before the server's list arrived must not replace that newer list when it lands later.
static std::mutex g_hospitalFileLock;

// Overwrites whatever is there, since the server's list takes precedence over the bundled copy.
void KQFileHelper::cacheProvinceHospitalList(const QString& json) {
    const QString path = hospitalCachePath();
    platform::dispatch::async_background([json, path] {
        {
            std::lock_guard<std::mutex> g(g_hospitalFileLock);
            writeReplaceable(path, json.toUtf8());
        }
        KQHospitalManager::sharedInstance();
    });
}

void KQFileHelper::loadLocalHospital() {
    const QString path = hospitalCachePath();
    platform::dispatch::async_background([path] {
        QFile f(platform::paths::resource(QStringLiteral("hospitalList.json")));
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray bundled = f.readAll();
        {
            // Held over both the check and the write; otherwise the server's list could land
            // between them and be replaced.
            std::lock_guard<std::mutex> g(g_hospitalFileLock);
            // A list already there is kept; one a power cut left empty or cut short is replaced.
            QJsonParseError err{};
            // Only the error is of interest here. A missing file reads as empty, which is a parse
            // error too.
            QJsonDocument::fromJson(readAll(path), &err);
            if (QFile::exists(path) && err.error == QJsonParseError::NoError) return;
            writeReplaceable(path, bundled);
        }
        KQHospitalManager::sharedInstance();
    });
}

// An unreadable resource, or one that is not a JSON array, gives an empty list. Elements without a
// string "name" are skipped.
QStringList KQFileHelper::getDepartments() {
    QStringList names;
    QFile f(platform::paths::resource(QStringLiteral("Departments.json")));
    if (!f.open(QIODevice::ReadOnly)) return names;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonValue n = v.toObject().value(QStringLiteral("name"));
        if (n.isString()) names << n.toString();
    }
    return names;
}

// ---- Hospital list -----------------------------------------------------------------------------
const model::ModelTable<HospitalModel>& HospitalModel::table() {
    static const model::ModelTable<HospitalModel> t{"HospitalModelTable", "", {
        model::field("id", "hospitalId", &HospitalModel::hospitalId),
        model::field("level", &HospitalModel::level),
        model::field("name", &HospitalModel::name),
        model::field("provinceName", &HospitalModel::provinceName),
        model::field("cityName", &HospitalModel::cityName),
        model::field("address", &HospitalModel::address),
    }};
    return t;
}
const model::ModelTable<ProvinceHospitalModel>& ProvinceHospitalModel::table() {
    static const model::ModelTable<ProvinceHospitalModel> t{"ProvinceHospitalModelTable", "", {
        model::field("province", &ProvinceHospitalModel::province),
        model::field("city", &ProvinceHospitalModel::city),
        model::field("hospitalDTOList", &ProvinceHospitalModel::hospitalDTOList),
    }};
    return t;
}

KQHospitalManager& KQHospitalManager::sharedInstance() {
    static KQHospitalManager* m = new KQHospitalManager();   // thread-safe once; lives for the process
    return *m;
}

KQHospitalManager::KQHospitalManager() {
    // Loads ahead of the first query. Capturing this is sound because the one instance is never
    // deleted.
    platform::dispatch::async_background([this] { loaded(); });
}
KQHospitalManager::~KQHospitalManager() = default;

// May block for a while, because loaded() holds the same lock while it reads the file.
bool KQHospitalManager::isLoaded() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_list.has_value();
}

// Reads the file each time and leaves m_list alone; loaded() is the caching way in.
std::optional<QList<ProvinceHospitalModel>> KQHospitalManager::provinceHospitalList() {
    QFile f(KQFileHelper::hospitalCachePath());
    if (!f.open(QIODevice::ReadOnly)) {
        // Only queues the copy, so this call still yields nullopt and does not wait for the file.
        KQFileHelper::loadLocalHospital();
        return std::nullopt;
    }
    QJsonParseError err{};
    const QJsonObject o = QJsonDocument::fromJson(f.readAll(), &err).object();
    f.close();
    if (err.error != QJsonParseError::NoError) {   // left empty or cut short by a power cut: copied again
        KQFileHelper::loadLocalHospital();
        return std::nullopt;
    }
    // The result has to be the string "1"; a number 1 reads as an empty string here and takes the
    // error path.
    if (o.value(QStringLiteral("result")).toString() == QLatin1String("1") && o.contains(QStringLiteral("data")))
        return model::fromJsonArray<ProvinceHospitalModel>(o.value(QStringLiteral("data")).toObject().value(QStringLiteral("hospitalListDTO")));
    const QString message = o.value(QStringLiteral("message")).toString();
    // This usually runs on a background thread, so the message is handed to the main thread for
    // display.
    platform::dispatch::async_main([message] { platform::ProgressHUD::showError(message); });
    return std::nullopt;
}

// The lock stays held during the read, so queries arriving together read the file once. A failed
// read leaves m_list unset and the next query tries again. Once set, the list is served until
// handleMemoryWarning drops it, even if the file is rewritten. Callers get a copy and go through
// it without the lock.
std::optional<QList<ProvinceHospitalModel>> KQHospitalManager::loaded() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_list) m_list = provinceHospitalList();
    return m_list;
}

void KQHospitalManager::handleMemoryWarning() {
    std::lock_guard<std::mutex> g(m_lock);
    m_list.reset();
}

// Entries are per city, so provinces repeat and are listed once, in order of first appearance: (A,
// x), (A, y), (B, z) gives A, B.
void KQHospitalManager::getProvinceListWithCompeletionBlock(std::function<void(std::optional<QStringList>)> block) {
    platform::dispatch::async_background([this, block = std::move(block)] {
        const auto list = loaded();
        if (!list) { if (block) block(std::nullopt); return; }
        QStringList out;
        for (const auto& e : *list) if (!out.contains(e.province)) out << e.province;
        if (block) block(out);
    });
}

// An unknown province gives an empty list; nullopt means that no list could be loaded.
void KQHospitalManager::cityList(const QString& province, std::function<void(std::optional<QStringList>)> block) {
    platform::dispatch::async_background([this, province, block = std::move(block)] {
        const auto list = loaded();
        if (!list) { if (block) block(std::nullopt); return; }
        QStringList out;
        for (const auto& e : *list) if (e.province == province) out << e.city;
        if (block) block(out);
    });
}

// The first entry with this city name wins, whatever its province. Unlike in cityList, an unknown
// city gives nullopt, the same as a list that could not be loaded.
void KQHospitalManager::hospitalList(const QString& city, std::function<void(std::optional<QList<HospitalModel>>)> block) {
    platform::dispatch::async_background([this, city, block = std::move(block)] {
        const auto list = loaded();
        std::optional<QList<HospitalModel>> out;
        if (list) for (const auto& e : *list) if (e.city == city) { out = e.hospitalDTOList; break; }
        if (block) block(out);
    });
}

// Reads the file on the caller's thread, because the models in m_list do not keep the version.
// Every failure gives -1: no file, a result other than "1", or a missing or unreadable version.
qint64 KQHospitalManager::hospitalVersion() {
    QFile f(KQFileHelper::hospitalCachePath());
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.value(QStringLiteral("result")).toString() != QLatin1String("1")) return -1;
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (!data.isObject() || !data.toObject().contains(QStringLiteral("version"))) return -1;
    qint64 v = -1;
    return model::int64FromJson(data.toObject().value(QStringLiteral("version")), v) ? v : -1;
}
