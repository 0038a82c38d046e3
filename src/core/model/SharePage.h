#pragma once
// What a page shares: its title, its text, its picture's address and its link.
#include <QString>
#include <QVariantMap>

struct SharePage {
    QString shareTitle{};
    QString shareDescription{};
    QString shareMediaUrl{};   // the thumbnail's address
    QString detailUrl{};

    // The page's share as a map of its fields ("shareTitle", "shareDescription", "shareMediaUrl",
    // "detailUrl"), and back.
    QVariantMap toMap() const {
        return {{QStringLiteral("shareTitle"), shareTitle},
                {QStringLiteral("shareDescription"), shareDescription},
                {QStringLiteral("shareMediaUrl"), shareMediaUrl},
                {QStringLiteral("detailUrl"), detailUrl}};
    }
    static SharePage fromMap(const QVariantMap& map) {
        return {map.value(QStringLiteral("shareTitle")).toString(), map.value(QStringLiteral("shareDescription")).toString(),
                map.value(QStringLiteral("shareMediaUrl")).toString(), map.value(QStringLiteral("detailUrl")).toString()};
    }
};
