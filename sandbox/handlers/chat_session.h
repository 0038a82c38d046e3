#pragma once
// Chat sessions of the sandbox (see chat_session.cpp): tests and the seed add them per user.
#include <QJsonObject>
#include <QString>

namespace sandbox {
class Db;
void addChatSession(Db& db, const QString& userId, const QJsonObject& session);
void addChatMessage(Db& db, const QString& userId, const QJsonObject& message);
}
