#pragma once
// Health record tests: the plan report fixture plus helpers to run one record request against the
// sandbox and read what the app sent.
#include "healthdata/HealthdataService.h"
#include "report_fixture.h"

#include "healthdata/records/UserHealthModel.h"

#include <QJsonArray>

// A moment in the app's time zone.
inline QDateTime at(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Asia/Shanghai"));
}

class RecordsTest : public ReportTest {
protected:
    QJsonObject lastSent(const QString& operation) {
        const auto sent = server().received(operation);
        return sent.empty() ? QJsonObject() : sent.back().json();
    }
    size_t sentCount(const QString& operation) { return server().received(operation).size(); }

    // Runs one request to its end: true on success, with the data in *data.
    template <typename Start>
    bool run(Start start, QJsonValue* data = nullptr) {
        bool done = false, ok = false;
        start([&](const QJsonValue& d) { done = ok = true; if (data) *data = d; },
              [&](const QJsonValue&) { done = true; });
        waitUntil([&] { return done; });
        return ok;
    }
    bool modify(const QJsonObject& params) {
        return run([&](auto s, auto f) { healthdata::service::modifyUserHealth(params, s, f); });
    }
    // The records the sandbox gives back for a kind and member; nothing when refused.
    std::optional<QList<UserHealthModel>> query(qint64 scence, const QString& member = QString()) {
        QJsonValue data;
        if (!run([&](auto s, auto f) { healthdata::service::queryUserHealth(scence, member, s, f); }, &data)) return std::nullopt;
        return healthrecords::recordsFromReply(data, scence);
    }
};
