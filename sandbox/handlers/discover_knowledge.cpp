// The Discover tab's knowledge: the recommendation list (banners, articles, encyclopedia diseases,
// videos, common questions), the paged article / question / disease lists, and the shared search
// for the kinds other than doctors ("searchType" is a sum: 1 articles, 2 encyclopedia, 4 doctors,
// 8 questions, 16 videos). Doctors are answered by the doctor search's own handler.
#include "sandbox/Params.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace sandbox {
namespace {

// Serves canned health knowledge from constant tables. Each request walks a table, turns the
// matching rows into JSON through a small builder passed in as a function, and cuts one page out
// of the result. The recommendation, list and search handlers differ mainly in which builders they
// combine, and they change nothing on the server. Search also calls the separate doctor search and
// merges its answer into its own reply when doctors are asked for together with other kinds.
struct KnowledgeItem {
    const char* id;
    const char* title;
    const char* summary;
};

// Rows are served in table order, so the first three are the ones recommended. The ids must stay
// one digit long, because knowledgeArticle builds the day of the publish date from them: id 7
// gives 2026-03-07.
const KnowledgeItem kKnowledgeArticles[] = {
    {"1", "春季哮喘高发，这些诱因要当心", "花粉、冷空气和感冒是春季哮喘发作的常见诱因。"},
    {"2", "峰流速仪的正确使用方法", "每天固定时间测量，记录三次中的最高值。"},
    {"3", "吸入激素会不会有副作用", "规范使用吸入激素安全有效，用后记得漱口。"},
    {"4", "运动性哮喘如何预防", "运动前充分热身，必要时提前使用药物。"},
    {"5", "儿童哮喘的长期管理", "家长要帮助孩子坚持用药和定期复诊。"},
    {"6", "峰流速值下降意味着什么", "连续几天低于个人最佳值的八成，要警惕哮喘加重。"},
    {"7", "看懂峰流速日记的三个区", "绿区、黄区和红区分别对应不同的处理方法。"},
};

// These ids overlap with the article ids. The detail links keep them apart by query key, "faq"
// here and "info" for articles.
const KnowledgeItem kKnowledgeQuestions[] = {
    {"1", "哮喘能根治吗", "目前无法根治，但可以通过规范治疗良好控制。"},
    {"2", "哮喘患者可以运动吗", "控制良好的患者可以并且应该适量运动。"},
    {"3", "什么是哮喘控制测试", "一份五个问题的问卷，用来评估近四周的控制情况。"},
    {"4", "哮喘急性发作怎么办", "立即使用急救药物，症状不缓解要及时就医。"},
    {"5", "峰流速每天要测几次", "早晚各测一次，每次吹三下取最高值。"},
    {"6", "峰流速仪多久需要更换", "一般使用一到两年，读数明显不准时要及时更换。"},
    {"7", "峰流速和肺功能检查有什么不同", "峰流速可以在家自测，肺功能检查需要在医院完成。"},
};

// The encyclopedia shares its ids with the disease summaries.
const KnowledgeItem kKnowledgeDiseases[] = {
    {"1001", "哮喘", "坚持记录峰流速和症状，是哮喘长期控制的基础。"}, {"1002", "慢性阻塞性肺病", ""}, {"1003", "过敏性鼻炎", ""},
    {"1004", "支气管炎", ""}, {"1005", "感冒", ""},
};

QString knowledgePage(Context& ctx, const QString& name) { return ctx.server.baseUrl() + QStringLiteral("/pages/") + name; }

// The texts are UTF-8 literals, so they go through fromUtf8 before they enter the JSON. The
// picture and page addresses are built from the server's base address on each call, which is why
// the builder needs the context.
QJsonObject knowledgeArticle(Context& ctx, const KnowledgeItem& a) {
    return {{"informationId", a.id}, {"title", QString::fromUtf8(a.title)}, {"shareDescription", QString::fromUtf8(a.summary)},
            {"mediaUrl", ctx.server.baseUrl() + QStringLiteral("/pages/info_%1.png").arg(a.id)},
            {"detailUrl", knowledgePage(ctx, QStringLiteral("knowledge_article.html?info=%1").arg(a.id))},
            {"publishDate", "2026-03-0" + QString::fromLatin1(a.id)}};
}

QJsonObject knowledgeQuestion(Context& ctx, const KnowledgeItem& q) {
    return {{"questionId", q.id}, {"title", QString::fromUtf8(q.title)}, {"summary", QString::fromUtf8(q.summary)},
            {"detailUrl", knowledgePage(ctx, QStringLiteral("knowledge_article.html?faq=%1").arg(q.id))}};
}

// Needs no context because it links to no page. The summary is left out of the entry, although
// knowledgeMatching still searches it.
QJsonObject knowledgeDisease(const KnowledgeItem& d) {
    return {{"sickId", d.id}, {"sick", QString::fromUtf8(d.title)}, {"mediaUrl", ""}, {"hasDiseaseIntroduction", true}};
}

// Videos have no table: the number alone decides id, links and title. Numbers 5, 10, 15, 20 and 25
// get the peak-flow title, the others the inhaler title.
QJsonObject knowledgeVideo(Context& ctx, int n) {
    const QString id = QString::number(n);
    return {{"detailUrl", knowledgePage(ctx, QStringLiteral("knowledge_article.html?video=%1").arg(id))},
            {"mediaUrl", ctx.server.baseUrl() + QStringLiteral("/pages/video_%1.png").arg(id)},
            // Every fifth video is about the peak-flow meter.
            {"title", (n % 5 == 0 ? QStringLiteral("峰流速仪测量教程%1") : QStringLiteral("吸入装置使用教程%1")).arg(id)},
            {"shareDescription", ""}, {"bareTitle", ""},
            {"infoListId", id}};
}

// The array length N is deduced, so a row added to a table is picked up without another change.
// The builder runs only for rows that match.
template <typename T, size_t N, typename F> QJsonArray knowledgeMatching(const T (&items)[N], const QString& keyword, F make) {
    QJsonArray out;
    for (const T& i : items) {
        // Title and summary are searched as one text. The keyword 峰流速 therefore finds disease
        // 1001, whose title lacks it but whose summary has it.
        const QString all = QString::fromUtf8(i.title) + QString::fromUtf8(i.summary);
        if (keyword.isEmpty() || all.contains(keyword)) out.append(make(i));
    }
    return out;
}

// Pages count from 1 and callers must pass at least 1, since page 0 would start at a negative
// index. Page 2 of size 3 copies indexes 3 to 5; a page past the end gives an empty array. The
// products are computed as qsizetype so that a large page number does not overflow int.
QJsonArray knowledgeSlice(const QJsonArray& all, int page, int size) {
    QJsonArray out;
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && i < qsizetype(page) * size; ++i) out.append(all.at(i));
    return out;
}

