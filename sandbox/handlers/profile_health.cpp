// The health file (scenes 1 to 7 of the health-record procedures, which hand them over after their
// member check), the asthma file with its basic summary, and the disease self-tests with the
// patient-education videos.
//
// Health-file fields are records of kind "healthFile" kept under the signed-in account, one per
// person and scene ({memberId, scene, value}; memberId empty for the account holder). A request
// names the person by "userId"; every read and write is confined to the caller's own records, and
// a save through a record id must name the same person the record belongs to.
#include "sandbox/Age.h"
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/profile_scenes.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <map>
#include <optional>

namespace sandbox {
namespace act_history {
// Takes the result by reference and changes it in place, so it must be called before the result is
// saved.
void stampResult(Context& ctx, QJsonObject& result);   // plan_feedback.cpp
}
namespace health_scenes {

namespace {
// A map inside a function is created on first use. Scenes are registered by objects built during
// static initialisation, whose order across source files is not fixed, so a plain global map might
// be used before it existed.
std::map<int, Handler>& queries() { static std::map<int, Handler> m; return m; }
std::map<int, Handler>& modifies() { static std::map<int, Handler> m; return m; }
} // namespace

// Assigning through the index means that a second registration for the same scene replaces the
// first without a word.
void registerQuery(int scene, Handler handler) { queries()[scene] = std::move(handler); }
void registerModify(int scene, Handler handler) { modifies()[scene] = std::move(handler); }
// Returns nullptr for a scene nobody registered, so callers must test it. Otherwise the pointer
// leads into the map and stays valid while other scenes are added, as std::map does not move its
// entries.
const Handler* query(int scene) {
    auto it = queries().find(scene);
    return it == queries().end() ? nullptr : &it->second;
}
const Handler* modify(int scene) {
    auto it = modifies().find(scene);
    return it == modifies().end() ? nullptr : &it->second;
}

} // namespace health_scenes

namespace pay_orders {
// Must agree with the definition in its parameter types. Here it is called inside a transaction,
// and its result decides whether a self-test result is kept.
bool creditReward(Context& ctx, const QString& userId, qint64 coins, qint64 exp, int trigerType, const QString& trigerTypeName);
}
namespace profile_sb {

// The person a request names: empty for the caller himself.
QString personOf(const QJsonObject& p, const Context& ctx) {
    const QString member = param::text(p.value(QStringLiteral("userId"))).trimmed();
    // The caller's own id becomes the empty text under which the account holder's records are
    // kept. Without this, naming oneself and naming nobody would lead to two different records.
    // Any other id is handed back as it came.
    return member == ctx.userId ? QString() : member;
}

// Scenes count from 1, so scene 3 picks keys[2], "smokingStatus". The order of the array is
// therefore part of the protocol, and a number outside 1 to 7 gives an empty key instead of
// reading past the array.
QString fieldKey(int scene) {
    static const char* const keys[] = {"maritalStatus", "career", "smokingStatus", "drinkingStatus",
                                       "allergicHistory", "pastMedicalHistory", "pastSurgical"};
    return scene >= 1 && scene <= 7 ? QString::fromLatin1(keys[scene - 1]) : QString();
}

// Searches the signed-in account's records alone and returns the first that fits both person and
// scene. A record without a memberId reads as empty and so belongs to the account holder.
std::optional<QJsonObject> healthRecord(Context& ctx, const QString& member, int scene) {
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::healthFile))
        if (r.value(QStringLiteral("memberId")).toString() == member && r.value(QStringLiteral("scene")).toInt() == scene) return r;
    return std::nullopt;
}

