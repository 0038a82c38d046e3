// The doctor entries of the system search (kept apart from the image helpers: it reads the image
// cache and the upload helper's addresses).
#include "core/util/KQSearchableDoctors.h"

#include "core/model/Model.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQImageHelpers.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/services/SearchIndex.h"

#include <QJsonObject>

namespace KQUtils {

// ---- System search --------------------------------------------------------------------------------

SearchableDoctor searchableDoctorFromJson(const QJsonObject& d) {
    // Read as the doctor model reads its text fields (numbers as their digits; other types: missing).
    auto text = [&](const char* key) {
        QString out;
        model::stringFromJson(d.value(QLatin1String(key)), out);
        return out;
    };
    return {text("doctorId"), text("doctorName"), text("hospitalName"), text("clinicLevel"), text("expert"),
            text("headUrl")};
}

namespace {

platform::SearchIndex::Item makeItem(const SearchableDoctor& d) {
    platform::SearchIndex::Item item;
    item.uniqueIdentifier = d.doctorId;
    item.domainIdentifier = QString::fromLatin1(kSearchableDoctorDomain);
    item.contentType = QString::fromLatin1(kSearchableDoctorDomain);
    item.title = d.doctorName;
    for (const QString* k : {&d.doctorName, &d.hospitalName, &d.clinicLevel})
        if (!k->isEmpty())
            item.keywords.append(*k);
    QString description;
    for (const QString* line : {&d.clinicLevel, &d.hospitalName, &d.expert})
        if (!line->isEmpty())
            description += *line + QLatin1Char('\n');
    item.contentDescription = trimString(description);
    if (!d.headUrl.isEmpty()) {
        // Read here, on the indexing thread, so the thumbnail is in the item when it is handed over.
        const QImage thumb = KQImageCache::sharedImageCache().imageFromDiskCache(KQOssHelper::getThumbnilUrl(d.headUrl));
        if (!thumb.isNull())
            item.thumbnailData = scaleSpotLightImage(thumb);
    }
    return item;
}

} // namespace

void createSearchableDoctorItems(const QList<SearchableDoctor>& doctors, std::function<void()> indexed) {
    executeGlobalQueue(
        [doctors, indexed = std::move(indexed)] {
            QList<platform::SearchIndex::Item> items;
            for (const SearchableDoctor& d : doctors) {
                // An item needs an identifier: opening it shows the doctor of that id.
                if (d.doctorId.isEmpty())
                    continue;
                items.append(makeItem(d));
            }
            platform::SearchIndex::shared().indexItems(items);
            if (indexed)
                indexed();
        },
        4.0);
}

void createSearchableDoctorItems(const QJsonArray& doctors, std::function<void()> indexed) {
    QList<SearchableDoctor> fields;
    for (const QJsonValue& v : doctors)
        if (v.isObject())
            fields.append(searchableDoctorFromJson(v.toObject()));
    createSearchableDoctorItems(fields, std::move(indexed));
}

} // namespace KQUtils
