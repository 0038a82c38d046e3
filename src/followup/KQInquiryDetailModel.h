#pragma once
// One inquiry's complete record as the server hands it to the patient: doctor, patient, state and
// kind, the stated purpose, the answers of the opening form, medicines, laboratory sheets, the
// doctor's final advice and the conversation's messages delivered with the reply.
//
// The record is kept in "KQInquiryDetailModelTable", one row per user and inquiry (a shared device
// keeps each user's copy apart; a user's rows go at their logout); the messages never go into the
// row: they belong to the message store.
#include "core/model/KQMessage.h"
#include "core/model/Model.h"
#include "followup/AssayImageView.h"
#include "followup/SubsequentVisitMedicineModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The doctor who answers an inquiry ("doctorDTO").
struct KQInquiryDoctorDTOModel {
    QString name;
    QString doctorId;       // "id"
    QString headUrl;
    QString clinicLevel;
    QString hospitalName;

    bool isEmpty() const { return doctorId.isEmpty() && name.isEmpty(); }
    static const model::ModelTable<KQInquiryDoctorDTOModel>& table();
};

// The patient of an inquiry; the detail record keeps this as the plain dictionary "userDTO".
struct KQInquiryUserDTOModel {
    QString userId;         // "id"
    QString realName;
    QString sex;
    QString height;
    QString weight;
    QString age;
    QString photoUrl;

    static const model::ModelTable<KQInquiryUserDTOModel>& table();
};

// A medicine of an inquiry record: the follow-up form's medicine entry, read with its own keys
// ("medName", "medFrequency", "medDose", "medPicUrl" = thumbnail, "medPicThumbnail" = original, ...).
struct KQInquiryDetailMedicine : SubsequentVisitMedicineModel {
    static const model::ModelTable<KQInquiryDetailMedicine>& table();
};

struct KQInquiryDetailModel {
    QString currentUserId;                 // local: owner of the stored row
    QString cacheKey;                      // local primary key: user and inquiry
    QString inquiryStreamFormId;
    QString pastMedicalHistory;
    QString pastSurgical;
    qint64 assigned = 0;
    QString createTime;
    QString latestInquiryTime;
    QString latestInquiryStreamFormId;
    qint64 status = 0;                     // 1 waiting for the doctor, 2 to evaluate, 3 ended, 4/5 running
    qint64 noticeStatus = 0;
    qint64 inquiryType = 0;                // 1 first visit, 2..12 follow-up diseases, 13 simple, 14 asthma
    QJsonObject userDTO;                   // kept as the server's dictionary
    KQInquiryDoctorDTOModel doctorDTO;
    QJsonObject additionalInfo;            // remark dictionary: "word", "audio", "audioLen", "picture"
    QJsonObject conclusion;                // remark dictionary
    QList<KQMessage> recordDetailDTOList;  // never stored with the row
    QList<KQInquiryDetailMedicine> medicineInfos;
    QList<QJsonObject> laboratorySheets;   // lab photo entries: "pictureId", "name", "originalUrl", ...

    // Answer dictionaries: unset when the record does not carry the key, an empty dictionary when
    // it carries one without answers (the two read back differently).
    using Answers = std::optional<QJsonObject>;
    // First-visit answers (adults).
    Answers chestPain, cough, dyspnea, fever, hemoptysis;
    // First-visit answers (children).
    Answers childrenCongestion, childrenCough, childrenDyspnea, childrenFever, childrenVomit;
    // Children's follow-up symptom answers.
    Answers childrenAIL, childrenAURI, childrenAcuteBronchitis, childrenBronchialAsthma, childrenPneumonia, childrenRhinitis;
    // Adult follow-up symptom answers.
    Answers interstitialPneumoniaSYM, chronicCoughSYM, snoringSYM, cancerInterventionSYM, pulmonaryEmbolismSYM,
        pulmonaryNodulesSYM, copdSYM, bronchiectasisSYM, coldSYM, pulmonaryInfectionSYM;
    // Follow-up current-treatment answers.
    Answers snoringPT, cancerInterventionPT, pePT, copdPT, bronchiectasisPT;
    QJsonObject asthmaAct;                 // ACT answers with the total under "pointSum"

    static const model::ModelTable<KQInquiryDetailModel>& table();

    bool hasDoctor() const { return !doctorDTO.isEmpty(); }
    // The laboratory sheets as picture entries.
    QList<AssayImageModel> laboratorySheetModels() const;
    // The ACT total ("pointSum"), 0 when absent.
    qint64 asthmaActPointSum() const;

    // The wording of an inquiry state; empty for a state outside 1..5.
    static QString statusText(qint64 status);
    QString statusText() const { return statusText(status); }

    // A reply's "data": a record when it is an object, nothing otherwise.
    static std::optional<KQInquiryDetailModel> fromReply(const QJsonValue& data);
    // The current user's stored row of that inquiry (no messages), if any.
    static std::optional<KQInquiryDetailModel> queryStored(const QString& inquiryStreamFormId);
    // Saves the record under the current user, replacing the row of the same inquiry; false
    // without an inquiry id or a signed-in user.
    bool save();
    // Removes every stored row of the user.
    static void removeStored(const QString& userId);
    // The row key of a user's copy of an inquiry.
    static QString cacheKeyFor(const QString& userId, const QString& inquiryStreamFormId);
};
