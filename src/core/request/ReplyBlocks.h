#pragma once
// How a service hands a reply on: read into its records first, so that callers see fields and never
// a reply's keys. An empty block stays empty (nothing is read).
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"

#include <QJsonValue>
#include <QList>
#include <functional>
#include <optional>
#include <utility>

namespace kqrequest {

template <typename T>
using RecordBlock = std::function<void(const T& record)>;
using DoneBlock = std::function<void()>;

// The reply's data read with `read` (QJsonValue -> T) before `success` sees it.
template <typename T, typename Read>
KQNetWorkApi::SuccessBlock reading(RecordBlock<T> success, Read read) {
    if (!success) return {};
    return [success = std::move(success), read = std::move(read)](const QJsonValue& data) { success(read(data)); };
}

// For an operation whose answer carries nothing the caller uses.
inline KQNetWorkApi::SuccessBlock done(DoneBlock success) {
    if (!success) return {};
    return [success = std::move(success)](const QJsonValue&) { success(); };
}

// Readers for `reading`: an object reply as one record, a list reply as records; nothing when the
// reply is of another kind (the caller then keeps what it has).
template <typename T>
std::optional<T> recordOf(const QJsonValue& data) {
    if (!data.isObject()) return std::nullopt;
    return model::fromJson<T>(data.toObject());
}
template <typename T>
std::optional<QList<T>> recordsOf(const QJsonValue& data) {
    if (!data.isArray()) return std::nullopt;
    return model::fromJsonArray<T>(data);
}

} // namespace kqrequest