// The empty keyword selects whole tables, and page 1 of size 3 then keeps the first three rows of
// each. Videos 1 to 3 are built directly.
const Registration knowledgeRecommend("GET", "/ks-api/know/recommend", Auth::None, [](const Request&, Context& ctx) {
    QJsonArray videos;
    for (int n = 1; n <= 3; ++n) videos.append(knowledgeVideo(ctx, n));
    const QJsonArray banners{
        QJsonObject{{"mediaUrl", ctx.server.baseUrl() + "/pages/banner_1.png"}, {"title", QStringLiteral("哮喘日科普")},
                    {"detailUrl", knowledgePage(ctx, "knowledge_article.html?banner=1")}},
        QJsonObject{{"mediaUrl", ctx.server.baseUrl() + "/pages/banner_2.png"}, {"title", QStringLiteral("页面与应用")},
                    {"detailUrl", knowledgePage(ctx, "bridge_demo.html")}},
    };
    return Reply::ok(QJsonObject{
        {"bannerList", banners},
        {"infoList", knowledgeSlice(knowledgeMatching(kKnowledgeArticles, {}, [&](const KnowledgeItem& i) { return knowledgeArticle(ctx, i); }), 1, 3)},
        {"encyclopediaList", knowledgeSlice(knowledgeMatching(kKnowledgeDiseases, {}, [](const KnowledgeItem& i) { return knowledgeDisease(i); }), 1, 3)},
        {"videoList", videos},
        {"faqList", knowledgeSlice(knowledgeMatching(kKnowledgeQuestions, {}, [&](const KnowledgeItem& i) { return knowledgeQuestion(ctx, i); }), 1, 3)},
    });
});

