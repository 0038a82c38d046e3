#pragma once
// The ways in that a second start of the program hands to the one already running for the same
// home (a link of the app's scheme, a home-screen shortcut, a push payload, a system-search item),
// over a local socket that only this user can reach. One request is one line of compact JSON:
//   {"open": URL, "shortcut": TYPE, "activity": DOCTOR_ID, "push": {payload}}
// The running program answers each line as it arrives with "ok" (taken) or "refused" (not a
// request), from a thread of its own, so the answer comes whatever its main loop is doing; the
// request itself is handled on the main loop afterwards.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>


namespace KQInstanceChannel {

// The socket name of a home (a digest of its absolute path).
QString socketName(const QString& home);

// A request from the command-line values; `pushFile` is read as a JSON object (a regular file of
// at most 1 MiB). A push file that cannot be read, is not a regular file, is larger or is not a
// JSON object is left out and described in `error`.
QJsonObject makeRequest(const QString& open, const QString& shortcut, const QString& activity,
                        const QString& pushFile, QString* error = nullptr);

// The launch options of a first start with `request`: a push payload with "aps" is the notification
// the user launched the program by tapping ("remoteNotification"); it is taken out of the request,
// which keeps what is handed on after the launch.
QVariantMap takeLaunchOptions(QJsonObject& request);

// Hands the request to the application delegate: the URL, the shortcut, the search item; a push
// payload with "aps" as a notification arriving in front, any other as a custom message of the
// push service.
void handleRequest(const QJsonObject& request);

// How a hand-over went: a running instance took the request, none runs, or one was reached but
// did not take it (no answer within the time, or a refusal).
enum class Handover { Taken, NoneRunning, NotTaken };
inline constexpr int kHandoverTimeoutMs = 1000;

// Sends the request to a running instance and waits at most `timeoutMs` in all for its answer.
// `error` describes a NotTaken.
Handover handOver(const QString& name, const QJsonObject& request, int timeoutMs = kHandoverTimeoutMs,
                  QString* error = nullptr);

// Sends the request to a running instance: true when one took it, false when none runs. When one
// runs but does not take it, that is said on the standard error and the result is true as well, so
// that a second program never starts on the same home.
bool sendToRunning(const QString& name, const QJsonObject& request, int timeoutMs = kHandoverTimeoutMs);

// Listens for requests of later starts (a stale socket of an ended program is replaced; one whose
// program still answers is left alone) on a thread of its own. Returns the listener (owned by
// `parent`; deleting it stops listening), or nullptr.
QObject* listen(const QString& name, QObject* parent);

} // namespace KQInstanceChannel
