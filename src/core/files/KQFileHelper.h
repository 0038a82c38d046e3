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
    // Masks tokens, passwords, signatures and payment fields in a text bound for a log.
    static QString redact(const QString& text);
    // Blocks until the queued log writes are done (never waits for the network).
    static void waitForLogQueue();
    // Log writes queued plus uploads of log files still running.
    static int pendingLogWork();
};
