#include "chat/ChatService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/util/KQQueueHelpers.h"

#include <QCoreApplication>
#include <QThread>

namespace chat::service {

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success, FailBlock failure) {
    auto go = [params, url, actionName, method, success, failure] {
        kqrequest::start(params, url, actionName, method, success, failure);
    };
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        go();
    else
        KQUtils::executeMainQueue(go);
}

namespace {
DataBlock detailReader(DetailBlock success) {
    return [success](const QJsonValue& data) {
        if (!success) return;
        if (data.isObject()) success(data.toObject());
        else success(std::nullopt);
    };
}
} // namespace

void followUpDetail(QJsonObject params, const QString& followUpId, DetailBlock success, FailBlock failure) {
    params.insert(QStringLiteral("followUpId"), followUpId);
    start(params, KQWebHost::queryFollowUpDetailUrl(), QStringLiteral("查询随访详情"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void freeClinicDetail(QJsonObject params, const QString& freeClinicStreamFormId, DetailBlock success,
                      FailBlock failure) {
    params.insert(QStringLiteral("freeClinicStreamFormId"), freeClinicStreamFormId);
    start(params, KQWebHost::queryFreeInquiryDetailUrl(), QStringLiteral("查询义诊详情"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void secretaryMessages(bool unreadOnly, const std::optional<qint64>& recordCreateTimeFrom, DetailBlock success,
                       FailBlock failure) {
    QJsonObject params;
    if (unreadOnly) {
        params.insert(QStringLiteral("readFlag"), 0);
        if (recordCreateTimeFrom) params.insert(QStringLiteral("recordCreateTimeFrom"), *recordCreateTimeFrom);
    }
    start(params, KQWebHost::querySecretaryUnreadMessage(), QStringLiteral("查询小秘书未读消息"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void endFollowUp(const QString& followUpId, std::function<void()> success, FailBlock failure) {
    start(QJsonObject{{QStringLiteral("followUpId"), followUpId}}, KQWebHost::followUpUrl(), QStringLiteral("结束随访"),
          QRNRequestMethodPut, [success](const QJsonValue&) { if (success) success(); }, std::move(failure));
}

} // namespace chat::service
