#pragma once
#include "core/model/Model.h"

#include <QImage>
#include <QString>

// One launch advertisement (table "LaunchAdModelTable"; mapped from the reply by equal key names).
struct LaunchAdModel {
    QString imgUrl;          // the picture; also its key in the image cache
    QString htmlUrl;         // the page a tap opens; empty = none
    qint64 durationTime = 0; // seconds on screen
    static const model::ModelTable<LaunchAdModel>& table();
};

// The pictures of the advertisements, in the image loader's cache under their address.
namespace KQLaunchAdImages {
bool isCached(const QString& url);
QString cachePath(const QString& url);
QImage cachedImage(const QString& url);
// Has the image loader fetch the pictures that are not cached yet (http and https addresses only).
void prefetch(const QStringList& urls);
bool store(const QString& url, const QByteArray& data);   // tests and the prefetcher
}
