#pragma once
// The ways in that a second start of the program hands to the one already running for the same
// home (a link of the app's scheme, a home-screen shortcut, a push payload, a system-search item),
// over a local socket that only this user can reach. One request is one line of compact JSON:
//   {"open": URL, "shortcut": TYPE, "activity": DOCTOR_ID, "push": {payload}}
#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;

namespace KQInstanceChannel {

// The socket name of a home (a digest of its absolute path).
QString socketName(const QString& home);

// A request from the command-line values; `pushFile` is read as a JSON object (a regular file of
// at most 1 MiB). A push file that cannot be read, is not a regular file, is larger or is not a
// JSON object is left out and described in `error`.
QJsonObject makeRequest(const QString& open, const QString& shortcut, const QString& activity,
                        const QString& pushFile, QString* error = nullptr);

// Hands the request to the application delegate: the URL, the shortcut, the search item; a push
// payload with "aps" as a notification, any other as a custom message of the push service.
void handleRequest(const QJsonObject& request);

// Sends the request to a running instance; true when one took it.
bool sendToRunning(const QString& name, const QJsonObject& request, int timeoutMs = 500);

// Listens for requests of later starts (a stale socket of an ended program is replaced; one whose
// program still answers is left alone). Returns the server (owned by `parent`), or nullptr.
QLocalServer* listen(const QString& name, QObject* parent);

} // namespace KQInstanceChannel
