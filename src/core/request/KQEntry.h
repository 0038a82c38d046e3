#pragma once
#include <QString>
#include <memory>

class KQNetWorkApi;

namespace kqrequest {

// One thing the user is entering and sends to the server: a reading, a form, a rating, an order.
// Every write the app sends carries the identifier of its entry (KQNetWorkApi::kCreateIdentifierHeader);
// the server keeps one answer per user, operation and identifier, so whatever the network does to a
// send, and however often the user taps 确认 again after "未能确认", the entry is acted on once.
//
// The identifier is made at the entry's first send and kept, across the request layer's own repeats
// and the user's next sends, until the server's own answer (a result or a refusal) arrives; the send
// after that is a new entry with a new identifier. A screen where the user enters something keeps
// one Entry for it (a member) and hands it to the service with each send; what the send uploads
// first (a photo) belongs to the entry too and is uploaded once. Copies share one state.
//
// A write sent without an entry of its own gets a fresh one: its identifier lives for that one
// request object and its repeats.
class Entry {
public:
    Entry();
    // An entry whose identifier is already given (a chat message's temporary id): it never changes.
    static Entry named(const QString& identifier);

    // The identifier the next send carries: empty before the first send and after an answer.
    QString identifier() const;
    // A send went out and its answer never came: the server may have acted on it.
    bool isOpen() const;

private:
    friend class ::KQNetWorkApi;
    struct State {
        QString identifier;
        bool fixed = false;   // named(): kept whatever the answer
        bool open = false;
    };
    // The identifier for a send, made now when the entry has none.
    QString identifierForSend();
    // The server answered the send that carried `identifier`.
    void answered(const QString& identifier);
    void answerLost(const QString& identifier);
    std::shared_ptr<State> d;
};

} // namespace kqrequest
