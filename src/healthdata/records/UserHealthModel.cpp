/*
 * Turns server replies into health records, builds the parameters of save and delete requests,
 * keeps image rows per user in the local store, and shapes a record list into the year, day and
 * record tree. A reply passes through recordsFromReply, which fills the fields of the requested
 * kind and has applyCreateTime derive year, date and time. buildTree then groups on those derived
 * texts, so they must be set before it runs. dayOfNode and recordOfNode unwrap the payloads that
 * buildTree wrapped, so the map keys "name" and "userHealthModel" must agree on both sides.
 */
#include "healthdata/records/UserHealthModel.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQDateHelper.h"
#include "platform/foundation/CFormat.h"

#include <QJsonArray>
#include <QUrl>

using model::field;

const model::ModelTable<UserHealthImageModel>& UserHealthImageModel::table() {
    static const model::ModelTable<UserHealthImageModel> t{"UserHealthImageModelTable", "", {
        field("imageId", &UserHealthImageModel::imageId),
        field("originalAddress", &UserHealthImageModel::originalAddress),
    }};
    return t;
}

// The three-argument entry ties the reply's "id" to the column "modifyId", which is also the key
// column. currentUserId is declared local because it does not come from JSON, yet it must remain a
// column: the cache queries below filter on it.
const model::ModelTable<UserHealthModel>& UserHealthModel::table() {
    static const model::ModelTable<UserHealthModel> t{"UserHealthTable", "modifyId", {
        field("id", "modifyId", &UserHealthModel::modifyId),
        field("createTime", &UserHealthModel::createTime),
        field("year", &UserHealthModel::year),
        field("date", &UserHealthModel::date),
        field("time", &UserHealthModel::time),
        field("sbp", &UserHealthModel::sbp),
        field("dbp", &UserHealthModel::dbp),
        field("heartRate", &UserHealthModel::heartRate),
        field("breath", &UserHealthModel::breath),
        field("diet", &UserHealthModel::diet),
        field("dietRemark", &UserHealthModel::dietRemark),
        field("sleep", &UserHealthModel::sleep),
        field("sleepRemark", &UserHealthModel::sleepRemark),
        field("sport", &UserHealthModel::sport),
        field("sportRemark", &UserHealthModel::sportRemark),
        field("medicineName", &UserHealthModel::medicineName),
        field("frequency", &UserHealthModel::frequency),
        field("dose", &UserHealthModel::dose),
        field("medPicOriginalAddress", &UserHealthModel::medPicOriginalAddress),
        field("medPicThumbnailAddress", &UserHealthModel::medPicThumbnailAddress),
        field("medStartTime", &UserHealthModel::medStartTime),
        field("medEndTime", &UserHealthModel::medEndTime),
        field("originalAddress", &UserHealthModel::originalAddress),
        field("userHealthImages", &UserHealthModel::userHealthImages),
        model::local("currentUserId", &UserHealthModel::currentUserId),
    }};
    return t;
}

// This name and the key below repeat the literals given to table(), so a rename has to be made in
// both places.
QString UserHealthModel::getTableName() { return QStringLiteral("UserHealthTable"); }
QString UserHealthModel::getPrimaryKey() { return QStringLiteral("modifyId"); }

// createTime is compared as text, so it must be spelled exactly as stored, for example "2024-03-05
// 08:07".
QList<UserHealthModel> UserHealthModel::getUserHealthImageListWithCreateTime(const QString& createTime, const QString& userId) {
    if (userId.isEmpty()) return {};
    return model::Store::search<UserHealthModel>(QStringLiteral("currentUserId = ? AND createTime = ?"), {userId, createTime});
}

void UserHealthModel::replaceCachedImageRows(const QString& userId, QList<UserHealthModel> rows) {
    if (userId.isEmpty()) return;
    // The rows are stamped before saving because lookup and removal both filter on this column; a
    // row without it would not be found or replaced later. The list was taken by value, so the
    // caller's records keep their own currentUserId.
    for (UserHealthModel& r : rows) r.currentUserId = userId;
    // The removal comes first: after the saves it would delete the new rows too, since they carry
    // the same user id. An empty list simply clears the user's rows.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<UserHealthModel>(QStringLiteral("currentUserId = ?"), {userId});
        for (const UserHealthModel& r : rows) model::Store::save(r);
    });
}

