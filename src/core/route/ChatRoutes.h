#pragma once
// The conversation and the message centre, which other features open.
#include "core/route/Routes.h"

#include <QString>
#include <optional>

// A conversation of a record (an inquiry, a follow-up, a consultation, the secretary, a free
// clinic: recordType says which). Without `finished` the conversation finds its state itself.
// A screen that embeds the conversation under a panel of its own (route::make) gives the panel's
// height in topViewHeight (0: the conversation stands right under the navigation bar), and with
// tipOpensHealthFile a tap on the conversation's tip opens the user's basic health file.
struct ChatRoute {
    QString recordId{};
    qint64 recordType = 0;
    std::optional<bool> finished{};
    QString title{};
    double topViewHeight = 0;
    bool tipOpensHealthFile = false;
};

// The assistant's conversation, its input prepared with content. An opener: the conversation opens
// once the assistant's session is known (the login first when nobody is signed in).
struct SecretaryChatRoute {
    QString content{};
};

// The message centre.
struct NoticeCenterRoute {};
