#pragma once
// A voice remark of a form: a local recording or an uploaded one.
#include <QString>

struct RemarkVoiceModel {
    QString inquiryId;
    qint64 scene = 0;
    QString voiceFilePath;   // object-cache key of a local recording, or the uploaded file's address
    double voiceLength = 0;  // seconds
    bool uploaded = false;   // registered with the server by a PlayVoiceButton

    bool isServerVoice() const;
};
