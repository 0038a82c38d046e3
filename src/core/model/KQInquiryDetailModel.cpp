/*
 * Reads inquiry details from server replies and caches them per user. A reply becomes a record
 * through fromReply, save stamps it with the signed-in user and a combined key, and queryStored
 * finds it again for that user. Each access to the stored rows first drops a table left in the
 * older layout, so that step has to stay ahead of the store call. The messages take a separate
 * way: they remain in the record as raw JSON and are not written to its row.
 */
#include "core/model/KQInquiryDetailModel.h"

#include "core/model/Store.h"
#include "core/db/Database.h"
#include "core/session/KQUtilsUser.h"

using model::field;
using model::local;
using model::transient;

// The server's plain id becomes doctorId here, and userId in the patient's record below, which
// keeps the two apart inside one inquiry.
const model::ModelTable<KQInquiryDoctorDTOModel>& KQInquiryDoctorDTOModel::table() {
    static const model::ModelTable<KQInquiryDoctorDTOModel> t{"KQInquiryDoctorDTOModelTable", "", {
        field("name", &KQInquiryDoctorDTOModel::name),
        field("id", "doctorId", &KQInquiryDoctorDTOModel::doctorId),
        field("headUrl", &KQInquiryDoctorDTOModel::headUrl),
        field("clinicLevel", &KQInquiryDoctorDTOModel::clinicLevel),
        field("hospitalName", &KQInquiryDoctorDTOModel::hospitalName),
    }};
    return t;
}

const model::ModelTable<KQInquiryUserDTOModel>& KQInquiryUserDTOModel::table() {
    static const model::ModelTable<KQInquiryUserDTOModel> t{"KQInquiryUserDTOModelTable", "", {
        field("id", "userId", &KQInquiryUserDTOModel::userId),
        field("realName", &KQInquiryUserDTOModel::realName),
        field("sex", &KQInquiryUserDTOModel::sex),
        field("height", &KQInquiryUserDTOModel::height),
        field("weight", &KQInquiryUserDTOModel::weight),
        field("age", &KQInquiryUserDTOModel::age),
        field("photoUrl", &KQInquiryUserDTOModel::photoUrl),
    }};
    return t;
}

// The member pointers come from SubsequentVisitMedicineModel, but the server keys differ: medName
// fills medicineName and medDose fills dose. A member renamed there has to be followed here.
const model::ModelTable<KQInquiryDetailMedicine>& KQInquiryDetailMedicine::table() {
    using M = SubsequentVisitMedicineModel;
    static const model::ModelTable<KQInquiryDetailMedicine> t{"KQInquiryDetailMedicineTable", "", {
        field("inquiryId", &M::inquiryId),
        field("medicineInfoId", &M::medicineInfoId),
        field("medName", "medicineName", &M::medicineName),
        field("medFrequency", "frequency", &M::frequency),
        field("medDose", "dose", &M::dose),
        field("medPicUrl", "medPicThumbnailAddress", &M::medPicThumbnailAddress),
        field("medPicThumbnail", "medPicOriginalAddress", &M::medPicOriginalAddress),
        field("medStartTime", "startTime", &M::startTime),
        field("medEndTime", "endTime", &M::endTime),
        field("createTime", &M::createTime),
        field("scence", &M::scence),
        field("image", &M::image),
    }};
    return t;
}

