#pragma once
// The small rules the payment screens share.
#include "core/model/PayModels.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace payrules {

// Title and subtitle of a channel row; false for an unknown code.
struct ChannelRow { QString title, subtitle; };
bool channelRow(int channel, double balance, ChannelRow& out);

// "支付宝" client result: true when "resultStatus" is 9000 and the item success is "true" in quotes.
QVariantMap parseAlipayResult(const QString& result);
bool isAlipaySuccess(const QVariantMap& clientResult);

// The order status text ("未知" for a status that is not one of the known numbers).
QString orderStatusText(const QString& status);
// Statuses in which the order is paid (or was, and runs or ran).
bool isPaidStatus(qint64 status);

// A number from the server as "%@" prints it (12 -> "12", 12.5 -> "12.5").
QString describe(const QJsonValue& number);

// Service classes that show a service time or count.
bool showsServiceLine(qint64 serviceClass);

// The height of an order detail's lines table, in unscaled points (98 each, 30 more if refundable).
double linesTableHeight(const QList<OrderInfoVOModel>& lines);

// Money in cents, rounded to the nearest cent.
qint64 cents(double yuan);
// payPrice minus balance, in whole cents, as yuan; never below 0.
double shortfall(double payPrice, double balance);

// "MM-dd" of a text that begins with "yyyy-MM-dd"; empty when it is too short.
QString monthDay(const QString& changeTime);

} // namespace payrules
