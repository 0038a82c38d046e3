// Follow-up forms of an inquiry: one form per open inquiry, of types 2 to 12. A doctor with an
// inquiry price makes the form wait for an order; a free one opens the inquiry's message-centre
// event at once.
#include "inquiry_common.h"

#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>

namespace sandbox {
namespace inquiry_forms {
namespace {

using inquiry_common::integerOf;
using inquiry_common::refuse;
using inquiry_common::textOf;

Registration subsequentForm("POST", "/ks-api/inquiry/form/subsequent", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = textOf(p, "inquiryStreamFormId");
    const qint64 type = integerOf(p, "inquiryType");
    if (type < 2 || type > 12) return refuse(QStringLiteral("问诊类型无效"));
    return inquiry_common::acceptForm(ctx, id, type, p);
});

} // namespace
} // namespace inquiry_forms
} // namespace sandbox
