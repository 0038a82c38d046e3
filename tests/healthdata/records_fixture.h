#pragma once
// Health record tests: the plan report fixture plus helpers to run one record request against the
// sandbox and read what the app sent.
#include "healthdata/HealthdataService.h"
#include "report_fixture.h"
#include "support/RecordCall.h"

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

    // Runs one request to its end: true on success, with what it handed in *data.
    template <typename Start>
    bool run(Start start, RecordOutcome* data = nullptr) {
        auto out = std::make_shared<RecordOutcome>();
        start(RecordSink{out}, recordFailure(out));
        waitUntil([out] { return out->done; });
        if (data) *data = *out;
        return out->ok;
    }
    bool modify(const QJsonObject& params) {
        return run([&](auto s, auto f) { healthdata::service::modifyUserHealth(params, s, f); });
    }
    // The records the sandbox gives back for a kind and member; nothing when refused.
    std::optional<QList<UserHealthModel>> query(qint64 scence, const QString& member = QString()) {
        RecordOutcome data;
        if (!run([&](auto s, auto f) { healthdata::service::queryUserHealth(scence, member, s, f); }, &data)) return std::nullopt;
        return data.as<std::optional<QList<UserHealthModel>>>().value_or(QList<UserHealthModel>());
    }
};