Reply queryScene(const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    // "scence" is the field name the requests use, so it must keep this spelling. Text that is not
    // a number becomes 0, which is no valid scene.
    const int scene = param::text(p.value(QStringLiteral("scence"))).toInt();
    const auto rec = healthRecord(ctx, personOf(p, ctx), scene);
    const QString value = rec ? rec->value(QStringLiteral("value")).toString() : QString();
    // Scenes 1 and 2 answer with the bare text, the others with an object keyed by the field's
    // name. A missing record gives an empty value in both forms, not an error.
    if (scene <= 2) return Reply::ok(value);
    QJsonObject data{{fieldKey(scene), value}};
    // The id is sent only when a record exists. The client can return it with a save; without it
    // modifyScene finds the record by person and scene.
    if (rec) data.insert(QStringLiteral("id"), rec->value(QStringLiteral("id")).toString());
    return Reply::ok(data);
}

// Saves one field in two ways: with an id, that very record is checked and changed; without one,
// the record of the person and scene is looked up and created if there is none.
Reply modifyScene(const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const int scene = param::text(p.value(QStringLiteral("scence"))).toInt();
    const QString member = personOf(p, ctx);
    const QString key = fieldKey(scene);
    // The field must be present but may be empty, so a value can be cleared.
    if (!p.contains(key)) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const QString value = param::text(p.value(key));
    const QString id = param::text(p.value(QStringLiteral("id")));
    std::optional<QJsonObject> rec;
    if (!id.isEmpty()) {
        // The lookup runs under the caller's account, so an id that belongs to another account is
        // simply not found.
        rec = ctx.db.record(ctx.userId, kind::healthFile, id);
        // The scene must agree too, or the id of a "career" record sent with scene 3 would have
        // its text overwritten by a smoking status.
        if (!rec || rec->value(QStringLiteral("scene")).toInt() != scene)
            return Reply::fail(codes::kBadRequest, QStringLiteral("记录不存在"));
        if (rec->value(QStringLiteral("memberId")).toString() != member)
            return Reply::fail(codes::kBadRequest, QStringLiteral("无权修改该档案"));
    } else {
        // Looking for an existing record first is what keeps one record per person and scene when
        // the client sends no id.
        rec = healthRecord(ctx, member, scene);
    }
    if (rec) {
        // Starts from a copy of the whole record and changes only the value, so id, person and
        // scene are carried over unchanged.
        QJsonObject next = *rec;
        next.insert(QStringLiteral("value"), value);
        ctx.db.updateRecord(ctx.userId, kind::healthFile, rec->value(QStringLiteral("id")).toString(), next, false);
    } else {
        ctx.db.saveRecord(ctx.userId, kind::healthFile,
                          QJsonObject{{QStringLiteral("memberId"), member}, {QStringLiteral("scene"), scene},
                                      {QStringLiteral("value"), value}},
                          QStringLiteral("id"));
    }
    return Reply::ok();
}

// All seven scenes share one pair of handlers, which read the scene from the request body
// themselves. The objects are never used by name; they exist for what their construction
// registers.
const health_scenes::SceneRegistration s1(1, queryScene, modifyScene), s2(2, queryScene, modifyScene),
    s3(3, queryScene, modifyScene), s4(4, queryScene, modifyScene), s5(5, queryScene, modifyScene),
    s6(6, queryScene, modifyScene), s7(7, queryScene, modifyScene);

// ---- asthma file ----

bool isDay(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes the shape and QDate the calendar: the 30th of February has the right shape
    // but is refused by the second test.
    return re.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).isValid();
}
bool isCount(const QJsonValue& v) {
    // One to six digits, so 0 to 999999. Signs, decimals and empty text are refused, which lets
    // the callers convert the text to a number without checking again.
    static const QRegularExpression re(QStringLiteral("^\\d{1,6}$"));
    return re.match(param::text(v)).hasMatch();
}

// The file saved by the user, else the one the seed data gives (a seeded user arrives with a file).
QJsonObject asthmaFileOf(Context& ctx) {
    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    // The test is for the key's presence, not its content, so even an empty saved file wins over
    // the seeded one. The first save copies the seeded values into the profile, and the seeded
    // record is not read after that.
    if (profile.contains(QStringLiteral("asthmaFile"))) return profile.value(QStringLiteral("asthmaFile")).toObject();
    const auto seeded = ctx.db.listRecords(ctx.userId, kind::asthmaFile, 0, 1);
    return seeded.empty() ? QJsonObject() : seeded.front();
}