const Registration knowledgeLists("GET", "/ks-api/advertorial/list", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // Raising the page to 1 keeps the precondition of knowledgeSlice. A size of 0 becomes 1 and
    // one of 500 becomes 100.
    const int page = std::max(1, param::textInt(p, "pageNo", 1));
    const int size = std::clamp(param::textInt(p, "pageSize", 20), 1, 100);
    // These type numbers are not the search bits: questions are 2 here but 8 in the search, and
    // diseases are 3 here but 2 there.
    switch (param::textInt(p, "advertorialType", 1)) {
    case 1: return Reply::ok(knowledgeSlice(knowledgeMatching(kKnowledgeArticles, {}, [&](const KnowledgeItem& i) { return knowledgeArticle(ctx, i); }), page, size));
    case 2: return Reply::ok(knowledgeSlice(knowledgeMatching(kKnowledgeQuestions, {}, [&](const KnowledgeItem& i) { return knowledgeQuestion(ctx, i); }), page, size));
    case 3: return Reply::ok(knowledgeSlice(knowledgeMatching(kKnowledgeDiseases, {}, [](const KnowledgeItem& i) { return knowledgeDisease(i); }), page, size));
    default: return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    }
});

// The doctor search's handler (the same path without the query key).
const Handler* knowledgeDoctorSearch() {
    // The path must match exactly. The search below is registered with "?searchType" in its path,
    // so this lookup cannot return it and make it call itself. The result points into the
    // operation list and is valid only while that list stays as it is.
    for (const Operation& op : builtInOperations())
        if (op.method == QLatin1String("GET") && op.path == QLatin1String("/ks-api/search/list")) return &op.handler;
    return nullptr;
}

const Registration knowledgeSearch("GET", "/ks-api/search/list?searchType", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // A missing searchType counts as 4, doctors only. The five bits add up to 31, so a valid sum
    // lies between 1 and 31; 27, for instance, asks for everything but doctors.
    const int kinds = param::textInt(p, "searchType", 4);
    if (kinds <= 0 || kinds > 31) return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const QString keyword = param::trimmedText(p, "keyword");
    const int page = std::max(1, param::textInt(p, "pageNo", 1));
    const int size = std::clamp(param::textInt(p, "pageSize", 20), 1, 100);
    QJsonObject out;
    if (kinds & 4) {
        const Handler* doctors = knowledgeDoctorSearch();
        if (!doctors) return Reply::fail(codes::kServerError, QStringLiteral("医生搜索不可用"));
        const Reply answer = (*doctors)(r, ctx);
        const QJsonObject data = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("data")).toObject();
        // With doctors alone the other handler's reply goes back unchanged, including its code and
        // message. Otherwise only its data is taken over, and the reply is built here.
        if (kinds == 4) return answer;
        out.insert("doctorSearchs", data.value(QStringLiteral("doctorSearchs")));
        out.insert("userDoctors", data.value(QStringLiteral("userDoctors")));
        out.insert("doctorSearchNumbers", data.value(QStringLiteral("doctorSearchs")).toArray().size());
    }
    // The count is the number of all matches before paging, so a client can tell how many pages
    // there are. A kind that was not asked for leaves both keys out of the reply. Its list is
    // still built, because arguments are evaluated before the call.
    auto add = [&](int kind, const char* key, const char* count, const QJsonArray& all) {
        if (!(kinds & kind)) return;
        out.insert(QLatin1String(key), knowledgeSlice(all, page, size));
        out.insert(QLatin1String(count), all.size());
    };
    add(1, "infoSearchs", "infoSearchNumbers", knowledgeMatching(kKnowledgeArticles, keyword, [&](const KnowledgeItem& i) { return knowledgeArticle(ctx, i); }));
    add(2, "encyclopediaSearchs", "encyclopediaSearchNumbers",
        knowledgeMatching(kKnowledgeDiseases, keyword, [](const KnowledgeItem& i) {
            // Search entries carry a summary key that the plain disease entry lacks, and it is
            // left empty here.
            QJsonObject d = knowledgeDisease(i);
            d.insert("summary", QString());
            return d;
        }));
    add(8, "faqSearchs", "faqSearchNumbers", knowledgeMatching(kKnowledgeQuestions, keyword, [&](const KnowledgeItem& i) { return knowledgeQuestion(ctx, i); }));
    if (kinds & 16) {
        QJsonArray all;
        // The 25 generated titles are filtered like the tables, but by title only. The keyword 峰流速
        // leaves five of them, and pevSearchNumbers is then 5 whatever the page size.
        for (int n = 1; n <= 25; ++n)
            if (keyword.isEmpty() || knowledgeVideo(ctx, n).value("title").toString().contains(keyword)) all.append(knowledgeVideo(ctx, n));
        out.insert("pevSearchs", knowledgeSlice(all, page, size));
        out.insert("pevSearchNumbers", all.size());
    }
    return Reply::ok(out);
});

} // namespace
} // namespace sandbox
