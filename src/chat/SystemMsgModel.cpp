/*
 * Maps quick replies and system messages to their local tables and holds the queries for system
 * messages. Both queries are limited to the signed-in user and return nothing when there is none.
 * One supplies the list in display order, the other the most recently modified record, from which
 * a pull takes its starting time.
 */
#include "chat/SystemMsgModel.h"

#include "chat/ChatStore.h"
#include "platform/foundation/Clock.h"

using model::field;
using model::local;

namespace {
const QString kSysMsgIdColumn = QStringLiteral("sysMsgId");
}

QuickNoteModel QuickNoteModel::create(const QString& content, bool isSample) {
    QuickNoteModel m;
    m.currentUserId = chatstore::currentUser();
    m.content = content;
    m.createDate = platform::Clock::now();
    m.isSample = isSample;
    return m;
}

const model::ModelTable<QuickNoteModel>& QuickNoteModel::table() {
    // Built once on first use and shared from then on, so callers can hold the reference.
    static const model::ModelTable<QuickNoteModel> t{"QuickNoteModelTable", "", {
        local("currentUserId", &QuickNoteModel::currentUserId),
        field("content", &QuickNoteModel::content),
        field("createDate", &QuickNoteModel::createDate),
        field("isSample", &QuickNoteModel::isSample),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<SystemMsgModel>& SystemMsgModel::table() {
    static const model::ModelTable<SystemMsgModel> t{"SystemMsgModelTable", "", {
        local("currentUserId", &SystemMsgModel::currentUserId),
        field("sysMsgId", &SystemMsgModel::sysMsgId),
        field("sysMsgTitle", &SystemMsgModel::sysMsgTitle),
        field("sysMsgContent", &SystemMsgModel::sysMsgContent),
        field("sendTime", &SystemMsgModel::sendTime),
        field("senderName", &SystemMsgModel::senderName),
        field("senderHeadUrl", &SystemMsgModel::senderHeadUrl),
        field("msgType", &SystemMsgModel::msgType),
        field("status", &SystemMsgModel::status),
        field("lastModifyTime", &SystemMsgModel::lastModifyTime),
        field("msgTypeId", &SystemMsgModel::msgTypeId),
    }};
    return t;
}

QList<SystemMsgModel> SystemMsgModel::fromServerJsonArray(const QJsonValue& value) {
    return model::fromJsonArray<SystemMsgModel>(value);
}

bool SystemMsgModel::saveSystemMsg(const SystemMsgModel& message) {
    // Both values identify the row, so a record lacking either is refused and nothing is written.
    // Callers fill in the owner before saving.
    if (message.sysMsgId.isEmpty() || message.currentUserId.isEmpty()) return false;
    return chatstore::save(message, kSysMsgIdColumn);
}

QList<SystemMsgModel> SystemMsgModel::queryAllSystemMsgModel() {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) return {};
    chatstore::ensure<SystemMsgModel>(kSysMsgIdColumn);
    // sendTime is compared as text, which follows time only if its parts are zero-padded: "09"
    // sorts before "10", but "9" would sort after it.
    return model::Store::search<SystemMsgModel>(QStringLiteral("currentUserId = ?"), {uid},
                                                  QStringLiteral("sendTime DESC, lastModifyTime DESC"));   // same second: the full time
}

std::optional<SystemMsgModel> SystemMsgModel::queryLastSystemMsgModel() {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) return std::nullopt;
    chatstore::ensure<SystemMsgModel>(kSysMsgIdColumn);
    // Sorted by modification, not by sending: an older notice modified at 500 wins over a later
    // one modified at 300, so the next pull starts from 500.
    const auto rows = model::Store::search<SystemMsgModel>(QStringLiteral("currentUserId = ?"), {uid},
                                                           QStringLiteral("lastModifyTime DESC"), 0, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.front();
}
