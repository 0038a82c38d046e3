#pragma once
// A member's further health records: one record type for every kind (blood pressure, heart rate,
// breathing, diet, sleep, sport, medication, health photographs), the "scence" codes that choose
// the kind in the two record operations, how a reply becomes records, and the year > day > record
// tree the histories show.
#include "core/model/Model.h"
#include "ui/lists/ViewNode.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class KQNetWorkApi;

// One photograph of a health-image record.
struct UserHealthImageModel {
    QString imageId;
    QString originalAddress;
    static const model::ModelTable<UserHealthImageModel>& table();
};

struct UserHealthModel {
    QString modifyId;          // the server's id ("id")
    QString createTime;        // "yyyy-MM-dd HH:mm"
    QString year;              // "yyyy"
    QString date;              // "M月d日"
    QString time;              // "HH:mm"
    QString sbp, dbp;
    QString heartRate;
    QString breath;
    QString diet, dietRemark;
    QString sleep, sleepRemark;
    QString sport, sportRemark;
    QString medicineName, frequency, dose;
    QString medPicOriginalAddress, medPicThumbnailAddress;
    QString medStartTime, medEndTime;
    QString originalAddress;   // one uploaded health photograph
    QList<UserHealthImageModel> userHealthImages;
    QString currentUserId;     // the logged-in user whose screen cached the row (never from JSON)

    static const model::ModelTable<UserHealthModel>& table();
    static QString getTableName();
    static QString getPrimaryKey();
    // The image rows cached for the user, taken at one moment, in stored order; none without a user.
    static QList<UserHealthModel> getUserHealthImageListWithCreateTime(const QString& createTime, const QString& userId);
    // Replaces the user's cached image rows with these (other users' rows stay).
    static void replaceCachedImageRows(const QString& userId, QList<UserHealthModel> rows);
};
Q_DECLARE_METATYPE(UserHealthModel)

// The day row's payload.
struct LEVEL1_Model {
    QString name;   // "M月d日"
};
// The record row's payload.
struct LEVEL2_Model {
    UserHealthModel userHealthModel;
};

namespace healthrecords {

// Record kinds: the read and save code of each kind; a delete sends the save code plus 6.
enum Scence : qint64 {
    BloodPressure = 8,
    HeartRate = 9,
    Breathing = 10,
    Diet = 11,
    Sleep = 12,
    Sport = 13,
    Medication = 14,      // read only: the drug history
    ImageBase = 15,       // read only: photographs of image kind 0..4 are 15..19
};
inline constexpr qint64 kDeleteOffset = 6;
inline constexpr qint64 deleteCode(qint64 saveCode) { return saveCode + kDeleteOffset; }
inline constexpr qint64 imageQueryCode(qint64 imageKind) { return ImageBase + imageKind; }
// The code as the server takes it: decimal text.
QString scenceText(qint64 code);

inline constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm";

// Sets year, date and time from createTime; false when createTime is empty or unreadable.
bool applyCreateTime(UserHealthModel& record);
// The records of a reply for the kind read with `scence`, in reply order; rows without a readable
// "createTime" and rows that are not objects are dropped; "remark" goes to the kind's remark.
QList<UserHealthModel> recordsFromReply(const QJsonValue& data, qint64 scence);

// The parameters of a save (or, with remove, a delete) of a record of `kind` (8..13) taken at
// `when`; "userId" only when the record belongs to a member.
QJsonObject changeParams(const UserHealthModel& record, qint64 kind, bool remove, const QDateTime& when,
                         const QString& memberId = QString());

// True for an address the image loader fetches from the network (http or https), false for a key
// of the local image cache.
bool isRemoteAddress(const QString& address);

// The tree of a record list: years, days and records in order of first appearance, all expanded.
std::vector<std::shared_ptr<ViewNode>> buildTree(const QList<UserHealthModel>& records);
// The payloads of the day and record rows.
LEVEL1_Model dayOfNode(const ViewNode* node);
UserHealthModel recordOfNode(const ViewNode* node);

} // namespace healthrecords
