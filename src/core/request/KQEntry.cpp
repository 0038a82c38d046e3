/*
 * Keeps the identifier under which one write is sent, in a state that copies of the entry share.
 * It is made at the first send, reused until that send is answered, then cleared unless it was
 * given from outside.
 */
#include "core/request/KQEntry.h"

#include <QUuid>

namespace kqrequest {

Entry::Entry() : d(std::make_shared<State>()) {}

Entry Entry::named(const QString& identifier) {
    Entry e;
    e.d->identifier = identifier;
    // An empty name leaves the entry an ordinary one, which makes its own identifier.
    e.d->fixed = !identifier.isEmpty();
    return e;
}

QString Entry::identifier() const { return d->identifier; }
bool Entry::isOpen() const { return d->open; }

QString Entry::identifierForSend() {
    if (d->identifier.isEmpty()) d->identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return d->identifier;
}

void Entry::answered(const QString& identifier) {
    if (d->identifier != identifier) return;   // an older send of an entry already answered
    d->open = false;
    if (!d->fixed) d->identifier.clear();
}

void Entry::answerLost(const QString& identifier) {
    if (d->identifier == identifier) d->open = true;
}

} // namespace kqrequest
