#include "shell/app/KQHomeLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

KQHomeLock::KQHomeLock(QString home) : m_path(path(home)) {}

KQHomeLock::~KQHomeLock() = default;   // closing the file lets the lock go

QString KQHomeLock::path(const QString& home) {
    return QDir(home).absoluteFilePath(QStringLiteral("Library/kestova.lock"));
}

KQHomeLock::Result KQHomeLock::tryTake() {
    if (m_taken)
        return Result::Taken;
    m_error.clear();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_error = QStringLiteral("cannot make the folder of %1").arg(m_path);
        return Result::Failed;
    }
    // O_NOFOLLOW: a link put in the file's place is not followed to a file elsewhere. The
    // descriptor goes to QFile at once, which closes it (and so lets the lock go).
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    auto file = std::make_unique<QFile>();
    if (fd < 0 || !file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Result::HeldByAnother;
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    // Who holds it, for the message of a start that finds it taken.
    file->resize(0);
    file->write(QByteArray::number(qint64(::getpid())) + '\n');
    file->flush();
    m_file = std::move(file);
    m_taken = true;
    return Result::Taken;
}

qint64 KQHomeLock::holderPid() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = f.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}
