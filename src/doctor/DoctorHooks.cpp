#include "doctor/DoctorHooks.h"

#include "core/session/KQSessionHooks.h"
#include "core/model/AttentionDoctorModel.h"
#include "doctor/WechatAttentionDoctorsViewController.h"

#include <QJsonObject>

void installDoctorHooks() {
    // The first-login follow-up of the session: the doctors already followed, handed on as the
    // followed-doctor screen takes them. A failure hands nothing on.
    KQSessionHooks::shared().queryFollowedDoctors = [](KQSessionHooks::FollowedDoctorsBlock done) {
        WechatAttentionDoctorsViewController::queryAttentionListWithParams(
            QJsonObject(),
            [done](const QList<AttentionDoctorModel>& list) {
                if (done) done(list);
            },
            nullptr);
    };
}
