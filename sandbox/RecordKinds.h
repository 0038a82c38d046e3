#pragma once
// The kinds of the records table (Db::saveRecord and the other record calls), one list. The text
// is what the database file and the seed files ("kind" of seed/*.json) hold: never change one.
// Shared records (user id "") are marked so; all others are kept per user.
#include <QString>

namespace sandbox::kind {

// ---- doctors and what a user keeps of them ----
inline const QString doctor = QStringLiteral("doctor");                  // the seeded doctors (shared)
inline const QString attention = QStringLiteral("attention");            // a doctor the user follows
inline const QString teamAttention = QStringLiteral("teamAttention");    // a doctor team the user follows: {id}
inline const QString evaluation = QStringLiteral("evaluation");          // a patient's evaluation of a doctor (shared)
inline const QString doctorNotice = QStringLiteral("doctorNotice");      // the user's own notice to a doctor
inline const QString presentedService = QStringLiteral("presentedService");   // a service package a doctor gave the user

// ---- consultations ----
inline const QString inquiry = QStringLiteral("inquiry");                // an inquiry (consultation) with a doctor
inline const QString askForHelp = QStringLiteral("askForHelp");          // a help request or asthma consultation
inline const QString consultRecord = QStringLiteral("consultRecord");    // a row of the consultation record list
inline const QString offlineConsultation = QStringLiteral("offlineConsultation");   // an offline consultation (shared: patient and doctors)
inline const QString doctorConsultation = QStringLiteral("doctorConsultation");     // a doctor's consultation of another doctor (shared)
inline const QString outpatientRight = QStringLiteral("outpatientRight");   // free quality-care outpatient visits left
inline const QString outpatientApply = QStringLiteral("outpatientApply");   // an application for a quality-care visit
inline const QString appointSlot = QStringLiteral("appointSlot");        // a doctor's add-on outpatient slot (shared)
inline const QString plusMember = QStringLiteral("plusMember");          // the user's add-on membership with a doctor: {doctorId, remaining}

// ---- conversations ----
inline const QString chatSession = QStringLiteral("chatSession");        // a follow-up or free-clinic chat session
inline const QString remarkVoice = QStringLiteral("remarkVoice");        // a recorded remark of a form: {id, voice, voiceLength, scence}
inline const QString chatMessage = QStringLiteral("chatMessage");        // a message of a session or inquiry ("recordId")
inline const QString chatCentreSession = QStringLiteral("chatCentreSession");   // a seeded message-centre conversation

// ---- health data ----
inline const QString pef = QStringLiteral("pef");                        // a peak-flow reading
inline const QString symptom = QStringLiteral("symptom");                // a symptom record
inline const QString seizure = QStringLiteral("seizure");                // an acute attack
inline const QString exposure = QStringLiteral("exposure");              // the day's trigger exposure
inline const QString symptomQuestionnaire = QStringLiteral("symptomQuestionnaire");   // a symptom questionnaire's answers
inline const QString step = QStringLiteral("step");                      // an uploaded step count of a day
inline const QString dayReport = QStringLiteral("dayReport");            // a plan day's report answers
inline const QString medicinePlan = QStringLiteral("medicinePlan");      // a medication plan
inline const QString medicineDose = QStringLiteral("medicineDose");      // a planned dose's state on a day
inline const QString medicineExtra = QStringLiteral("medicineExtra");    // an extra medicine taken on a day
inline const QString drugRecord = QStringLiteral("drugRecord");          // a medication record of the health records
inline const QString healthRecord = QStringLiteral("healthRecord");      // a health record (visit, examination, ...)
inline const QString healthImage = QStringLiteral("healthImage");        // a photograph of a health document
inline const QString familyMember = QStringLiteral("familyMember");      // a family member linked to the account
inline const QString healthFile = QStringLiteral("healthFile");          // a health-file field of a person and scene
inline const QString asthmaFile = QStringLiteral("asthmaFile");          // a seeded asthma file
inline const QString selfTestResult = QStringLiteral("selfTestResult");  // a disease self-test's result

// ---- plans ----
inline const QString healthPlan = QStringLiteral("healthPlan");          // the plan as the home record shows it
inline const QString rehabilitation = QStringLiteral("rehabilitation");  // the user's running rehabilitation plan
inline const QString rehabilitationPending = QStringLiteral("rehabilitationPending");   // a plan ordered, not yet paid
inline const QString planAsthmaOrder = QStringLiteral("planAsthmaOrder");   // an asthma management service order
inline const QString planHealthTarget = QStringLiteral("planHealthTarget");   // the daily health goals of a plan
inline const QString planAssessment = QStringLiteral("planAssessment");   // a doctor's assessment of a plan member
inline const QString planActionDone = QStringLiteral("planActionDone");  // a plan task done on a day: {actionId, day}
inline const QString planCheckIn = QStringLiteral("planCheckIn");        // a check-in day: {day}
inline const QString shareRecord = QStringLiteral("shareRecord");        // a share: {day, shareChannel}

// ---- payment, app, knowledge ----
inline const QString prepaidCard = QStringLiteral("prepaidCard");        // a prepaid plan card a code names (shared)
inline const QString bankCard = QStringLiteral("bankCard");              // a seeded bank card the wallet may bind
inline const QString patch = QStringLiteral("patch");                    // a published script patch: {version, script} (shared)
inline const QString video = QStringLiteral("video");                    // knowledge items the doctor search lists (shared)
inline const QString faq = QStringLiteral("faq");
inline const QString encyclopedia = QStringLiteral("encyclopedia");
inline const QString information = QStringLiteral("information");

} // namespace sandbox::kind