const model::ModelTable<KQInquiryDetailModel>& KQInquiryDetailModel::table() {
    using D = KQInquiryDetailModel;
    // The key column is cacheKey rather than the inquiry id, so two users of one device can each
    // keep a copy of the same inquiry. Both local values are filled by save.
    static const model::ModelTable<KQInquiryDetailModel> t{"KQInquiryDetailModelTable", "cacheKey", {
        local("currentUserId", &D::currentUserId),
        local("cacheKey", &D::cacheKey),
        field("inquiryStreamFormId", &D::inquiryStreamFormId),
        field("pastMedicalHistory", &D::pastMedicalHistory),
        field("pastSurgical", &D::pastSurgical),
        field("assigned", &D::assigned),
        field("createTime", &D::createTime),
        field("latestInquiryTime", &D::latestInquiryTime),
        field("latestInquiryStreamFormId", &D::latestInquiryStreamFormId),
        field("status", &D::status),
        field("noticeStatus", &D::noticeStatus),
        field("inquiryType", &D::inquiryType),
        field("userDTO", &D::userDTO),
        field("doctorDTO", &D::doctorDTO),
        field("additionalInfo", &D::additionalInfo),
        field("conclusion", &D::conclusion),
        // The messages go to the message store, never into the row.
        transient("recordDetailDTOList", &D::recordDetailDTOList),
        field("medicineInfos", &D::medicineInfos),
        field("laboratorySheets", &D::laboratorySheets),
        field("chestPain", &D::chestPain),
        field("cough", &D::cough),
        field("dyspnea", &D::dyspnea),
        field("fever", &D::fever),
        field("hemoptysis", &D::hemoptysis),
        field("childrenCongestion", &D::childrenCongestion),
        field("childrenCough", &D::childrenCough),
        field("childrenDyspnea", &D::childrenDyspnea),
        field("childrenFever", &D::childrenFever),
        field("childrenVomit", &D::childrenVomit),
        field("childrenAIL", &D::childrenAIL),
        field("childrenAURI", &D::childrenAURI),
        field("childrenAcuteBronchitis", &D::childrenAcuteBronchitis),
        field("childrenBronchialAsthma", &D::childrenBronchialAsthma),
        field("childrenPneumonia", &D::childrenPneumonia),
        field("childrenRhinitis", &D::childrenRhinitis),
        field("interstitialPneumoniaSYM", &D::interstitialPneumoniaSYM),
        field("chronicCoughSYM", &D::chronicCoughSYM),
        field("snoringSYM", &D::snoringSYM),
        field("cancerInterventionSYM", &D::cancerInterventionSYM),
        field("pulmonaryEmbolismSYM", &D::pulmonaryEmbolismSYM),
        field("pulmonaryNodulesSYM", &D::pulmonaryNodulesSYM),
        field("copdSYM", &D::copdSYM),
        field("bronchiectasisSYM", &D::bronchiectasisSYM),
        field("coldSYM", &D::coldSYM),
        field("pulmonaryInfectionSYM", &D::pulmonaryInfectionSYM),
        field("snoringPT", &D::snoringPT),
        field("cancerInterventionPT", &D::cancerInterventionPT),
        field("pePT", &D::pePT),
        field("copdPT", &D::copdPT),
        field("bronchiectasisPT", &D::bronchiectasisPT),
        field("asthmaAct", &D::asthmaAct),
    }, {"currentUserId"}};
    return t;
}

// Converts the sheets anew at each call, one model per sheet in the same order. The result is
// separate from the record, so changing it does not change laboratorySheets.
QList<AssayImageModel> KQInquiryDetailModel::laboratorySheetModels() const {
    QList<AssayImageModel> out;
    out.reserve(laboratorySheets.size());
    for (const QJsonObject& o : laboratorySheets) out.append(AssayImageModel::fromJson(o));
    return out;
}

// The sum starts at 0, which is what the caller gets when the conversion writes nothing; a real
// score of 0 looks the same.
qint64 KQInquiryDetailModel::asthmaActPointSum() const {
    qint64 v = 0;
    model::int64FromJson(asthmaAct.value(QStringLiteral("pointSum")), v);
    return v;
}

// The texts read, in order, waiting for the doctor's reply, to be rated, finished, and in progress
// for both 4 and 5. Other values give a null string, so callers need to cope with having no label.
QString KQInquiryDetailModel::statusText(qint64 status) {
    switch (status) {
    case 1: return QStringLiteral("等待医生回复");
    case 2: return QStringLiteral("待评价");
    case 3: return QStringLiteral("已完结");
    case 4:
    case 5: return QStringLiteral("正在进行");
    default: return QString();
    }
}

