// Every operation is declared once with what it does, and the declaration is the server's truth:
// each operation the sandbox answers is declared, with the same read or write; nothing is declared
// that the sandbox does not answer; and every declared write, sent through the request layer, carries
// its entry's identifier.
#include "request_fixture.h"

#include "core/endpoints/KQOperations.h"
#include "sandbox/Sandbox.h"

#include <QSet>

namespace {

// A request naming a sandbox operation, as the app would send it.
struct Probe {
    QString method;
    QString url;
    QString actionName;
};

Probe probeOf(const sandbox::Operation& op, const QString& base) {
    if (!op.action.isEmpty()) return {QStringLiteral("POST"), base + QStringLiteral("/ks-api/api/"), op.action};
    QString path = op.path;
    path.replace(QLatin1Char('*'), QString());
    return {op.method, base + path, QString()};
}

// The request the sandbox judges, for its own read or write rule.
sandbox::Request requestOf(const Probe& p) {
    sandbox::Request r;
    r.method = p.method;
    const QUrl url(p.url);
    r.path = url.path();
    r.query = QUrlQuery(url.query());
    r.actionName = p.actionName;
    return r;
}

bool servedBySandbox(const kqoperations::Operation& declared) {
    for (const sandbox::Operation& op : sandbox::builtInOperations()) {
        const Probe p = probeOf(op, QStringLiteral("http://127.0.0.1:1"));
        if (kqoperations::find(p.method, p.url, p.actionName) == &declared) return true;
    }
    return false;
}

TEST(OperationsCatalogueTest, EveryServerOperationIsDeclaredAsTheServerActsOnIt) {
    QStringList undeclared, disagreeing;
    for (const sandbox::Operation& op : sandbox::builtInOperations()) {
        const Probe p = probeOf(op, QStringLiteral("http://127.0.0.1:1"));
        const QString name = op.action.isEmpty() ? op.method + QLatin1Char(' ') + op.path : op.action;
        const kqoperations::Operation* declared = kqoperations::find(p.method, p.url, p.actionName);
        if (!declared) {
            undeclared << name;
            continue;
        }
        const bool serverReads = sandbox::Server::isReadOperation(requestOf(p));
        if (serverReads == kqoperations::isWrite(declared->kind))
            disagreeing << name + QStringLiteral(" (declared ") + QLatin1String(kqoperations::kindName(declared->kind)) + QLatin1Char(')');
    }
    EXPECT_TRUE(undeclared.isEmpty()) << "not declared: " << undeclared.join(", ").toStdString();
    EXPECT_TRUE(disagreeing.isEmpty()) << "read or write differs from the server: " << disagreeing.join(", ").toStdString();

    QStringList stale;
    for (const kqoperations::Operation& op : kqoperations::all())
        if (!servedBySandbox(op)) stale << QLatin1String(op.method) + QLatin1Char(' ') + QLatin1String(op.name);
    EXPECT_TRUE(stale.isEmpty()) << "declared, answered by no operation: " << stale.join(", ").toStdString();

    QSet<QString> seen;
    for (const kqoperations::Operation& op : kqoperations::all()) {
        const QString key = QLatin1String(op.method) + QLatin1Char(' ') + QLatin1String(op.name);
        EXPECT_FALSE(seen.contains(key)) << "declared twice: " << key.toStdString();
        seen.insert(key);
    }
}

// A lookup names the operation a request goes to: the method decides between a path's operations,
// the fixed query key and a prefix path count, and the action style goes by the action name.
TEST(OperationsCatalogueTest, RequestsFindTheirOperation) {
    const struct {
        const char* method;
        const char* url;
        const char* action;
        const char* name;   // null: not declared
    } cases[] = {
        {"PUT", "http://h/ks-api/pef", "添加/修改PEF值", "/pef"},
        {"DELETE", "http://h/ks-api/pef?pefId=3", "", "/pef"},
        {"GET", "http://h/ks-api/pef?x=1", "", "/pef"},
        {"POST", "http://h/ks-api/file/batch?delete", "", "/file/batch?delete"},
        {"GET", "http://h/ks-api/code_entry/allergy", "", "/code_entry/"},
        {"POST", "http://h/ks-api/api/", "CreateMedicineInfo", "CreateMedicineInfo"},
        {"POST", "https://h/ks-api/security/api", "ModifyPaymentPW", "ModifyPaymentPW"},
        {"POST", "http://h/ks-api/api/", "NoSuchAction", nullptr},
        {"PATCH", "http://h/ks-api/pef", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.url);
        const kqoperations::Operation* op =
            kqoperations::find(QLatin1String(c.method), QString::fromUtf8(c.url), QString::fromUtf8(c.action));
        if (!c.name) {
            EXPECT_EQ(op, nullptr);
            continue;
        }
        ASSERT_NE(op, nullptr);
        EXPECT_STREQ(op->name, c.name);
        if (qstrcmp(op->method, kqoperations::kAction) != 0) {
            EXPECT_STREQ(op->method, c.method);
        }
    }
}

class WritesCarryIdentifiers : public CoreRequestTest {};

// Each declared write, sent by the request layer, reaches the server with an identifier; a read
// never carries one.
TEST_F(WritesCarryIdentifiers, EveryDeclaredWriteIsSentWithItsIdentifier) {
    logIn();
    QStringList without, readsWith;
    const QString base = server().baseUrl();
    for (const kqoperations::Operation& op : kqoperations::all()) {
        if (qstrcmp(op.name, "Logout") == 0 || qstrcmp(op.name, "/paysvc/pay") == 0) continue;   // ends the session; the payment app's
        const bool action = qstrcmp(op.method, kqoperations::kAction) == 0;
        QString path = QString::fromLatin1(op.name);
        if (path.endsWith(QLatin1Char('/'))) path += QStringLiteral("x");
        const QString url = action ? KQWebHost::baseUrl() : base + QStringLiteral("/ks-api") + path;
        auto api = KQNetWorkApi::create(QJsonObject{}, url, action ? QString::fromLatin1(op.name) : QStringLiteral("目录检查"));
        static const QHash<QString, qint64> methods = {{"GET", QRNRequestMethodGet}, {"POST", QRNRequestMethodPost},
                                                       {"PUT", QRNRequestMethodPut}, {"DELETE", QRNRequestMethodDelete}};
        api->setRequestMethod(action ? QRNRequestMethodPost : methods.value(QLatin1String(op.method)));
        api->setShowsFailure(false);
        auto out = run(api);
        ASSERT_TRUE(waitUntil([&] { return out->done(); }, 15000)) << op.name;
        const QString operation = action ? QString::fromLatin1(op.name)
                                         : QLatin1String(op.method) + QStringLiteral(" /ks-api") + path.section(QLatin1Char('?'), 0, 0);
        const auto sent = server().received(operation);
        ASSERT_FALSE(sent.empty()) << operation.toStdString();
        const bool carries = !sent.back().header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)).isEmpty();
        if (kqoperations::isWrite(op.kind) && !carries) without << operation;
        if (!kqoperations::isWrite(op.kind) && carries) readsWith << operation;
    }
    EXPECT_TRUE(without.isEmpty()) << "writes sent without an identifier: " << without.join(", ").toStdString();
    EXPECT_TRUE(readsWith.isEmpty()) << "reads sent with one: " << readsWith.join(", ").toStdString();
}

} // namespace
