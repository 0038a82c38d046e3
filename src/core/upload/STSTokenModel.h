#pragma once
#include "core/model/Model.h"

// Temporary object-storage credentials as the server sends them.
struct STSTokenModel {
    QString federatedUserId;
    QString arn;
    QString requestId;
    QString expiration;
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;
    QDateTime requestDate;
    QString tokenId;
    qint64 expirationLong = 0;   // ms since 1970
    static const model::ModelTable<STSTokenModel>& table();
};
