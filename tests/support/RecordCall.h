#pragma once
// A service call in a test: its success hands a record of any type (or nothing), its failure the
// failing reply. A RecordSink passed as the success block keeps whichever record it is handed.
#include <QJsonValue>

#include <any>
#include <functional>
#include <memory>

struct RecordOutcome {
    bool done = false, ok = false;
    std::any data;
    QJsonValue reply;
    // The record handed, or an empty one when the call failed or handed another type.
    template <typename T>
    T as() const {
        if (const T* r = std::any_cast<T>(&data)) return *r;
        return T{};
    }
};

struct RecordSink {
    std::shared_ptr<RecordOutcome> out;
    void operator()() const { out->done = out->ok = true; }
    template <typename T>
    void operator()(const T& record) const {
        out->done = out->ok = true;
        out->data = record;
    }
};

// The failure block that goes with a sink.
inline std::function<void(const QJsonValue&)> recordFailure(std::shared_ptr<RecordOutcome> out) {
    return [out](const QJsonValue& r) {
        out->done = true;
        out->reply = r;
    };
}