QJsonArray seasonList() {
    // The one list serves both as the choices sent to the client and as the set of names a save is
    // checked against, so a season added here is offered and accepted at once.
    QJsonArray out;
    const char* const names[] = {"春季", "夏季", "秋季", "冬季"};
    for (int i = 0; i < 4; ++i)
        out.append(QJsonObject{{QStringLiteral("category"), QStringLiteral("season")}, {QStringLiteral("code"), QString::number(i + 1)},
                               {QStringLiteral("name"), QString::fromUtf8(names[i])}, {QStringLiteral("value"), QString::number(i + 1)}});
    return out;
}

QString typeName(int type) {
    switch (type) {
    case 1: return QStringLiteral("病毒诱发型哮喘");
    case 2: return QStringLiteral("运动诱发型哮喘");
    // ""
    case 3: return QStringLiteral("过敏源诱发型哮喘");
    default: return QStringLiteral("未确定诱发类型哮喘");
    }
}

Registration queryAsthmaInitInfo("GET", "/ks-api/asthma/initInfo", Auth::User, [](const Request&, Context& ctx) {
    // A local copy: the season list is added to the reply and is not written to the user's file.
    QJsonObject data = asthmaFileOf(ctx);
    data.insert(QStringLiteral("moreSymptomSeasonList"), seasonList());
    return Reply::ok(data);
});

