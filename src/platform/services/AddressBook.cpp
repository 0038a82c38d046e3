/*
 * Stores each contact as a vCard file named after its identifier and reads the folder afresh for
 * every listing, with no cache in between. save() passes a contact through toVCard and
 * allContacts() brings it back through fromVCard, so the escaping on one side must mirror the
 * parsing on the other. requestAccess settles the authorization state that save() checks.
 */
#include "platform/services/AddressBook.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace platform {

namespace {

QString escape(const QString& s) {
    QString out = s;
    // The backslash goes first; otherwise the backslashes added by the later replacements would be
    // doubled. For example, a;b\c becomes a\;b\\c.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char(','), QLatin1String("\\,"));
    out.replace(QLatin1Char(';'), QLatin1String("\\;"));
    return out;
}

// Works in a single pass from left to right, so an escaped backslash followed by the letter n
// yields those two characters and not a line break. A lone backslash at the very end is kept.
QString unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            out.append(n == QLatin1Char('n') || n == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : n);
        } else {
            out.append(s.at(i));
        }
    }
    return out;
}

// Splits at unescaped ';'.
QStringList splitFields(const QString& s) {
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            // Escape pairs are copied unchanged, because the caller unescapes each field after the
            // split: Doe\;Smith;Ann gives Doe\;Smith and Ann.
            cur.append(s.at(i)).append(s.at(i + 1));
            ++i;
        } else if (s.at(i) == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur.append(s.at(i));
        }
    }
    // The last field has no separator after it; empty input therefore gives one empty field.
    out << cur;
    return out;
}

// The identifier becomes a file name, so only ASCII letters, digits and hyphens are allowed. That
// excludes slashes and dots, which could lead out of the folder. A UUID without braces has 36
// characters and fits the limit of 64.
bool isSafeIdentifier(const QString& id) {
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    return true;
}

} // namespace

AddressBook& AddressBook::shared() {
    static AddressBook book;
    return book;
}

AddressBook::Authorization AddressBook::authorizationStatus() const {
    return m_status;
}

void AddressBook::requestAccess(std::function<void(bool)> block) {
    // Only an undetermined state is decided here; once there is an answer, later requests repeat
    // it.
    if (m_status == Authorization::NotDetermined)
        m_status = m_grantOnRequest ? Authorization::Authorized : Authorization::Denied;
    const bool granted = m_status == Authorization::Authorized;
    // The answer is captured by value, so a later change of m_status does not alter what this
    // block receives.
    dispatch::async_main([block, granted] { if (block) block(granted); });
}

QString AddressBook::folder() const {
    return QDir(paths::library()).filePath(QStringLiteral("AddressBook"));
}

QByteArray AddressBook::toVCard(const Contact& c) {
    QString t = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    if (!c.identifier.isEmpty())
        t += QStringLiteral("UID:%1\r\n").arg(escape(c.identifier));
    // The family name comes first, then the given name; the three remaining fields stay empty.
    // fromVCard takes the names from this line and ignores FN.
    t += QStringLiteral("N:%1;%2;;;\r\n").arg(escape(c.familyName), escape(c.givenName));
    t += QStringLiteral("FN:%1\r\n").arg(escape((c.givenName + QLatin1Char(' ') + c.familyName).trimmed()));
    for (const Phone& p : c.phones) {
        QString label = p.label;
        // The label stands before the colon, where a ':' or ';' would break the line apart, so it
        // is stripped and not escaped: "home fax" becomes "homefax". A label left empty is written
        // as "voice".
        label.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
        t += QStringLiteral("TEL;TYPE=%1:%2\r\n").arg(label.isEmpty() ? QStringLiteral("voice") : label, escape(p.number));
    }
    QByteArray out = t.toUtf8();
    // Written as one unfolded line and without escaping, since the Base64 alphabet contains none
    // of the escaped characters.
    if (!c.imageData.isEmpty())
        out += "PHOTO;ENCODING=b;TYPE=JPEG:" + c.imageData.toBase64() + "\r\n";
    out += "END:VCARD\r\n";
    return out;
}

