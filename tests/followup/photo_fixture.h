#pragma once
// Follow-up photo and voice tests: the app pointed at the in-process sandbox with the demo user
// logged in, pictures put into the image cache as the cells store them, and what reached the
// object storage and the server.
#include "support/ScreenFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageCache.h"
#include "ui/forms/AssayImageView.h"

#include <QBuffer>
#include <QImage>
#include <QUuid>

class PhotoTest : public ScreenTest {
protected:
    // A picture in the image cache under a new key ending ".jpg", as the cells store a new one.
    static QString cachedPicture(QColor colour = Qt::red) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 100);
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
        KQImageCache::sharedImageCache().storeImage(image, bytes, key);
        return key;
    }
    static AssayImageModel localPicture(const QString& key) {
        AssayImageModel m;
        m.originalUrl = key;
        m.thumbnailUrl = key;
        return m;
    }

    static QString tokenOp() { return QStringLiteral("GET /ks-api/aliyun_oss/osstoken"); }
    // Deletion requests of stored files.
    size_t deletions() {
        size_t n = 0;
        for (const auto& r : server().received())
            if (r.path.contains(QLatin1String("file/batch"))) ++n;
        return n;
    }
    // Objects stored in the object storage so far.
    size_t storedObjects() {
        size_t n = 0;
        for (const auto& r : server().received())
            if (r.method == QLatin1String("PUT") && r.path.startsWith(QLatin1String("/oss/"))) ++n;
        return n;
    }
    size_t count(const QString& op) { return server().received(op).size(); }
    void failUploads() { server().script(tokenOp(), sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("x"))); }
    static bool lastError(const QString& text) {
        return KQUtils::hudHistory().value(KQUtils::hudHistory().size() - 1) == QStringLiteral("error:") + text;
    }
};