// The set-up arrives in steps told apart by saveType 1, 2 and 4. Each step loads the present file,
// changes its own fields and writes the whole file back at the end, so the answers of the other
// steps survive. Any refusal returns before that write and leaves the stored file as it was.
Registration saveAsthmaInitInfo("PUT", "/ks-api/asthma/initInfo", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    QJsonObject file = asthmaFileOf(ctx);
    // A saveType that is missing or sent as text becomes -1 and ends in the last branch as an
    // error.
    const qint64 saveType = p.value(QStringLiteral("saveType")).toInteger(-1);
    QJsonValue reply;
    if (saveType == 1) {
        const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
        QString bornText = profile.value(QStringLiteral("birthDate")).toString();
        // The birth date may be stored under either of two names; "birthday" is read only when
        // "birthDate" is empty.
        if (bornText.isEmpty()) bornText = profile.value(QStringLiteral("birthday")).toString();
        const QDate born = QDate::fromString(bornText, QStringLiteral("yyyy-MM-dd"));
        const QDate today = dateInServerZone(ctx.server.now());
        for (const char* k : {"firstInsultusTime", "firstDiagnoseTime", "lastInsultusTime"}) {
            const QString day = p.value(QString::fromLatin1(k)).toString();
            // A date read back from the file may be sent again as it was.
            if (day == file.value(QString::fromLatin1(k)).toString()) continue;
            if (!isDay(day)) return Reply::fail(codes::kBadRequest, QStringLiteral("日期有误"));
            // Nothing of a person's asthma happened before the birth or lies ahead.
            const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
            // Without a readable birth date there is no lower bound and this test is skipped. Both
            // limits are inclusive: an attack on the day of birth or today is accepted.
            if (born.isValid() && d < born) return Reply::fail(codes::kBadRequest, QStringLiteral("日期不能早于出生日期"));
            if (d > today) return Reply::fail(codes::kBadRequest, QStringLiteral("日期不能晚于今天"));
        }
        for (const char* k : {"lastYearInsultusCount", "hospitalizationCount"})
            if (!isCount(p.value(QString::fromLatin1(k)))) return Reply::fail(codes::kBadRequest, QStringLiteral("次数有误"));
        bool seasonOk = false;
        // Compared with the season's name, so "春季" is accepted and its code "1" is not.
        for (const QJsonValue& s : seasonList())
            seasonOk |= s.toObject().value(QStringLiteral("name")) == p.value(QStringLiteral("moreSymptomSeasons"));
        if (!seasonOk) return Reply::fail(codes::kBadRequest, QStringLiteral("季节有误"));
        // The fields are copied only now, after every check of this step has passed.
        for (const char* k : {"firstInsultusTime", "firstDiagnoseTime", "lastInsultusTime", "moreSymptomSeasons"})
            file.insert(QString::fromLatin1(k), p.value(QString::fromLatin1(k)).toString());
        // Counts may arrive as numbers or as digits in a text; both are stored as numbers, so "3"
        // becomes 3.
        for (const char* k : {"lastYearInsultusCount", "hospitalizationCount"})
            file.insert(QString::fromLatin1(k), param::text(p.value(QString::fromLatin1(k))).toLongLong());
    } else if (saveType == 2) {
        const QJsonValue smokes = p.value(QStringLiteral("hasSmokingHistory")), quit = p.value(QStringLiteral("hasQuitSmokingHistory"));
        // Both answers must be real JSON booleans. The text "true" or a missing field is refused
        // rather than read as no.
        if (!smokes.isBool() || !quit.isBool()) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
        // This changes the local copy alone, so a refusal further down still leaves the stored
        // answers untouched.
        file.insert(QStringLiteral("hasSmokingHistory"), smokes.toBool());
        file.insert(QStringLiteral("hasQuitSmokingHistory"), quit.toBool());
        if (smokes.toBool()) {
            if (!isCount(p.value(QStringLiteral("smokingYears"))) || !isCount(p.value(QStringLiteral("cigarettesCountPerDay"))))
                return Reply::fail(codes::kBadRequest, QStringLiteral("吸烟信息有误"));
            file.insert(QStringLiteral("smokingYears"), param::text(p.value(QStringLiteral("smokingYears"))).toLongLong());
            file.insert(QStringLiteral("cigarettesCountPerDay"), param::text(p.value(QStringLiteral("cigarettesCountPerDay"))).toLongLong());
        } else {
            // Zeros replace any earlier figures, so a file that now says "does not smoke" does not
            // keep the years and cigarettes of a previous answer.
            file.insert(QStringLiteral("smokingYears"), 0);
            file.insert(QStringLiteral("cigarettesCountPerDay"), 0);
        }
        // Judged apart from the smoking answer: with smoking false and quitting true, the quit
        // years are still required and stored while the other two figures are 0.
        if (quit.toBool()) {
            if (!isCount(p.value(QStringLiteral("quitSmokingYears")))) return Reply::fail(codes::kBadRequest, QStringLiteral("戒烟年数有误"));
            file.insert(QStringLiteral("quitSmokingYears"), param::text(p.value(QStringLiteral("quitSmokingYears"))).toLongLong());
        } else {
            file.insert(QStringLiteral("quitSmokingYears"), 0);
        }
    } else if (saveType == 4) {
        const QString type = param::text(p.value(QStringLiteral("asthmaType")));
        // The length test makes the text comparison a plain range check on one digit. Without it
        // "10" would pass, since as text it sorts between "0" and "3".
        if (type.size() != 1 || type < QLatin1String("0") || type > QLatin1String("3"))
            return Reply::fail(codes::kBadRequest, QStringLiteral("发作类型有误"));
        file.insert(QStringLiteral("asthmaType"), type);
        // The date of the first attack comes from the stored file, not from this request, so the
        // step with saveType 1 has to come before this one unless the seeded file already holds
        // the date.
        const QDate first = QDate::fromString(file.value(QStringLiteral("firstInsultusTime")).toString(), QStringLiteral("yyyy-MM-dd"));
        // Full years since the first attack.
        const int years = ageOnDate(first, dateInServerZone(ctx.server.now()));
        // Only this step fills the reply; for the other two it stays a JSON null. For type "2" it
        // carries the exercise-induced name and the icon asthma_type_2.png.
        reply = QJsonObject{{QStringLiteral("asthmaAge"), QStringLiteral("%1年").arg(years)},
                            {QStringLiteral("asthmaType"), typeName(type.toInt())},
                            {QStringLiteral("icon"), ctx.server.baseUrl() + QStringLiteral("/pages/static/asthma_type_%1.png").arg(type)},
                            {QStringLiteral("tips"), QStringLiteral("请按医嘱规律用药，避免接触诱发因素。")}};
    } else {
        return Reply::fail(codes::kBadRequest, QStringLiteral("保存类型有误"));
    }
    QJsonObject update{{QStringLiteral("asthmaFile"), file}};
    // The type is the set-up's last step: from then on the home record says the file is set up.
    if (saveType == 4) update.insert(QStringLiteral("initBaseInfo"), true);
    // The single write of the handler, reached after all checks. For type 4 the file and the
    // initBaseInfo flag go in the same update.
    ctx.db.updateProfile(ctx.userId, update);
    return Reply::ok(reply);
});

