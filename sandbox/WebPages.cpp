/*
 * Matches a request path to a web page and returns nothing when the method or path is not its own,
 * so the caller can try elsewhere. Doctor and team details are built as HTML on each request, from
 * database records and from the seeded team list. The other paths become file names handed to
 * oss::page. The exact paths are tested before the "/nimb/" prefix that also covers them.
 */
#include "sandbox/WebPages.h"

#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>

namespace sandbox {
namespace doctor_search {
QJsonArray seededTeams();
}
namespace webpages {
namespace {

QString esc(const QJsonValue& v) { return v.toString().toHtmlEscaped(); }

// The title is escaped here but the body goes in as given, so callers must escape every value they
// put into it. Both arguments are filled in one pass, so a "%2" inside a title stays plain text.
Reply htmlPage(const QString& title, const QString& body) {
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>%1</title>\n</head>\n"
        "<body style=\"font-family: sans-serif; margin: 16px; line-height: 1.6;\">\n%2\n</body>\n</html>\n")
                             .arg(title.toHtmlEscaped(), body);
    return Reply::raw(html.toUtf8(), 200, "text/html; charset=utf-8");
}

Reply missing() { return Reply::raw("no such page", 404); }

Reply doctorPage(const Request& r, Db& db) {
    const QString id = r.query.queryItemValue(QStringLiteral("docId"), QUrl::FullyDecoded).trimmed();
    if (id.isEmpty()) return missing();
    for (const QJsonObject& d : db.listRecords(QString(), kind::doctor, 0, -1, false)) {
        const QJsonValue idValue = d.value(QStringLiteral("doctorId"));
        const QString did = param::text(idValue);
        if (did != id) continue;
        const QString body = QStringLiteral("<h3 id=\"doctor\">%1 %2</h3>\n<p>%3 %4</p>\n<p>擅长：%5</p>\n"
                                            "<p>科思好医生推荐：下载科思健康，向%1医生咨询。</p>")
                                 .arg(esc(d.value(QStringLiteral("name"))), esc(d.value(QStringLiteral("title"))),
                                      esc(d.value(QStringLiteral("hospitalName"))), esc(d.value(QStringLiteral("departmentName"))),
                                      esc(d.value(QStringLiteral("goodAt"))));
        // The name is passed unescaped because htmlPage escapes titles; escaping it here too would
        // show "A&B" as "A&amp;B".
        return htmlPage(d.value(QStringLiteral("name")).toString() + QStringLiteral("医生"), body);
    }
    return missing();
}

Reply teamPage(const Request& r) {
    const QString id = r.query.queryItemValue(QStringLiteral("teamId"), QUrl::FullyDecoded).trimmed();
    for (const QJsonValue& v : doctor_search::seededTeams()) {
        const QJsonObject t = v.toObject();
        // A team without a string id reads as "", so an empty request id has to be refused or it
        // would match that team.
        if (t.value(QStringLiteral("id")).toString() != id || id.isEmpty()) continue;
        const QString body = QStringLiteral("<h3 id=\"team\">%1</h3>\n<p>%2</p>")
                                 .arg(esc(t.value(QStringLiteral("name"))), esc(t.value(QStringLiteral("introduce"))));
        return htmlPage(t.value(QStringLiteral("name")).toString(), body);
    }
    return missing();
}

} // namespace

std::optional<Reply> answer(const Request& r, Db& db, const QString& seedDir) {
    if (r.method != QLatin1String("GET") && r.method != QLatin1String("HEAD")) return std::nullopt;
    const QString& path = r.path;
    if (path == QLatin1String("/m-protocol.html")) return oss::page(seedDir, QStringLiteral("agreement.html"));
    if (path == QLatin1String("/nimb/docDetail.html")) return doctorPage(r, db);
    if (path == QLatin1String("/nimb/teamDetail.html")) return teamPage(r);
    // mid(6) drops "/nimb/", so "/nimb/a.html" asks for "nimb/a.html". Below, mid(12) drops
    // "/page/share/" in the same way.
    if (path.startsWith(QLatin1String("/nimb/"))) return oss::page(seedDir, QStringLiteral("nimb/") + path.mid(6));
    if (path.startsWith(QLatin1String("/page/share/"))) return oss::page(seedDir, QStringLiteral("share/") + path.mid(12));
    return std::nullopt;
}

} // namespace webpages
} // namespace sandbox