// Gives no record when the data is no object. Fields missing from an object do not make it fail,
// so a result does not prove that an inquiry id is present; save checks that itself.
std::optional<KQInquiryDetailModel> KQInquiryDetailModel::fromReply(const QJsonValue& data) {
    if (!data.isObject()) return std::nullopt;
    KQInquiryDetailModel m = model::fromJson<KQInquiryDetailModel>(data.toObject());
    // The messages stay in their server form: the message store reads them with its own mapping.
    m.recordDetailDTOList = data.toObject().value(QStringLiteral("recordDetailDTOList")).toArray();
    return m;
}

namespace {
// Tables made before rows were kept per user have the inquiry id as their key, under which one
// user's copy replaced another's: such a table is dropped once (it only caches server records).
void dropTableKeyedByInquiry() {
    // The check and the drop run in one block on the queue's database.
    model::Store::queue().inDatabase([](db::Database& d) {
        const QString name = KQInquiryDetailModel::table().tableName();
        // Ends the work early on later calls, and keeps a table already in use from being examined
        // again.
        if (d.isTableReady(name)) return;   // made or checked on this database already
        QString sql;
        {
            // SQLite keeps the text of the CREATE statement in sqlite_master, which shows the key
            // a table was made with. The result set sits in an inner block so that it is gone
            // before the drop, which SQLite refuses while a read on the connection is still open.
            db::ResultSet rs = d.executeQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
            // No row means the table does not exist yet, so there is nothing to drop.
            if (!rs.next()) return;
            sql = rs.stringForColumn(QStringLiteral("sql"));
        }
        // This compares literal text, including the quotes and single spaces. If the way the store
        // writes its key column changes, the test fails for current tables as well and their
        // cached rows are dropped.
        if (!sql.contains(QStringLiteral("\"cacheKey\" TEXT PRIMARY KEY")))
            d.executeStatements(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(name));
    });
}
} // namespace

// The separator is a control character that keeps joined ids distinct: without it, user 12 with
// inquiry 3 and user 1 with inquiry 23 would both give 123.
QString KQInquiryDetailModel::cacheKeyFor(const QString& userId, const QString& inquiryStreamFormId) {
    return userId + QChar(0x1f) + inquiryStreamFormId;
}

// Works on the user passed in, not the signed-in one, so it can clear rows after a change of user.
// An empty id removes nothing.
void KQInquiryDetailModel::removeStored(const QString& userId) {
    if (userId.isEmpty()) return;
    dropTableKeyedByInquiry();
    model::Store::removeWhere<KQInquiryDetailModel>(QStringLiteral("currentUserId = ?"), {userId});
}

// Looks only among the signed-in user's rows. No user, an empty inquiry id and no match all give
// the same empty result.
std::optional<KQInquiryDetailModel> KQInquiryDetailModel::queryStored(const QString& inquiryStreamFormId) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty() || inquiryStreamFormId.isEmpty()) return std::nullopt;
    dropTableKeyedByInquiry();
    auto row = model::Store::first<KQInquiryDetailModel>(QStringLiteral("currentUserId = ? AND inquiryStreamFormId = ?"),
                                                         {uid, inquiryStreamFormId});
    if (!row) return std::nullopt;
    // The record comes back without its messages, since the row never held them.
    return row->value;
}

// Returns false without touching the record when nobody is signed in or the inquiry id is empty,
// as either would make a meaningless key.
bool KQInquiryDetailModel::save() {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty() || inquiryStreamFormId.isEmpty()) return false;
    // Overwrites whatever owner the record had: a record loaded for one user and saved after a
    // switch is stored under the new one. Both values have to be set before the store call, which
    // writes the record as it stands.
    currentUserId = uid;
    cacheKey = cacheKeyFor(uid, inquiryStreamFormId);
    dropTableKeyedByInquiry();
    return model::Store::save(*this);
}