Registration queryAsthmaBasicDoc("GET", "/ks-api/asthma/basicDoc", Auth::User, [](const Request& req, Context& ctx) {
    // Only the caller's own file is summarised here.
    if (!personOf(req.json(), ctx).isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("无权查看该档案"));
    QJsonObject data = asthmaFileOf(ctx);
    QJsonArray allergies;
    // The allergies come from the profile's "triggerList", not from the asthma file, and are
    // reduced to their names. A user without that list gets an empty array.
    for (const QJsonValue& v : ctx.db.user(ctx.userId).value_or(QJsonObject()).value(QStringLiteral("triggerList")).toArray())
        allergies.append(QJsonObject{{QStringLiteral("name"), v.toObject().value(QStringLiteral("name")).toString()}});
    data.insert(QStringLiteral("targetOptionVOs"), allergies);
    return Reply::ok(data);
});

// ---- self-tests and videos ----

// The self-tests the platform offers, with the range of each one's score.
struct SelfTest {
    const char* id;
    const char* name;
    // Both ends are allowed scores: for test 1 a mark of 5 or 25 is stored, while 4 and 26 are
    // refused.
    int minMark, maxMark;
};
constexpr SelfTest kSelfTests[] = {
    {"1", "哮喘控制测试", 5, 25},    // five questions of 1 (worst) to 5 (best)
    {"2", "慢阻肺自测", 0, 40},
    {"3", "过敏性鼻炎自测", 0, 30},
};
// A declined basic assessment: stored, with no score and no reward.
const QString kDeclinedAssessmentId = QStringLiteral("-1");
// Going over either limit refuses the whole submission; nothing is cut to fit.
constexpr int kMaxAnswers = 50;
constexpr int kMaxAnswerText = 200;

// A self-test's reward: the first result of a test on a day (Asia/Shanghai) earns it, credited to
// the wallet and the profile.
constexpr qint64 kSelfTestCoins = 2;
constexpr qint64 kSelfTestExp = 10;
// The trigger number handed to creditReward with the reward; the plan handlers pass 3 for a
// finished action and 1 for a check-in.
constexpr int kSelfTestTrigger = 5;

// Returns nullptr for any id outside the table, including "-1", so the caller must test for the
// declined assessment separately.
const SelfTest* findSelfTest(const QString& id) {
    for (const SelfTest& t : kSelfTests)
        if (id == QLatin1String(t.id)) return &t;
    return nullptr;
}

// A score or a mark: a whole JSON number or a text of digits only; nothing else is a number here.
std::optional<int> wholeMark(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The size is limited before the cast because converting a double that does not fit into
        // an int is undefined. 5.0 passes and 5.5 does not; a negative whole number passes here
        // and is left to the caller's range check.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e6) return std::nullopt;
        return int(d);
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    // At most six digits, so the conversion cannot overflow. Text with a sign, a space or a
    // decimal point gives no number, unlike the JSON number branch, which accepts a minus.
    if (v.isString() && digits.match(v.toString()).hasMatch()) return v.toString().toInt();
    return std::nullopt;
}

