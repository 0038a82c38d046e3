// Encyclopedia entries of the diseases the weather pages name, by "sickId", with the doctors they
// recommend.
#include "sandbox/handlers/doctor_directory.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sandbox {
namespace discover_diseases {
namespace {

// Serves one fixed disease entry per request: the handler looks the sickId up in a constant table
// and joins the entry with doctors read from the database at that moment. The table never changes
// at run time, so only the doctor list can differ between two calls for the same disease. An
// unknown id is refused before any doctor is read.
struct Entry {
    const char* id;
    const char* sick;
    const char* summary;
};

// The lookup stops at the first match, so each id must be unique. The texts are UTF-8 and must be
// read with fromUtf8.
const Entry kEntries[] = {
    {"1001", "哮喘", "支气管哮喘是气道的慢性炎症性疾病，表现为反复发作的喘息、气急、胸闷或咳嗽。"},
    {"1002", "慢性阻塞性肺病", "以持续气流受限为特征的常见慢性呼吸系统疾病，与有害气体或颗粒的长期吸入有关。"},
    {"1003", "过敏性鼻炎", "鼻黏膜接触过敏原后出现的鼻痒、喷嚏、流清涕和鼻塞，常与哮喘同时存在。"},
    {"1004", "支气管炎", "气管和支气管黏膜的炎症，常见咳嗽、咳痰，天气骤变时容易诱发。"},
    {"1005", "感冒", "上呼吸道的病毒感染，表现为鼻塞、咽痛和低热，可诱发哮喘急性发作。"},
};

// The seed's first five doctors, as the entry's recommended doctors.
QJsonArray recommendDoctors(Context& ctx) {
    // With no listed doctors this stays an empty array, so the reply still carries the key.
    QJsonArray out;
    for (const QJsonObject& d : listedDoctors(ctx.db, 5))
        out.append(QJsonObject{{QStringLiteral("doctorId"), d.value(QStringLiteral("doctorId"))},
                               {QStringLiteral("doctorName"), d.value(QStringLiteral("name"))},
                               {QStringLiteral("clinicLevel"), d.value(QStringLiteral("title"))},
                               {QStringLiteral("headUrl"), d.value(QStringLiteral("headUrl"))}});
    return out;
}

Registration diseaseSummary("GET", "/ks-api/advertorial/summary", Auth::None, [](const Request& req, Context& ctx) {
    // A missing sickId reads as an empty string, matches no entry and ends in the refusal below.
    const QString id = req.query.queryItemValue(QStringLiteral("sickId"), QUrl::FullyDecoded);
    for (const Entry& e : kEntries) {
        if (id == QLatin1String(e.id)) {
            // Only sick and summary come from the entry; the prevention advice in content is the
            // same for every disease.
            return Reply::ok(QJsonObject{{QStringLiteral("sickId"), id},
                                         {QStringLiteral("sick"), QString::fromUtf8(e.sick)},
                                         {QStringLiteral("summary"), QString::fromUtf8(e.summary)},
                                         {QStringLiteral("content"), QStringLiteral("预防要点：避免接触诱因，遵医嘱规律用药，定期复诊。")},
                                         {QStringLiteral("recommendDoctors"), recommendDoctors(ctx)}});
        }
    }
    return Reply::fail(codes::kBadRequest, QStringLiteral("未找到该疾病"));
});

} // namespace
} // namespace discover_diseases
} // namespace sandbox
