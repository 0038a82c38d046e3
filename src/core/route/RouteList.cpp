/*
 * Expands the route list into one statement per struct, so names come out in the list's order;
 * checkAll() warns about each name missing() gives and returns their number, 0 when all are
 * served.
 */
#include "core/route/RouteList.h"

#include <QtGlobal>

namespace route {

QStringList declared() {
    QStringList names;
#define KESTOVA_ROUTE_NAME(R) names << QStringLiteral(#R);
    KESTOVA_ROUTES(KESTOVA_ROUTE_NAME)
#undef KESTOVA_ROUTE_NAME
    return names;
}

QStringList missing() {
    QStringList names;
#define KESTOVA_ROUTE_MISSING(R) if (!has<R>()) names << QStringLiteral(#R);
    KESTOVA_ROUTES(KESTOVA_ROUTE_MISSING)
#undef KESTOVA_ROUTE_MISSING
    return names;
}

qsizetype checkAll() {
    const QStringList names = missing();
    for (const QString& name : names) qWarning("route %s has no screen: no feature of the program gives it", qPrintable(name));
    return names.size();
}

} // namespace route
