#pragma once
// The ways in that a second start of the program hands to the one already running for the same
// home (a link of the app's scheme, a home-screen shortcut, a push payload, a system-search item,
// or nothing: a plain start brings the running window forward), over a local socket in a folder
// only this user can enter, whose ends each check that the other is this user. One request is one
// line of compact JSON:
//   {"open": URL, "shortcut": TYPE, "activity": DOCTOR_ID, "push": {payload}}   ({} for a plain start)
// The running program answers each line as it arrives with "ok" (taken) or "refused" (not a
// request), from a thread of its own, so the answer comes whatever its main loop is doing; the
// request itself is handled on the main loop afterwards.
//
// Which program runs on a home is decided by the home's lock (KQHomeLock), never by the socket:
// a start that takes the lock runs; one that cannot hands over to the holder and exits, and says
// so and exits non-zero when the holder does not take it.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

class KQHomeLock;

namespace KQInstanceChannel {

// The hand-over socket of a home: "Library/Run/kestova.sock" in the home, or, when that path is
// too long for a socket address, a socket named by a digest of the home in the folder "kestova"
// of the user's runtime folder ($XDG_RUNTIME_DIR). Empty when neither serves.
QString socketPath(const QString& home);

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
// push service. The shown window is brought forward first (all a plain start asks).
void handleRequest(const QJsonObject& request);

// While held, requests that arrive wait and are handled when the hold ends (in the order they
// came): the program listens as soon as it holds its home and handles requests once it has
// launched.
void holdRequests(bool hold);

// How a hand-over went: a running instance took the request, none runs, or one was reached but
// did not take it (no answer within the time, or a refusal).
enum class Handover { Taken, NoneRunning, NotTaken };
inline constexpr int kHandoverTimeoutMs = 1000;

// Sends the request to the program listening at `socketPath` and waits at most `timeoutMs` in all
// for its answer. A socket in a folder that is not this user's alone, or whose listener is another
// user, is not handed anything (NotTaken). `error` describes a NotTaken.
Handover handOver(const QString& socketPath, const QJsonObject& request, int timeoutMs = kHandoverTimeoutMs,
                  QString* error = nullptr);

// Sends the request to a running instance: true when one took it, false when none runs. When one
// runs but does not take it, that is said on the standard error and the result is true as well, so
// that a second program never starts on the same home.
bool sendToRunning(const QString& socketPath, const QJsonObject& request, int timeoutMs = kHandoverTimeoutMs);

// Listens at `socketPath` for requests of later starts, on a thread of its own, and takes them
// only from this user. Called by the holder of the home's lock: the socket's folder is made (or
// kept) for this user alone, and a stale socket of an ended program is replaced; one whose
// program still answers is left alone. Returns the listener (owned by `parent`; deleting it stops
// listening and removes the socket), or nullptr with `error` saying why.
QObject* listen(const QString& socketPath, QObject* parent, QString* error = nullptr);

// How a start goes: it holds the home and runs, it handed its request over, or it can do neither
// (`error` says why; the start exits non-zero).
enum class Start { Run, HandedOver, Refused };
inline constexpr int kStartWaitMs = 5000;

// Takes the home's lock or hands `request` to its holder. A holder that does not listen yet (it
// is starting) is waited for up to `waitMs`; a holder that ends meanwhile leaves the lock to this
// start. `handOverAllowed` false (a start that must run itself, as --screenshot) refuses at once.
Start settleStart(KQHomeLock& lock, const QString& socketPath, const QJsonObject& request, bool handOverAllowed,
                  int waitMs = kStartWaitMs, QString* error = nullptr);

} // namespace KQInstanceChannel
