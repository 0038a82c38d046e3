/*
 * Holds the table of server operations and finds the entry that a request names. find() takes the
 * request's method, URL and action name; isActionUrl() decides whether the action name or the
 * method and path is compared, and findIn() walks the table. The built-in table is constant and
 * read without a lock, while the test entries and the list of undeclared names are shared,
 * changeable state guarded by g_lock. A miss gives null and is not recorded by find(): the caller
 * reports it through noteUndeclared().
 */
#include "core/endpoints/KQOperations.h"

#include "core/endpoints/KQWebHost.h"

#include <QUrl>
#include <mutex>

namespace kqoperations {

namespace {
// One-letter names keep the table's rows short. The letter matters beyond the label: isWrite()
// takes everything but R as a write, so a wrong letter changes how the request is sent.
constexpr Kind R = Kind::Read, C = Kind::Create, U = Kind::Update, D = Kind::Removal, W = Kind::Write;
constexpr const char* A = kAction;

// clang-format off
const QList<Operation> kOperations = {
    // ---- action style
    {A, "CheckValidCode", W},            {A, "ConfirmMessageReceive", U},      {A, "CreateDoctorNotice", C},
    {A, "CreateMedicineInfo", C},        {A, "CreateUserHealthImage", C},      {A, "Login", W},
    {A, "Logout", W},                    {A, "ModifyAccessToken", W},          {A, "ModifyMobile", U},
    {A, "ModifyPassword", U},            {A, "ModifyPaymentPW", U},            {A, "ModifyPushToken", U},
    {A, "ModifyUserHealth", U},          {A, "QueryAppointmentOutpatient", R}, {A, "QueryAttention", R},
    {A, "QueryDoctorByCode", R},         {A, "QueryDoctorDetail", R},          {A, "QueryDoctorNotice", R},
    {A, "QueryDoctorService", R},        {A, "QueryHistoryInquiry", R},        {A, "QueryMemberPlusRemainingNumber", R},
    {A, "QueryRecommendDoctor", R},      {A, "QueryRecords", R},               {A, "QueryUserDoctor", R},
    {A, "QueryUserExistPaymentPW", R},   {A, "QueryUserHealth", R},            {A, "QueryUserInfo", R},
    {A, "QueryUserMe", R},               {A, "ReservationPlus", C},            {A, "SandboxResultCode", R},
    {A, "SendValidCode", W},             {A, "UploadVoice", C},                {A, "UserRegisterv110", C},

    // ---- path style: removals
    {"DELETE", "/asthma/symptom", D},     {"DELETE", "/attention", D},          {"DELETE", "/message_center", D},
    {"DELETE", "/pef", D},                {"DELETE", "/token_medicine/more", D}, {"DELETE", "/token_medicine/plan", D},
    {"POST", "/file/batch?delete", D},

    // ---- path style: creates
    {"POST", "/consultation/form/conclusion", C}, {"POST", "/disease_self_test/user", C},
    {"POST", "/evaluation/comment/new", C},       {"POST", "/free_clinic", C},
    {"POST", "/inquiry", C},                      {"POST", "/inquiry/form/conclusion", C},
    {"POST", "/inquiry/form/first", C},           {"POST", "/inquiry/form/subsequent", C},
    {"POST", "/message", C},                      {"POST", "/offline_consultation", C},
    {"POST", "/offline_consultation/form", C},    {"POST", "/order/order_booking", C},
    {"POST", "/outpatient/apply", C},             {"POST", "/payment/deposit_booking", C},
    {"POST", "/payment/wml", C},                  {"POST", "/recovery/asthma_order", C},
    {"POST", "/recovery/rehabilitation_order", C}, {"POST", "/signed/sign", C},
    {"POST", "/token_medicine/more", C},          {"PUT", "/asthma/symptom", C},
    {"PUT", "/pef", C},                           {"PUT", "/recovery/asthmaPlanDailyData/step", C},
    {"PUT", "/seizure", C},                       {"PUT", "/statistics/ui_action_records", C},
    {"PUT", "/token_medicine/daily", C},          {"PUT", "/token_medicine/plan", C},

    // ---- path style: updates and other writes
    {"POST", "/attention", U},                    {"POST", "/event/notice/inquiry", W},
    {"POST", "/order/refund", W},                 {"POST", "/payment/balance_payment", W},
    {"POST", "/payment/bank_card_payment", W},    {"POST", "/paysvc/pay", W},
    {"POST", "/payment/alipay_notify", W},
    {"POST", "/pef/init", U},                     {"POST", "/sys_msg/business_operation", W},
    {"POST", "/user/share", W},                   {"PUT", "/asthma/incentive_info", U},
    {"PUT", "/asthma/incentive_info/list", U},    {"PUT", "/asthma/initInfo", U},
    {"PUT", "/event/offline_consultation", W},    {"PUT", "/follow_up", U},
    {"PUT", "/inquiry/finish", U},                {"PUT", "/message", U},
    {"PUT", "/message_center", U},                {"PUT", "/recovery/target", U},
    {"PUT", "/sys_msg/info", U},                  {"PUT", "/token_medicine/daily_time", U},
    {"PUT", "/token_medicine/plan/notice", U},    {"PUT", "/user/baseinfo", U},
    {"PUT", "/user/mobile", U},                   {"PUT", "/user/recovery/report/day", U},
    {"PUT", "/user/recovery/task", W},

    // ---- path style: reads sent with a body
    {"POST", "/payment/bind_card_infos", R},      {"POST", "/sci/qrcode_input", R},

    // ---- path style: reads
    {"GET", "/advertorial/list", R},              {"GET", "/advertorial/patient_education_videos", R},
    {"GET", "/advertorial/summary", R},           {"GET", "/aliyun_oss/osstoken", R},
    {"GET", "/app_version/latest_version", R},    {"GET", "/as/sp", R},
    {"GET", "/asthma/asthmaGuarderIntro", R},     {"GET", "/asthma/basicDoc", R},
    {"GET", "/asthma/incentive_info", R},         {"GET", "/asthma/incentive_info/list", R},
    {"GET", "/asthma/initInfo", R},               {"GET", "/asthma/symptom/detail", R},
    {"GET", "/asthma/symptom/list", R},           {"GET", "/asthma/symptom/records/list", R},
    {"GET", "/attention/list/weixin", R},         {"GET", "/attention/user/doctor_teams", R},
    {"GET", "/code_entry/", R},                   {"GET", "/consultation/detail", R},
    {"GET", "/disease_self_test/actHistory", R},  {"GET", "/disease_self_test/list", R},
    {"GET", "/doctor/detail", R},                 {"GET", "/doctor/improvised_info", R},
    {"GET", "/doctor/index", R},                  {"GET", "/doctor_team/get_doctor_team_info/user", R},
    {"GET", "/doctor_team/my_doctor_team", R},    {"GET", "/doctor_team/query_doctor_teams", R},
    {"GET", "/evaluation/list", R},               {"GET", "/follow_up/detail", R},
    {"GET", "/follow_up/records/list", R},        {"GET", "/free_clinic/detail", R},
    {"GET", "/free_clinic/list", R},              {"GET", "/home/actExamUrl", R},
    {"GET", "/home/partial_data", R},             {"GET", "/home/sys/date", R},
    {"GET", "/home/todayAsthmaTasks", R},         {"GET", "/home/user", R},
    {"GET", "/inquiry/detail", R},                {"GET", "/inquiry/form", R},
    {"GET", "/know/recommend", R},                {"GET", "/login/other", R},
    {"GET", "/member/user/doctor_teams", R},      {"GET", "/message", R},
    {"GET", "/message_center", R},                {"GET", "/message_center/list", R},
    {"GET", "/offline_consultation/detail", R},   {"GET", "/offline_consultation/price_form", R},
    {"GET", "/order/order_list", R},              {"GET", "/outpatient/apply/load", R},
    {"GET", "/outpatient/detail", R},             {"GET", "/payment/kesi_coin_stream_list", R},
    {"GET", "/payment/money_stream_list", R},     {"GET", "/payment/wbl", R},
    {"GET", "/payment/withdrawals_no_arrival", R}, {"GET", "/pef", R},
    {"GET", "/pef/list", R},                      {"GET", "/pef/list/v2", R},
    {"GET", "/pef/records/list", R},              {"GET", "/ping", R},
    {"GET", "/recovery/appraisal/user/detail", R},
    {"GET", "/recovery/contact_doctor/status", R}, {"GET", "/recovery/inquiry/user/detail", R},
    {"GET", "/recovery/rehabilitation_service_info", R}, {"GET", "/recovery/target", R},
    {"GET", "/search/list", R},                   {"GET", "/secretary/msg", R},
    {"GET", "/seizure/detail", R},                {"GET", "/seizure/list", R},
    {"GET", "/seizure/records/list", R},          {"GET", "/signed/details", R},
    {"GET", "/splash/details", R},                {"GET", "/sys_msg/list", R},
    {"GET", "/token_medicine/daily/v2", R},       {"GET", "/token_medicine/medicine_base_info/list", R},
    {"GET", "/token_medicine/plan/detail", R},    {"GET", "/token_medicine/plan/list", R},
    {"GET", "/token_medicine/records/list", R},   {"GET", "/user/fund_info", R},
    {"GET", "/user/order_detail", R},             {"GET", "/user/records/list", R},
    {"GET", "/user/recovery/report/day", R},      {"GET", "/user/recovery/report/week", R},
    {"GET", "/user/serviceInfo", R},              {"GET", "/user/task/daily", R},
    {"GET", "/weather/detail", R},
};
// clang-format on

std::mutex g_lock;
// Made on first use, so it does not depend on the order in which files set up their statics. The
// function does not lock: callers hold g_lock for as long as they use the reference.
QList<Operation>& forTesting() {
    static QList<Operation> extra;
    return extra;
}
// Same rule as forTesting(): g_lock is held by the caller, not taken here.
QStringList& undeclared() {
    static QStringList seen;
    return seen;
}

// The path after "/ks-api" and the query's first key ("" when none).
void splitUrl(const QString& url, QString* path, QString* queryKey) {
    // For a URL whose path and query are "/ks-api/pef/list/v2/?page=1&size=20", the results are
    // the path "/pef/list/v2" and the key "page".
    const QUrl u(url);
    QString p = u.path();
    // Searched for rather than expected at the start, so anything in front of the prefix is
    // dropped with it. A URL without the prefix keeps its whole path.
    const qsizetype at = p.indexOf(QLatin1String(KQWebHost::kApiPrefix));
    p = at < 0 ? p : p.mid(at + qsizetype(qstrlen(KQWebHost::kApiPrefix)));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    *path = p;
    // Text up to the first "&", then up to the first "=": "delete", "delete=1" and "delete&id=3"
    // all give "delete". Later keys are not looked at, so a key that names an operation must come
    // first in the query.
    const QString q = u.query(QUrl::FullyDecoded);
    *queryKey = q.section(QLatin1Char('&'), 0, 0).section(QLatin1Char('='), 0, 0);
}

// "post" matches "POST". Paths and action names, in contrast, are compared with their case.
bool sameMethod(const char* declared, const QString& method) {
    return method.compare(QLatin1String(declared), Qt::CaseInsensitive) == 0;
}
} // namespace

// The built-in table only; entries given to declareForTesting() are not in it.
const QList<Operation>& all() { return kOperations; }

bool isActionUrl(const QString& url) {
    // The query is not part of path(), and closing slashes go because baseUrl() ends in "/" while
    // securityBaseUrl() does not. After this both forms meet the same test.
    QString p = QUrl(url).path();
    while (p.endsWith(QLatin1Char('/'))) p.chop(1);
    // The ending is compared, not the whole path, so "/ks-api/api/something" is treated as path
    // style.
    return p.endsWith(QLatin1String("/ks-api/api")) || p.endsWith(QLatin1String("/ks-api/security/api"));
}

namespace {
// Declared ahead because find() uses it before its body. Both unnamed namespaces in this file are
// the same one, so this is the function defined below.
const Operation* findIn(const QList<Operation>& table, const QString& method, const QString& url, const QString& actionName);
}

const Operation* find(const QString& method, const QString& url, const QString& actionName) {
    // The built-in table comes first, so a test entry can add an operation but not replace a
    // declared one. This pointer stays good for the life of the program.
    if (const Operation* op = findIn(kOperations, method, url, actionName)) return op;
    std::lock_guard<std::mutex> l(g_lock);
    // The lock ends on return but the pointer lives on: it points into the test list and must not
    // be used after the next declareForTesting().
    return findIn(forTesting(), method, url, actionName);
}

// Replaces the earlier test entries rather than adding to them. An Operation holds bare char
// pointers, so only the pointers are copied: the texts, usually string literals, must outlive
// their use here.
void declareForTesting(const QList<Operation>& operations) {
    std::lock_guard<std::mutex> l(g_lock);
    forTesting() = operations;
}

namespace {
// The result points into the given table, so the table must outlive it; a temporary list must not
// be passed.
const Operation* findIn(const QList<Operation>& table, const QString& method, const QString& url, const QString& actionName) {
    if (isActionUrl(url)) {
        // The HTTP method plays no part here, since the action-style operations share their
        // address and differ by name alone. An empty or unknown action name finds nothing in the
        // built-in table.
        for (const Operation& op : table)
            if (qstrcmp(op.method, kAction) == 0 && actionName == QLatin1String(op.name)) return &op;
        // Ends here so that an undeclared action is not tried against the path entries.
        return nullptr;
    }
    QString path, queryKey;
    splitUrl(url, &path, &queryKey);
    // Keeps a plain match while the walk goes on, because a later entry with a fixed query key
    // must still be able to win over it. If several plain entries match, the last one in the table
    // is returned.
    const Operation* found = nullptr;
    for (const Operation& op : table) {
        // The same path under another method is another operation: "/pef" is a read with GET, a
        // create with PUT and a removal with DELETE, and POST to it finds nothing in the built-in
        // table.
        if (qstrcmp(op.method, kAction) == 0 || !sameMethod(op.method, method)) continue;
        const QString name = QString::fromLatin1(op.name);
        // For "/file/batch?delete" the mark is at 11, so the path to match is "/file/batch" and
        // the key is "delete".
        const qsizetype q = name.indexOf(QLatin1Char('?'));
        if (q >= 0) {
            if (name.left(q) == path && name.mid(q + 1) == queryKey) return &op;   // the fixed query key decides
            continue;
        }
        // Whole paths are compared, so "/pef" does not cover "/pef/list". Only a name ending in
        // "/" covers what lies below: "/code_entry/" takes "/code_entry/ab". Something must follow
        // the slash, as splitUrl() has cut closing slashes from the path.
        if (name == path || (name.endsWith(QLatin1Char('/')) && path.startsWith(name))) found = &op;
    }
    return found;
}
} // namespace

const char* kindName(Kind kind) {
    // There is no default, so a compiler that checks enum switches can point out a new Kind
    // without a name. The "?" below answers for values outside the enum.
    switch (kind) {
    case Kind::Read: return "read";
    case Kind::Create: return "create";
    case Kind::Update: return "update";
    case Kind::Removal: return "removal";
    case Kind::Write: return "write";
    }
    return "?";
}

QStringList undeclaredSeen() {
    std::lock_guard<std::mutex> l(g_lock);
    // The copy is made before the lock is released, so the caller can read it while other threads
    // add names.
    return undeclared();
}

void noteUndeclared(const QString& operation) {
    std::lock_guard<std::mutex> l(g_lock);
    // A list with a search, not a set, keeps the order of first sight and holds a name once. It
    // reads undeclared() directly: undeclaredSeen() would lock g_lock a second time on this
    // thread, which std::mutex does not allow.
    if (!undeclared().contains(operation)) undeclared() << operation;
}

void resetUndeclaredSeen() {
    std::lock_guard<std::mutex> l(g_lock);
    undeclared().clear();
}

} // namespace kqoperations
