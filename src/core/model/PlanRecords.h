#pragma once
// What the plan operations read a reply into when no stored model holds it.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// The reward of a check-in: the coins and experience, each with its random extra.
struct CheckInReward {
    qint64 ksCoin = 0;
    qint64 ksCoinRandom = 0;
    qint64 ksExp = 0;
    qint64 ksExpRandom = 0;

    // As the server words it (for the callers that show the reward's text).
    QJsonObject toJson() const {
        return QJsonObject{{QStringLiteral("ksCoin"), ksCoin}, {QStringLiteral("ksCoinRandom"), ksCoinRandom},
                           {QStringLiteral("ksExp"), ksExp}, {QStringLiteral("ksExpRandom"), ksExpRandom}};
    }
};

// The answers of one asthma control test as a consultation form carries them: each question's key
// ("dayActivity", "breathTrouble", ...) with its answer as text (a number as "%g" writes it; empty
// for anything else), in the keys' order, and the total ("pointSum") apart.
struct ACTAnswersRecord {
    struct Answer {
        QString key;
        QString text;
    };
    QList<Answer> answers;
    QString pointSum;

    static ACTAnswersRecord fromJson(const QJsonObject& act) {
        ACTAnswersRecord r;
        for (auto it = act.begin(); it != act.end(); ++it) {
            QString text;
            if (it.value().isString()) text = it.value().toString();
            else if (it.value().isDouble()) text = QString::number(it.value().toDouble());
            if (it.key() == QLatin1String("pointSum")) r.pointSum = text;
            else r.answers.append({it.key(), text});
        }
        return r;
    }
    QJsonObject toJson() const {
        QJsonObject o;
        for (const Answer& a : answers) o.insert(a.key, a.text);
        if (!pointSum.isEmpty()) o.insert(QStringLiteral("pointSum"), pointSum);
        return o;
    }
};

// The answer to customising the asthma management: whether the order still has to be paid, and
// the order to pay when it has.
struct AsthmaOrderResult {
    bool needPay = false;
    QVariantMap createOrder;
};
