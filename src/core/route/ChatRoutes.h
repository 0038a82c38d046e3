#pragma once
// The conversation and the message centre, which other features open.
#include "core/route/Routes.h"

#include <QString>
#include <optional>

// A conversation of a record (an inquiry, a follow-up, a consultation, the secretary, a free
// clinic: recordType says which). Without `finished` the conversation finds its state itself.
struct ChatRoute {
    QString recordId{};
    qint64 recordType = 0;
    std::optional<bool> finished{};
    QString title{};
};

// The assistant's conversation, its input prepared with content. An opener: the conversation opens
// once the assistant's session is known (the login first when nobody is signed in).
struct SecretaryChatRoute {
    QString content{};
};

// The message centre.
struct NoticeCenterRoute {};
