#pragma once
// One program per home: an exclusive lock on a file in the home ("Library/kestova.lock"), taken
// before anything opens the home's database and held for the program's life. The lock belongs
// to the open file (flock), so the system lets it go when the program ends however it ends: a
// crashed program leaves no lock behind, and no name, socket or time decides who holds it.
#include <QString>
#include <memory>

class QFile;

class KQHomeLock {
public:
    enum class Result { Taken, HeldByAnother, Failed };

    explicit KQHomeLock(QString home);
    ~KQHomeLock();   // lets the lock go
    KQHomeLock(const KQHomeLock&) = delete;
    KQHomeLock& operator=(const KQHomeLock&) = delete;

    // Takes the lock without waiting. HeldByAnother: another program (or another KQHomeLock of
    // this one) holds it; Failed: the file cannot be made or locked (errorString() says why).
    Result tryTake();
    bool isTaken() const { return m_taken; }
    // The process id the holder wrote into the file, 0 when unknown.
    qint64 holderPid() const;
    QString errorString() const { return m_error; }

    static QString path(const QString& home);

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
    bool m_taken = false;
    QString m_error;
};
