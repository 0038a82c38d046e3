#pragma once
#include "core/model/AssayImageModel.h"
#include <QJsonObject>
#include <QList>
#include <QString>

// A remark as the server keeps it: "word", "audio", "audioLen", "picture".
struct SubsequentVisitRemarkModel {
    QString word;
    QString audio;
    bool hasAudio = false;        // "audio" was given (an empty text counts)
    double audioLen = 0;
    QList<AssayImageModel> picture;

    // Values of the wrong type count as absent; picture entries that are not objects are skipped.
    static SubsequentVisitRemarkModel fromJson(const QJsonObject& o);
    // Text, a voice address or at least one picture.
    bool hasContent() const { return !word.isEmpty() || !audio.isEmpty() || !picture.isEmpty(); }
};
