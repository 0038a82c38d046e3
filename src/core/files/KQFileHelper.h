#pragma once
// Resource files, the hospital-list cache and the four log files (Documents).
#include <QString>
#include <QStringList>

class KQFileHelper {
public:
    static void cacheProvinceHospitalList(const QString& json);   // background; then makes sure the manager exists
    static void loadLocalHospital();                              // background copy of the resource list
    static QStringList getDepartments();                          // "name" of each element, in file order
    // Appends one entry to the log file chosen by the name and uploads the file on Wi-Fi.
    // Returns at once; entries of all log files are written one after another.
    static void saveLogWithName(const QString& name, const QString& detail);
    static void uploadLogFile();

    // The file and upload type of a log name: "ViewLoadLog" 4, "RequestLog" 5, "ActionLoadLog" 6,
    // anything else "logFilePath.txt" and 3.
    static QString logFileNameForName(const QString& name);
    static int logTypeForName(const QString& name);
    static QString logFilePath(const QString& fileName);   // in Documents
    static QString hospitalCachePath();                     // Documents/provinceHospitalPath
    // Masks tokens, passwords, signatures, payment fields and personal fields (mobile number, name,
    // birth date, sex, identity card, address) in a text bound for a log: JSON pairs, key=value and
    // "key: value" text.
    static QString redact(const QString& text);
    // The start of a text bound for a log: at most maxChars characters, with a note of the full length
    // when it was cut.
    static QString logExcerpt(const QString& text, int maxChars = kLogExcerptChars);
    static constexpr int kLogExcerptChars = 2048;
    // The shape of a reply text bound for a log, never its values: its length, then its structure
    // with keys, the type of each value and the length of each string, e.g.
    // `38 characters: {"result": string(1), "data": [number, null, string(12)]}`. Keys that look like
    // data (not a short identifier) show as key(N). Works on text that is not valid JSON too.
    static QString replyShape(const QString& text, int maxChars = kLogExcerptChars);
    // A log file never grows past this: when an entry takes it over, the oldest entries go and the
    // newest part (about three quarters of the limit) stays.
    static constexpr qint64 kMaxLogFileBytes = 1024 * 1024;
    // Blocks until the queued log writes are done (never waits for the network).
    static void waitForLogQueue();
    // Log writes queued plus uploads of log files still running.
    static int pendingLogWork();
};
