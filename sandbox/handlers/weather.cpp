// The weather of a city: the server computes, per city and day, the breathing index (30 to 100),
// its band word, the city's ranking, a seven-day trend (yesterday to five days ahead), the
// weather values, the diseases the weather makes likely and related articles. Everything is
// derived from the city and the day, so the same city answers the same on one day.
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace sandbox {
namespace {

// Answers the weather route with values computed from a hash of the city and the Shanghai date,
// with no stored data or outside service. The handler picks the city key, seedOf turns key and
// date into a number, and indexOf and the handler scale that number into ranges. The index then
// decides the band word, the tip, the disease lists and the rank, so these agree with each other
// within one answer.
QDate weatherToday(const Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).date(); }

// Packs the first four MD5 bytes into a number, highest byte first: 01 02 03 04 gives 0x01020304.
// MD5 serves as a stable mixer that gives the same result in each run. The quint8 casts stop bytes
// above 127 from being sign-extended.
quint32 seedOf(const QString& text) {
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    return (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint32(quint8(h[3]));
}

// The remainder is 0 to 70, so the index is 30 to 100; a remainder of 45 gives 75.
int indexOf(const QString& city, const QDate& day) {
    return 30 + int(seedOf(city + QLatin1Char('|') + day.toString(Qt::ISODate)) % 71);
}

// The first limit is inclusive and the others are not: 40 is "严重影响", 41 and 59 are "重度影响", 60 is
// "中度影响".
QString bandWord(int index) {
    if (index <= 40) return QStringLiteral("严重影响");
    if (index < 60) return QStringLiteral("重度影响");
    if (index < 70) return QStringLiteral("中度影响");
    if (index < 80) return QStringLiteral("轻度影响");
    if (index < 90) return QStringLiteral("良好");
    return QStringLiteral("优秀");
}

// The limits 60 and 80 are also band limits and the limits of the disease lists; they must move
// together to keep an answer consistent.
QString tipFor(int index) {
    if (index < 60) return QStringLiteral("今日天气对呼吸道影响较大，请减少外出，随身携带急救药物。");
    if (index < 80) return QStringLiteral("天气因素可能刺激呼吸道，外出请佩戴口罩，注意保暖。");
    return QStringLiteral("天气较好，适合适度户外活动，坚持规律用药。");
}

QString dayWord(const QDate& day, const QDate& today) {
    const qint64 d = today.daysTo(day);
    if (d == -1) return QStringLiteral("昨天");
    if (d == 0) return QStringLiteral("今天");
    if (d == 1) return QStringLiteral("明天");
    // Qt counts weekdays from 1 for Monday to 7 for Sunday, hence the minus one below.
    static const char* const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return QString::fromUtf8(names[day.dayOfWeek() - 1]);
}

QJsonObject disease(const char* name, const char* id) {
    return QJsonObject{{QStringLiteral("sick"), QString::fromUtf8(name)}, {QStringLiteral("sickId"), QString::fromUtf8(id)}};
}

// Links are built from the Host header, so they use the same address and port by which the client
// reached the server.
QString hostOf(const Request& r) {
    const QString host = r.header(QStringLiteral("host"));
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

Registration weatherDetail("GET", "/ks-api/weather/detail", Auth::None, [](const Request& req, Context& ctx) {
    const QString code = req.query.queryItemValue(QStringLiteral("cityCode"), QUrl::FullyDecoded);
    QString name = req.query.queryItemValue(QStringLiteral("cityName"), QUrl::FullyDecoded);
    if (code.isEmpty() && name.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("请选择城市"));
    // Code and name stand in for each other when one is missing. The code is preferred as the key,
    // so a different spelling of the name does not change the values.
    if (name.isEmpty()) name = code;
    const QString city = code.isEmpty() ? name : code;
    const QDate today = weatherToday(ctx);
    const int index = indexOf(city, today);
    // The added word gives the weather readings a seed of their own, separate from the one behind
    // the index.
    const quint32 seed = seedOf(city + today.toString(Qt::ISODate) + QStringLiteral("values"));

    QJsonArray trend;
    // Seven days from yesterday to five days ahead. The entry for today equals the main index, as
    // both come from the same call.
    for (int d = -1; d <= 5; ++d) {
        const QDate day = today.addDays(d);
        trend.append(QJsonObject{{QStringLiteral("date"), day.toString(QStringLiteral("yyyy-MM-dd"))},
                                 {QStringLiteral("dayOfWeek"), dayWord(day, today)},
                                 {QStringLiteral("kesiIndex"), indexOf(city, day)}});
    }
    // Below 60 both lists are filled; from 60 on the first stays an empty array, which is still
    // sent.
    QJsonArray extremely, prone;
    if (index < 60) {
        extremely = QJsonArray{disease("哮喘", "1001"), disease("慢性阻塞性肺病", "1002")};
        prone = QJsonArray{disease("过敏性鼻炎", "1003"), disease("哮喘", "1001"), disease("支气管炎", "1004")};
    } else if (index < 80) {
        prone = QJsonArray{disease("过敏性鼻炎", "1003"), disease("感冒", "1005")};
    } else {
        prone = QJsonArray{disease("感冒", "1005")};
    }
    const QString base = QStringLiteral("http://") + hostOf(req);
    QJsonArray articles;
    static const char* const titles[] = {"雾霾天哮喘患者如何防护", "换季时节警惕过敏性鼻炎", "正确使用吸入剂的五个要点"};
    // Yields ids 2001 to 2003 and pictures article1 to article3, matching the three titles.
    for (int i = 0; i < 3; ++i) {
        articles.append(QJsonObject{
            {QStringLiteral("informationId"), QString::number(2001 + i)},
            {QStringLiteral("title"), QString::fromUtf8(titles[i])},
            {QStringLiteral("mediaUrl"), base + QStringLiteral("/pages/static/article%1.png").arg(i + 1)},
            {QStringLiteral("detailUrl"), base + QStringLiteral("/pages/article.html?id=%1").arg(2001 + i)}});
    }
    static const char* const skies[] = {"晴", "多云", "阴", "小雨", "雾", "霾"};
    // Ranges from 20 to 279; each limit below belongs to the better class, so 100 is still "良".
    const int aqi = 20 + int(seed % 260);
    QString pollution = aqi <= 50 ? QStringLiteral("优") : aqi <= 100 ? QStringLiteral("良")
                      : aqi <= 150 ? QStringLiteral("轻度污染") : aqi <= 200 ? QStringLiteral("中度污染")
                                                                  : QStringLiteral("重度污染");
    // Shifting the seed takes each reading from different bits, so they do not rise and fall
    // together. The ranges are -5 to 30 here, 20 to 94 for humidity and 995 to 1029 for pressure.
    const int temp = -5 + int((seed >> 8) % 36);
    const int hum = 20 + int((seed >> 12) % 75);
    const int pres = 995 + int((seed >> 16) % 35);
    // Readings go out as strings while the index stays a number. The rank gives each index point
    // five places: 100 gives 1 to 5, 75 gives 126 to 130 and 30 gives 351 to 355.
    const QJsonObject data{
        {QStringLiteral("cityName"), name},
        {QStringLiteral("kesiIndex"), index},
        {QStringLiteral("kesiLevel"), bandWord(index)},
        {QStringLiteral("tip"), tipFor(index)},
        {QStringLiteral("weather"), QString::fromUtf8(skies[(seed >> 20) % 6])},
        {QStringLiteral("aqi"), QString::number(aqi)},
        {QStringLiteral("pollutionLevel"), pollution},
        {QStringLiteral("temp"), QString::number(temp)},
        {QStringLiteral("tempLevel"), temp < 5 ? QStringLiteral("寒冷") : temp > 30 ? QStringLiteral("炎热") : QStringLiteral("舒适")},
        {QStringLiteral("hum"), QString::number(hum)},
        {QStringLiteral("humidityLevel"), hum > 80 ? QStringLiteral("潮湿") : hum < 35 ? QStringLiteral("干燥") : QStringLiteral("适中")},
        {QStringLiteral("pres"), QString::number(pres)},
        {QStringLiteral("pressureLevel"), QStringLiteral("正常")},
        // Of 366 cities: the higher the index, the better the place.
        {QStringLiteral("rank"), QString::number(1 + (100 - index) * 5 + int(seed % 5))},
        {QStringLiteral("extremelyProneDisease"), extremely},
        {QStringLiteral("proneDisease"), prone},
        {QStringLiteral("advertorialSearchList"), articles},
        {QStringLiteral("trendList"), trend},
    };
    return Reply::ok(data);
});

} // namespace
} // namespace sandbox