// The answers as stored: objects of short texts, each mark a number.
std::optional<QJsonArray> checkedAnswers(const QJsonValue& list) {
    // A missing list is fine and counts as no answers. The empty array returned here must not be
    // confused with nullopt, which means the list is malformed and the submission is refused.
    if (list.isUndefined() || list.isNull()) return QJsonArray();
    if (!list.isArray() || list.toArray().size() > kMaxAnswers) return std::nullopt;
    QJsonArray out;
    for (const QJsonValue& v : list.toArray()) {
        if (!v.isObject()) return std::nullopt;
        const QJsonObject a = v.toObject();
        QJsonObject kept;
        // Copies just the three known fields, so anything else the client put into an answer is
        // dropped instead of stored.
        for (const char* key : {"answerContent", "answerId", "questionId"}) {
            const QJsonValue t = a.value(QLatin1String(key));
            // An absent field is skipped, but one sent as null is not undefined and fails the text
            // check below.
            if (t.isUndefined()) continue;
            if (!t.isString() || t.toString().size() > kMaxAnswerText) return std::nullopt;
            kept.insert(QLatin1String(key), t);
        }
        if (a.contains(QStringLiteral("mark"))) {
            const std::optional<int> mark = wholeMark(a.value(QStringLiteral("mark")));
            if (!mark) return std::nullopt;
            // Stored as text in one form: 3, "3" and "03" all become "3".
            kept.insert(QStringLiteral("mark"), QString::number(*mark));
        }
        out.append(kept);
    }
    return out;
}

Registration queryDiseaseExamList("GET", "/ks-api/disease_self_test/list", Auth::None, [](const Request&, Context& ctx) {
    QJsonArray out;
    // The position in the table, from 0. It is sent as examType and also picks the page of the
    // first test, so reordering kSelfTests changes both.
    int i = 0;
    for (const SelfTest& t : kSelfTests) {
        const QString id = QString::fromLatin1(t.id);
        const QString name = QString::fromUtf8(t.name);
        // The control test (the first) is the page the home screen opens too.
        const QString page = ctx.server.baseUrl() + (i == 0 ? QStringLiteral("/pages/home/act.html") : QStringLiteral("/pages/selftest/%1.html").arg(id));
        out.append(QJsonObject{{QStringLiteral("selfExamInfoId"), id}, {QStringLiteral("examName"), name},
                               {QStringLiteral("examIntroduce"), name},
                               {QStringLiteral("examPicUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/static/selftest_%1.png").arg(id)},
                               {QStringLiteral("selfExamUrl"), page}, {QStringLiteral("examType"), i},
                               {QStringLiteral("shareTitle"), name},
                               {QStringLiteral("shareDescription"), name},
                               {QStringLiteral("shareDetailUrl"), page}, {QStringLiteral("shareMediaUrl"), QString()}});
        ++i;
    }
    return Reply::ok(out);
});