// Fills a local contact and assigns it to out only at the end, so out is untouched when the text
// is rejected.
bool AddressBook::fromVCard(const QByteArray& text, Contact& out) {
    // Unfold continuation lines first.
    QString all = QString::fromUtf8(text);
    // A line break followed by a space marks a continuation, so both are removed to join the
    // pieces.
    all.replace(QLatin1String("\r\n "), QString()).replace(QLatin1String("\n "), QString());
    const QStringList lines = all.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first().trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) != 0)
        return false;
    Contact c;
    bool ended = false;
    for (const QString& line : lines) {
        // Splits at the first colon, so the value may contain more of them. TEL;TYPE=work:123
        // gives the parts TEL and TYPE=work and the value 123.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QStringList params = line.left(colon).split(QLatin1Char(';'));
        const QString name = params.first().toUpper();
        const QString value = line.mid(colon + 1);
        if (name == QLatin1String("UID")) {
            c.identifier = unescape(value);
        } else if (name == QLatin1String("N")) {
            const QStringList f = splitFields(value);
            // QStringList::value gives an empty string for a missing field, so a short N line is
            // accepted.
            c.familyName = unescape(f.value(0));
            c.givenName = unescape(f.value(1));
        } else if (name == QLatin1String("TEL")) {
            Phone p;
            for (const QString& param : params.mid(1))
                if (param.startsWith(QLatin1String("TYPE="), Qt::CaseInsensitive))
                    p.label = param.mid(5);
            p.number = unescape(value);
            c.phones.append(p);
        } else if (name == QLatin1String("PHOTO")) {
            c.imageData = QByteArray::fromBase64(value.toLatin1());
        } else if (name == QLatin1String("END")) {
            ended = true;
        }
    }
    // Text without an END line is taken as cut off and rejected.
    if (!ended)
        return false;
    out = c;
    return true;
}

QList<AddressBook::Contact> AddressBook::allContacts() const {
    QList<Contact> out;
    const QDir dir(folder());
    for (const QString& file : dir.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Contact c;
        if (!fromVCard(f.readAll(), c))
            continue;
        // The file name wins over the UID inside, so the identifier handed out leads save() and
        // remove() back to this very file.
        c.identifier = QFileInfo(file).completeBaseName();
        out.append(c);
    }
    return out;
}

QList<AddressBook::Contact> AddressBook::contactsMatchingName(const QString& name) const {
    QList<Contact> out;
    // The match is case-sensitive, and an empty name matches every contact.
    for (const Contact& c : allContacts())
        if (c.givenName.contains(name) || c.familyName.contains(name))
            out.append(c);
    return out;
}

bool AddressBook::save(Contact& contact) {
    if (m_status != Authorization::Authorized)
        return false;
    // An empty or unusable identifier is replaced in the caller's object, and it stays replaced
    // even if writing then fails.
    if (!isSafeIdentifier(contact.identifier))
        contact.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder());
    QSaveFile f(QDir(folder()).filePath(contact.identifier + QStringLiteral(".vcf")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // commit() reports failure if this write fell short, so its result need not be tested here.
    f.write(toVCard(contact));
    return f.commit();
}

bool AddressBook::remove(const QString& identifier) {
    if (!isSafeIdentifier(identifier))
        return false;
    // Also false when no such file exists.
    return QFile::remove(QDir(folder()).filePath(identifier + QStringLiteral(".vcf")));
}

void AddressBook::setAuthorizationForTesting(Authorization status, bool grantOnRequest) {
    m_status = status;
    m_grantOnRequest = grantOnRequest;
}

void AddressBook::resetForTesting() {
    m_status = Authorization::Authorized;
    m_grantOnRequest = true;
}

} // namespace platform
