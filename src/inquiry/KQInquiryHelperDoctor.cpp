#include "inquiry/KQInquiryHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQViewHelpers.h"
#include "doctor/Doctor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/Alert.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"

#include <QPointer>

namespace {

void postAttentionRefresh() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kNotificationRefreshAttentionDoctorList));
    center.post(QString::fromLatin1(kNotificationRefreshUserInfo));
}

qint64 inquiryStatusOf(const QJsonObject& d) {
    const QJsonValue v = d.value(QStringLiteral("status"));
    if (v.isDouble()) return v.toInteger();
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

void KQInquiryHelper::attentionDoctorWithId(const QString& doctorId, const QString& doctorTeamId, bool attention,
                                            const QString& channel, Block successBlock, Block failureBlock) {
    QJsonObject params;
    if (attention) {
        if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
        if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
        if (!channel.isEmpty()) params.insert(QStringLiteral("channel"), channel);
    } else if (!doctorId.isEmpty()) {
        params.insert(QStringLiteral("doctorId"), doctorId);
    } else if (!doctorTeamId.isEmpty()) {
        params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    }
    auto api = KQNetWorkApi::create(params, KQWebHost::modifyAttentionUrl(),
                                    attention ? QStringLiteral("添加关注") : QStringLiteral("取消关注"));
    api->setRequestMethod(attention ? QRNRequestMethodPost : QRNRequestMethodDelete);
    api->requestWithSuccessBlock(
        [attention, successBlock](const QJsonValue&) {
            postAttentionRefresh();
            KQUtils::showHudSuccess(attention ? QStringLiteral("已收藏") : QStringLiteral("已取消收藏"));
            if (successBlock) successBlock();
        },
        [attention, failureBlock](const QJsonValue&) {
            KQUtils::showHudError(attention ? QStringLiteral("收藏失败") : QStringLiteral("取消收藏失败"));
            if (failureBlock) failureBlock();
        });
}

void KQInquiryHelper::createInquiryWithDoctor(const Doctor& doctor, platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    if (pressed) pressed->setEnabled(false);
    platform::ProgressHUD::show(QStringLiteral("创建问诊..."));
    QJsonObject params{{QStringLiteral("doctorId"), doctor.doctorId}};
    const QString userName = KQUtils::currentUserName();
    if (!userName.isEmpty()) params.insert(QStringLiteral("userName"), userName);
    auto api = KQNetWorkApi::create(params, KQWebHost::createInquiryUrl(), QStringLiteral("创建问诊"));
    api->setRequestMethod(QRNRequestMethodPost);
    const Doctor shown = doctor;
    api->requestWithSuccessBlock(
        [pressed, shown](const QJsonValue& data) {
            if (pressed) pressed->setEnabled(true);
            const QJsonObject d = data.toObject();
            const qint64 status = inquiryStatusOf(d);
            if (status == 1 || status == 4) {
                platform::ProgressHUD::dismiss();
                platform::NavigationController* nav = KQUtils::displayedNavigationController();
                platform::ViewController* next = platform::ScreenRegistry::shared().create(QStringLiteral("SelectInquiryTypeViewController"));
                if (!nav || !next) return;
                QString inquiryId;
                model::stringFromJson(d.value(QStringLiteral("inquiryId")), inquiryId);
                next->setProperty("inquiryStreamFormId", inquiryId);
                next->setProperty("doctorId", shown.doctorId);
                next->setProperty("doctorName", shown.doctorName);
                next->setHidesBottomBarWhenPushed(true);
                nav->pushViewController(next, true);
            } else if (status == 2) {
                platform::ProgressHUD::dismiss();
                platform::AlertController::showAlert(QStringLiteral("提示"),
                    QStringLiteral("您与该医生还有未回复的问诊，请等待医生回复后再发起新的问诊。"),
                    QStringLiteral("确定"), {}, {});
            } else if (status == 3) {
                platform::ProgressHUD::dismiss();
                platform::AlertController::showAlert(QStringLiteral("提示"),
                    QStringLiteral("您与该医生还有未评价的问诊，请先评价后再发起新的问诊。"),
                    QStringLiteral("确定"), {}, {});
            } else {
                KQUtils::showHudError(QStringLiteral("创建失败"));
            }
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("创建失败"));
        });
}
