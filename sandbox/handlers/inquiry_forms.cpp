// Inquiry forms sent to the follow-up path: one form per open inquiry, of types 2 to 12 (follow-up),
// 13 (simple inquiry) and 14 (asthma consultation). A doctor with an
// inquiry price makes the form wait for an order of the order book (pay_orders.cpp), whose payment
// opens the inquiry's message-centre event; a free one opens it at once.
#include "sandbox/Params.h"
#include "inquiry_common.h"

#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>

namespace sandbox {
namespace inquiry_forms {
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
namespace {

using inquiry_common::refuse;

Registration subsequentForm("POST", "/ks-api/inquiry/form/subsequent", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::text(p, "inquiryStreamFormId");
    const qint64 type = param::number(p, "inquiryType", -1);
    if (type < 2 || type > 14) return refuse(QStringLiteral("问诊类型无效"));   // 13 simple, 14 asthma
    return inquiry_common::acceptForm(ctx, id, type, p);
});

} // namespace

// The order book's word that an order of the user was paid: a sent inquiry form waiting for its
// payment (the order's business record) becomes paid, once, and its conversation opens.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId) {
    if (userId.isEmpty() || businessDataId.isEmpty()) return;
    const auto inquiry = ctx.db.record(userId, kind::inquiry, businessDataId);
    if (!inquiry || !inquiry->value(QStringLiteral("formSent")).toBool() || inquiry->value(QStringLiteral("paid")).toBool())
        return;
    if (!ctx.db.updateRecord(userId, kind::inquiry, businessDataId, QJsonObject{{QStringLiteral("paid"), true}})) return;
    inquiry_common::openInquiryEvent(ctx, userId, businessDataId, *inquiry);
}
} // namespace inquiry_forms
} // namespace sandbox