namespace healthrecords {

QString scenceText(qint64 code) { return platform::cformat("%ld", static_cast<long long>(code)); }

// Parses createTime and formats it back, accepting only a text that comes back unchanged.
// "2024-03-05 08:07" gives "2024", "3月5日" and "08:07", while "2024-3-5 8:07" is refused because
// its padded form differs. On false the three derived fields keep their former values, as they are
// set after the check.
bool applyCreateTime(UserHealthModel& r) {
    if (r.createTime.isEmpty()) return false;
    const QString format = QString::fromLatin1(kTimeFormat);
    const QDateTime t = KQDateHelper::dateWithString(r.createTime, format);
    // The whole text must be the pattern: a date without its time is not a reading.
    if (!t.isValid() || KQDateHelper::stringWithDate(t, format) != r.createTime) return false;
    r.year = KQDateHelper::stringWithDate(t, QStringLiteral("yyyy"));
    r.date = KQDateHelper::stringWithDate(t, QStringLiteral("M月d日"));
    r.time = KQDateHelper::stringWithDate(t, QStringLiteral("HH:mm"));
    return true;
}

namespace {
// A key that is absent reaches stringFromJson as an undefined value, and out starts as a null
// string.
QString textOf(const QJsonObject& o, const char* key) {
    QString out;
    model::stringFromJson(o.value(QLatin1String(key)), out);
    return out;
}

// A medication day: a positive millisecond count becomes "yyyy.M.d"; anything else stays as sent.
QString medicationDay(const QString& sent) {
    bool ok = false;
    const qint64 ms = model::leadingInteger(sent, &ok);
    if (sent.isEmpty() || !ok || ms <= 0) return sent;
    // The integer division drops the milliseconds: 1700000000999 becomes 1700000000000.
    const QDateTime t = KQDateHelper::getDateTimeFromMilliSeconds((ms / 1000) * 1000);
    return t.isValid() ? KQDateHelper::stringWithDate(t, QStringLiteral("yyyy.M.d")) : sent;
}
} // namespace

QList<UserHealthModel> recordsFromReply(const QJsonValue& data, qint64 scence) {
    QList<UserHealthModel> out;
    if (!data.isArray()) return out;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        UserHealthModel r;
        r.modifyId = textOf(o, "id");
        r.createTime = textOf(o, "createTime");
        // The kind comes from the code that was asked for, not from the row itself. Image codes 15
        // to 19 have no case of their own and take the default branch, as does any other unlisted
        // code.
        switch (scence) {
        case BloodPressure: r.sbp = textOf(o, "sbp"); r.dbp = textOf(o, "dbp"); break;
        case HeartRate: r.heartRate = textOf(o, "heartRate"); break;
        case Breathing: r.breath = textOf(o, "breath"); break;
        case Diet: r.diet = textOf(o, "diet"); r.dietRemark = textOf(o, "remark"); break;
        case Sleep: r.sleep = textOf(o, "sleep"); r.sleepRemark = textOf(o, "remark"); break;
        case Sport: r.sport = textOf(o, "sport"); r.sportRemark = textOf(o, "remark"); break;
        case Medication:
            r.medicineName = textOf(o, "medicineName");
            r.frequency = textOf(o, "frequency");
            r.dose = textOf(o, "dose");
            r.medPicOriginalAddress = textOf(o, "medPicOriginalAddress");
            r.medStartTime = medicationDay(textOf(o, "medStartTime"));
            r.medEndTime = medicationDay(textOf(o, "medEndTime"));
            break;
        default: r.originalAddress = textOf(o, "originalAddress"); break;
        }
        // A record without year and date has no place in the tree, so just this row is skipped and
        // the loop goes on.
        if (!applyCreateTime(r)) continue;
        out << r;
    }
    return out;
}

QJsonObject changeParams(const UserHealthModel& r, qint64 kind, bool remove, const QDateTime& when,
                         const QString& memberId) {
    QJsonObject p;
    // Null and empty differ here: a null text leaves its key out, while an empty but non-null one
    // is sent as "".
    auto put = [&p](const char* key, const QString& value) {
        if (!value.isNull()) p.insert(QLatin1String(key), value);
    };
    if (!r.modifyId.isEmpty()) p.insert(QStringLiteral("id"), r.modifyId);
    // Deleting a blood pressure record sends 8 + 6 = 14, which is also the number of Medication.
    // Callers therefore pass the save code as kind even for a delete, and the switch below relies
    // on that.
    p.insert(QStringLiteral("scence"), scenceText(remove ? deleteCode(kind) : kind));
    switch (kind) {
    case BloodPressure: put("sbp", r.sbp); put("dbp", r.dbp); break;
    case HeartRate: put("heartRate", r.heartRate); break;
    case Breathing: put("breath", r.breath); break;
    // Diet, sleep and sport share this branch and rely on put to drop what was not set: a diet
    // record with null sleep and sport fields sends only its diet texts.
    default:
        put("diet", r.diet); put("dietRemark", r.dietRemark);
        put("sleep", r.sleep); put("sleepRemark", r.sleepRemark);
        put("sport", r.sport); put("sportRemark", r.sportRemark);
        break;
    }
    if (when.isValid()) p.insert(QStringLiteral("createTime"), KQDateHelper::stringWithDate(when, QString::fromLatin1(kTimeFormat)));
    if (!memberId.isEmpty()) p.insert(QStringLiteral("userId"), memberId);
    return p;
}

bool isRemoteAddress(const QString& address) { return KQImageLoader::isRemoteAddress(address); }

// The date text has no year, so "3月5日" of 2023 and of 2024 read the same; the year level above
// keeps them apart.
std::vector<std::shared_ptr<ViewNode>> buildTree(const QList<UserHealthModel>& records) {
    QVariantList list;
    for (const auto& r : records) list << QVariant::fromValue(r);
    return buildYearDateTree(list,
        [](const QVariant& v) { return v.value<UserHealthModel>().year; },
        [](const QVariant& v) { return v.value<UserHealthModel>().date; },
        [](const QString& date) { return QVariant(QVariantMap{{QStringLiteral("name"), date}}); },
        [](const QVariant& v) { return QVariant(QVariantMap{{QStringLiteral("userHealthModel"), v}}); });
}

// Day rows are nodes of type 1; a null node or another type gives an empty name.
LEVEL1_Model dayOfNode(const ViewNode* node) {
    if (!node || node->type != 1) return {};
    return {node->nodeData.toMap().value(QStringLiteral("name")).toString()};
}

// Record rows are nodes of type 2. The stored type is checked before unwrapping, so a missing or
// foreign payload gives a default record, just as a null node does.
UserHealthModel recordOfNode(const ViewNode* node) {
    if (!node || node->type != 2) return {};
    const QVariant r = node->nodeData.toMap().value(QStringLiteral("userHealthModel"));
    return r.userType() == qMetaTypeId<UserHealthModel>() ? r.value<UserHealthModel>() : UserHealthModel();
}

} // namespace healthrecords
