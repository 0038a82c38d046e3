#pragma once
// Sending the first-visit form: the confirmation, the request and the routing of its reply.
#include <QJsonObject>
#include <QString>
#include <functional>

namespace platform { class NavigationController; }

namespace FirstVisitFormSender {
// The action name the purpose page sends the form with (the questionnaire sends none).
inline constexpr const char* kPurposeActionName = "提交初诊表格";

// Asks "请确认是否发送" ("不发送" / "发送"); on "发送" shows "正在发送中" and POSTs `params` to the
// first-visit form path. A reply with data goes to the inquiry routing (order or conversation) on
// `nav`; no data or a failure shows "发送失败" and the caller's state stays as it is. `started` (may
// be empty) runs when the request goes out; `done` (may be empty) runs once, with whether the server
// took the form ("不发送" counts as not taken).
void confirmAndSend(const QJsonObject& params, const QString& actionName, const QString& recordId,
                    const QString& doctorName, platform::NavigationController* nav, std::function<void()> started,
                    std::function<void(bool sent)> done);
} // namespace FirstVisitFormSender
