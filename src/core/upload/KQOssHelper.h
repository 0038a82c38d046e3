#pragma once
// Uploads to the object storage (PutObject signed with temporary credentials fetched from the
// app server for every upload) and the addresses of smaller or round variants of stored pictures.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "core/upload/STSTokenModel.h"

class KQOssHelper {
public:
    enum UploadType { Image = 0, Voice = 1, Video = 2, Log = 3, ViewLoadLog = 4, RequestLog = 5, ActionLog = 6 };
    using SuccessBlock = std::function<void(const QString& publicUrl)>;
    using FailureBlock = std::function<void(const QString& error)>;

    static KQOssHelper& sharedInstance();

    // Starts one upload and returns at once; null bytes do nothing. The blocks run on the upload
    // client's thread, never on the main thread.
    void uploadData(const QByteArray& data, int type, SuccessBlock success, FailureBlock failure);

    // Withdraws an object this app stored for the signed-in user: `address` must be a public
    // address of this storage under "userdata/<current user>/"; anything else is left alone (and
    // answered false at once). The removal itself runs on the upload client's thread; its outcome
    // is not reported.
    bool removeUploadedObject(const QString& address);
    // The object key of a public address of this storage, empty when it is none.
    static QString objectKeyOfAddress(const QString& address);
    // True when the key lies in the signed-in user's own upload folder.
    static bool isOwnUploadKey(const QString& key);

    static QString getThumbnilUrl(const QString& address);
    static QString getRoundImageUrl(const QString& address);
    static QString getChatThumbnilUrl(const QString& address);

    // The object key of an upload now (empty when the type is unknown or a part is unsafe).
    static QString objectKeyForType(int type);
    static QString folderWordForType(int type);
    static QString extensionForType(int type);
    // "<base>/<bucket>/": the public address of an object is this followed by its key.
    static QString imageBaseUrl();
    static void setImageBaseUrl(const QString& base);   // empty: derived from the server address
    static QString bucket();
    // The credentials, fetched synchronously (any thread but the main one in the app).
    static std::optional<STSTokenModel> fetchToken(QString* endpoint = nullptr);
    // HMAC-SHA1 signature of a PutObject request.
    static QString authorization(const QString& accessKeyId, const QString& secret, const QString& contentType,
                                 const QString& date, const QString& securityToken, const QString& bucket,
                                 const QString& key, const QString& contentMd5 = QString());
    // The same for another verb ("DELETE").
    static QString authorizationForVerb(const QString& verb, const QString& accessKeyId, const QString& secret,
                                        const QString& contentType, const QString& date, const QString& securityToken,
                                        const QString& bucket, const QString& key, const QString& contentMd5 = QString());
    // Checks a value that becomes part of an object key: no "/", "\", "..", control characters.
    static bool isSafeKeyPart(const QString& part);

private:
    KQOssHelper();
    struct Client;
    Client* m_client;
};
