#pragma once
// Sends a checked follow-up form and hands the reply to the inquiry flow (order or conversation).
#include <functional>
#include <memory>

#include <QString>

class SetSubsequentVisitFormModel;
namespace platform { class NavigationController; }

namespace SetSubsequentVisitFormSender {
// The prompt shown when no conversation can be opened after a free form.
QString promptMessage();
// Shows "正在发送表格", posts the form's parameters, and on success routes the reply through the
// inquiry helper on `nav`; on failure shows "发送失败" and the form stays as it is. `done` (may be
// empty) learns whether the server took the form.
void send(const std::shared_ptr<SetSubsequentVisitFormModel>& form, const QString& doctorName,
          platform::NavigationController* nav, std::function<void(bool sent)> done = {});
}
