#pragma once
#include "core/model/Model.h"

#include <QByteArray>
#include <QString>

// The stored script patch (table "PatchModelTable", at most one row). The two byte fields are kept
// as Base64 text in their columns.
struct PatchModel {
    QString patchVersion;       // the server's "_cpv"
    QString attachAppVersion;   // application version it was fetched for
    QString attachSysVersion;   // system version it was fetched for
    QString patchData;          // Base64 of the encrypted script exactly as received
    QString aesKeyData;         // Base64 of the session key encrypted under the local storage password

    QByteArray patchBytes() const { return QByteArray::fromBase64(patchData.toLatin1()); }
    QByteArray aesKeyBytes() const { return QByteArray::fromBase64(aesKeyData.toLatin1()); }
    void setPatchBytes(const QByteArray& b) { patchData = QString::fromLatin1(b.toBase64()); }
    void setAesKeyBytes(const QByteArray& b) { aesKeyData = QString::fromLatin1(b.toBase64()); }

    static const model::ModelTable<PatchModel>& table();
};
