// The location module (Qt Positioning), loaded by platform::LocationManager on first use. Built
// on its own: it links Qt only, never our libraries.
#include "platform/services/LocationModule.h"

#include <QGeoPositionInfoSource>
#include <QObject>

// Reports positions from Qt's default source through two callbacks. Availability is tested by
// creating a source and deleting it again. Start returns its source as an opaque handle without a
// parent, so the caller owns it and must pass it to stop, which ends the updates and frees it.
extern "C" Q_DECL_EXPORT bool kestova_location_available() {
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    const bool ok = source != nullptr;
    delete source;
    return ok;
}

extern "C" Q_DECL_EXPORT void* kestova_location_start(bool coarse, const platform::LocationFix& fix,
                                                      const platform::LocationFailure& failure) {
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (!source) return nullptr;
    if (coarse) source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source, [fix](const QGeoPositionInfo& info) {
        if (!info.isValid() || !fix) return;
        // A source may give no accuracy; -1 marks that, since 0 would read as a perfect fix.
        const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                    ? info.attribute(QGeoPositionInfo::HorizontalAccuracy) : -1;
        fix(info.coordinate().latitude(), info.coordinate().longitude(), accuracy);
    });
    // An error is passed on but does not end the session here: the handle stays valid until stop
    // is called.
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source, [failure](QGeoPositionInfoSource::Error e) {
        if (!failure) return;
        switch (e) {
        case QGeoPositionInfoSource::AccessError: failure(QStringLiteral("The position source has no access.")); break;
        case QGeoPositionInfoSource::ClosedError: failure(QStringLiteral("The position source was closed.")); break;
        case QGeoPositionInfoSource::UpdateTimeoutError: failure(QStringLiteral("No position arrived in time.")); break;
        default: failure(QStringLiteral("The position source failed.")); break;
        }
    });
    source->startUpdates();
    return source;
}

extern "C" Q_DECL_EXPORT void kestova_location_stop(void* handle) {
    auto* source = static_cast<QGeoPositionInfoSource*>(handle);
    if (!source) return;
    source->stopUpdates();
    // Deleted later from the event loop, so stop may be called from inside fix or failure while
    // the source is still emitting.
    source->deleteLater();
}