// A result is stored only for a test the platform offers, with a score in that test's range (or a
// declined assessment, which has none); the reply names a reward only when it was credited.
Registration submitDiseaseExamResult("POST", "/ks-api/disease_self_test/user", Auth::User, [](const Request& req, Context& ctx) {
    // The order is: check everything, find out whether today's reward is still open, then store
    // and credit in one transaction. Nothing is written before all the checks have passed.
    const QJsonObject p = req.json();
    const Reply refused = Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const QJsonValue idValue = p.value(QStringLiteral("selfExamInfoId"));
    // The kind of value is checked first, so a boolean or an object is refused before it is turned
    // into text. Both 1 and "1" are accepted as the id.
    if (!idValue.isString() && !idValue.isDouble()) return refused;
    const QString id = param::text(idValue).trimmed();
    const SelfTest* test = findSelfTest(id);
    const bool declined = id == kDeclinedAssessmentId;
    if (!test && !declined) return refused;
    const std::optional<QJsonArray> answers = checkedAnswers(p.value(QStringLiteral("questionList")));
    if (!answers) return refused;
    QString mark;
    if (test) {
        const std::optional<int> m = wholeMark(p.value(QStringLiteral("examMark")));
        // A missing or malformed score is refused just like one outside the test's range, so a
        // result of an offered test has a usable mark. The mark stays empty only for a declined
        // assessment.
        if (!m || *m < test->minMark || *m > test->maxMark) return refused;
        mark = QString::number(*m);
    } else if (p.contains(QStringLiteral("examMark")) && !param::text(p.value(QStringLiteral("examMark"))).isEmpty()) {
        return refused;   // a declined assessment has no score
    }

    const QString today = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd"));
    // Starts true for an offered test and is cleared by an earlier result of the same test today.
    // The tests count separately: one result of each of the three in a day earns 6 coins and 30
    // experience. A declined assessment earns nothing.
    bool rewarded = test != nullptr;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::selfTestResult, 0, -1))
        if (r.value(QStringLiteral("selfExamInfoId")).toString() == id && r.value(QStringLiteral("day")).toString() == today)
            rewarded = false;
    bool credited = false;
    // Storing and crediting share one transaction, and the callback returns false when either
    // fails, so that a result is not kept without the reward it was due.
    const bool stored = ctx.db.transaction([&] {
        QJsonObject result{{QStringLiteral("selfExamInfoId"), id}, {QStringLiteral("examMark"), mark},
                           {QStringLiteral("questionList"), *answers}, {QStringLiteral("day"), today}};
        act_history::stampResult(ctx, result);   // the time and, for the control test, its verdict
        // An empty id is how a failed save shows itself; the credit is then not attempted.
        if (ctx.db.saveRecord(ctx.userId, kind::selfTestResult, result, QStringLiteral("id")).isEmpty())
            return false;
        if (rewarded) {
            credited = pay_orders::creditReward(ctx, ctx.userId, kSelfTestCoins, kSelfTestExp, kSelfTestTrigger, QStringLiteral("疾病自测"));
            if (!credited) return false;
        }
        return true;
    });
    if (!stored) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("自测结果保存失败"));
    // A repeated test on the same day is stored as well, but is answered with 0 coins and 0
    // experience.
    return Reply::ok(QJsonObject{{QStringLiteral("coin"), credited ? kSelfTestCoins : 0},
                                 {QStringLiteral("exp"), credited ? kSelfTestExp : 0}});
});

Registration queryVideoTutorials("GET", "/ks-api/advertorial/patient_education_videos", Auth::None, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    // Pages count from 1. Text that is not a number converts to 0 and is raised to the first page,
    // so a bad page number is no error.
    const qint64 page = qMax<qint64>(1, param::text(p.value(QStringLiteral("pageNo"))).toLongLong());
    // Held between 1 and 50, so an unreadable or zero size gives one video per page and a large
    // one does not swell the reply.
    const qint64 size = qBound(qint64(1), param::text(p.value(QStringLiteral("pageSize"))).toLongLong(), qint64(50));
    constexpr qint64 kVideos = 25;
    QJsonArray out;
    // The upper end stops at the 25 videos. Page 3 of size 10 runs over i = 20 to 24 and returns
    // videos 21 to 25; page 4 would start at 30, so the loop does not run and the list is empty.
    for (qint64 i = (page - 1) * size; i < qMin(kVideos, page * size); ++i) {
        const QString n = QString::number(i + 1);
        out.append(QJsonObject{{QStringLiteral("detailUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/video.html?id=%1").arg(n)},
                               {QStringLiteral("mediaUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/static/video_%1.png").arg(n)},
                               {QStringLiteral("title"), QStringLiteral("吸入装置使用教程%1").arg(n)},
                               {QStringLiteral("shareDescription"), QString()}, {QStringLiteral("bareTitle"), QString()},
                               {QStringLiteral("infoListId"), n}});
    }
    return Reply::ok(out);
});

} // namespace profile_sb
} // namespace sandbox
