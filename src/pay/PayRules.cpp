/*
 * Pure rules for the pay screens: channel texts, the Alipay client result, order states, list
 * heights and money sums. The functions keep no changing state, so they can be called in any
 * order. Money is compared in whole cents, and most unusable input falls back to a neutral value
 * such as an empty text, zero or "未知".
 */
#include "pay/PayRules.h"

#include "platform/foundation/CFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace payrules {

// Writes out only when it returns true; for an unknown channel the caller's row stays untouched.
// The balance matters for kBalance alone, where 12.5 reads "可用余额：12.50元".
bool channelRow(int channel, double balance, ChannelRow& out) {
    switch (channel) {
    case PaymentChannel::kAlipay:
        out = {QStringLiteral("支付宝支付"), QStringLiteral("支付宝安全支付")};
        return true;
    case PaymentChannel::kBankCard:
        out = {QStringLiteral("银联支付"), QStringLiteral("支持15家银行快捷支付")};
        return true;
    case PaymentChannel::kBalance:
        out = {QStringLiteral("余额支付"), QString()};
        out.subtitle = platform::cformat("可用余额：%.2f元", balance);
        return true;
    default:
        return false;
    }
}

QVariantMap parseAlipayResult(const QString& result) {
    QVariantMap items;
    for (const QString& item : result.split(QLatin1Char('&'))) {
        if (item.size() <= 5) continue;
        // The signature is cut off by its prefix because its value may itself contain "=", which
        // the split below would break into more than two parts and drop.
        if (item.startsWith(QLatin1String("sign="))) {
            items.insert(QStringLiteral("sign"), item.mid(5));
            continue;
        }
        const QStringList kv = item.split(QLatin1Char('='));
        // Quotes around a value are kept: success="true" is stored with them. A repeated key keeps
        // its last value.
        if (kv.size() == 2) items.insert(kv[0], kv[1]);
    }
    return items;
}

bool isAlipaySuccess(const QVariantMap& clientResult) {
    bool ok = false;
    const int status = clientResult.value(QStringLiteral("resultStatus")).toString().trimmed().toInt(&ok);
    // Both tests must pass: the status has to be the number 9000, and the result text must carry
    // success as "true", with the quotes the parser leaves in.
    if (!ok || status != 9000) return false;
    const QVariantMap items = parseAlipayResult(clientResult.value(QStringLiteral("result")).toString());
    return items.value(QStringLiteral("success")).toString() == QStringLiteral("\"true\"");
}

QString orderStatusText(const QString& status) {
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+\\s*$"));
    // toLongLong gives 0 for text that is no number, which would read as "未支付"; this check turns
    // empty or wordy input into "未知" first.
    if (!number.match(status).hasMatch()) return QStringLiteral("未知");
    switch (status.trimmed().toLongLong()) {
    case 0: return QStringLiteral("未支付");
    case 1: return QStringLiteral("未开始");
    case 2: case 4: return QStringLiteral("进行中");
    case 3: case 5: return QStringLiteral("已结束");
    case 6: return QStringLiteral("已取消");
    case 7: return QStringLiteral("已付款");
    case 8: return QStringLiteral("退款中");
    case 9: case 10: return QStringLiteral("已退款");
    case 11: return QStringLiteral("退款失败");
    default: return QStringLiteral("未知");
    }
}

// Leaves out unpaid (0), cancelled (6) and the refund states 8 to 11.
bool isPaidStatus(qint64 status) { return status == 1 || status == 2 || status == 3 || status == 4 || status == 5 || status == 7; }

QString describe(const QJsonValue& number) {
    double d = 0;
    if (!model::doubleFromJson(number, d)) return QString();
    return model::describeNumber(d);
}

bool showsServiceLine(qint64 c) { return c == 8 || c == 9 || (c >= 12 && c <= 15); }

double linesTableHeight(const QList<OrderInfoVOModel>& lines) {
    double h = 0;
    // Each line takes 98, plus 30 when it can be refunded: two lines with one refundable give 98 +
    // 128 = 226.
    for (const OrderInfoVOModel& l : lines) h += 98 + (l.canRefund == 1 ? 30 : 0);
    return h;
}

// Rounds instead of cutting off, since 19.99 * 100 lands just below 1999 in binary. Infinity and
// NaN have no usable rounding and count as 0.
qint64 cents(double yuan) { return std::isfinite(yuan) ? qint64(std::llround(yuan * 100.0)) : 0; }

double shortfall(double payPrice, double balance) {
    // Subtracting cents keeps tiny binary remainders from showing as a debt. A price of 30 with a
    // balance of 12.5 leaves 3000 - 1250 = 1750, so 17.5; a sufficient balance gives 0.
    const qint64 c = cents(payPrice) - cents(balance);
    return c > 0 ? double(c) / 100.0 : 0.0;
}

QString monthDay(const QString& changeTime) {
    if (changeTime.size() < 10) return QString();
    // Takes characters 5 to 9, the MM-dd part of a text that begins with yyyy-MM-dd; the size
    // check above guarantees they exist.
    return changeTime.mid(5, 5);
}

} // namespace payrules
