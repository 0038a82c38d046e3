#pragma once
#include "core/model/Model.h"
#include <QJsonObject>
#include <QString>

struct AssayImageModel {
    QString pictureId;      // the server's id of a stored picture
    QString inquiryId;      // the form or record the picture belongs to
    QString name;           // label (for lab photos the row's title)
    QString originalUrl;    // full-size address, or the image-cache key of a local picture
    QString thumbnailUrl;   // what the tile shows
    QString createTime;
    qint64 imageType = 0;   // 1: the add tile, 0: a picture
    qint64 scence = 0;
    qint64 formPhotoType = 0;   // JSON "type"
    QString image;          // public address of the uploaded file

    // Also sets thumbnailUrl to the thumbnail address of it (a cache key stays itself).
    void setOriginalUrl(const QString& url);
    bool isAddTile() const { return imageType == 1; }
    // An address on a server (http or https), not a local picture's cache key.
    static bool isServerAddress(const QString& address);

    // From a server object: a missing "thumbnailUrl" is derived from "originalUrl".
    static AssayImageModel fromJson(const QJsonObject& o);
    QJsonObject toJson() const { return model::toJson(*this); }
    static const model::ModelTable<AssayImageModel>& table();
};
