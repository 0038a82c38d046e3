#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Every operation the app sends to the server, declared once with what it does to the server's
// state. The request layer reads it for every request: a write (anything but a read) is sent with
// an identifier of its entry (see kqrequest::Entry) and kept alive through lost answers; a read is
// sent as it is. tests/core/operations_catalogue_test.cpp holds the table against the server's
// operations and the app's calls.
//
// A path-style operation is named by its method and its path after "/ks-api" (a path ending in "/"
// covers every path below it); an action-style one (sent to KQWebHost::baseUrl() or
// securityBaseUrl()) by the method kAction and its action name.
namespace kqoperations {

enum class Kind {
    Read,      // changes nothing
    Create,    // stores something new: a reading, a record, a form, an order, a message
    Update,    // changes something stored: a profile, a plan, a read mark
    Removal,   // removes something stored
    Write,     // any other change: a log-in, a code check, a payment, a refund
};

inline constexpr const char* kAction = "ACTION";

struct Operation {
    const char* method;   // "GET", "PUT", "POST", "DELETE", or kAction
    const char* name;     // path after "/ks-api", or the action name
    Kind kind;
};

const QList<Operation>& all();

// The declared operation a request names: its method, its URL and its action name. Null when the
// operation is not declared.
const Operation* find(const QString& method, const QString& url, const QString& actionName);

// Operations of a test's own server (made-up paths of the request layer's tests), found after the
// table; an empty list takes them away.
void declareForTesting(const QList<Operation>& operations);

// Whether the URL goes to the action-style entry ("/ks-api/api", "/ks-api/security/api").
bool isActionUrl(const QString& url);

inline bool isWrite(Kind kind) { return kind != Kind::Read; }
const char* kindName(Kind kind);

// Operations requested while not declared ("METHOD name"), in the order first seen. The request
// layer sends such an operation as a write; tests fail on any.
QStringList undeclaredSeen();
void noteUndeclared(const QString& operation);
void resetUndeclaredSeen();

} // namespace kqoperations
