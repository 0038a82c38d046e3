/*
 * Tells an uploaded voice from a local recording by its http(s) prefix.
 */
#include "core/model/RemarkVoiceModel.h"

bool RemarkVoiceModel::isServerVoice() const {
    return voiceFilePath.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || voiceFilePath.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
