/*
 * Builds a remark from a JSON object, key by key, so one unusable value leaves its default without
 * spoiling the rest.
 */
#include "core/model/SubsequentVisitRemarkModel.h"

#include <QJsonArray>
#include <cmath>

SubsequentVisitRemarkModel SubsequentVisitRemarkModel::fromJson(const QJsonObject& o) {
    SubsequentVisitRemarkModel m;
    const QJsonValue word = o.value(QStringLiteral("word"));
    if (word.isString()) m.word = word.toString();
    const QJsonValue audio = o.value(QStringLiteral("audio"));
    if (audio.isString()) {
        m.audio = audio.toString();
        m.hasAudio = true;
    }
    const QJsonValue len = o.value(QStringLiteral("audioLen"));
    // The length may come as a number or as text: "12.5" reads as 12.5, and text that is no number
    // gives 0.
    if (len.isDouble() && std::isfinite(len.toDouble())) m.audioLen = len.toDouble();
    else if (len.isString()) m.audioLen = len.toString().toDouble();
    for (const QJsonValue& p : o.value(QStringLiteral("picture")).toArray())
        if (p.isObject()) m.picture.append(AssayImageModel::fromJson(p.toObject()));
    return m;
}
