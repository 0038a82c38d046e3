/*
 * Answers which text belongs to a form keyword, either the full question or its short label. The
 * texts sit in one constant array; the first lookup builds a hash from keyword to array entry, and
 * later lookups reuse it. questionWithKeyword checks the type, finds the entry and picks the text,
 * while count reads the array's size directly and needs no hash. Nothing changes the array or the
 * hash once they are built.
 */
#include "core/model/FormQuestions.h"

#include <QHash>

#include <iterator>

namespace {

// keyword -> {question, short label}; one-text entries carry the same text twice.
struct Question {
    // Decoded as Latin-1 when the index is built, so keywords must stay plain ASCII. The match is
    // exact and case-sensitive.
    const char* keyword;
    // Decoded as UTF-8 on each lookup and returned as written, without trimming.
    const char* question;
    // Null for an entry with a single text; questionWithKeyword then returns the question for type
    // 1 as well.
    const char* label;
};

// Each keyword may appear only once: a second row would replace the first in the index, yet
// count() would still count both. Close spellings are separate keys, such as "headache" and
// "handache", or "reason" and "c_Reason", so merging or correcting them would make lookups with
// the old spelling return nothing. The follow-up rows have both texts; the questionnaire rows
// after them have a null label.
const Question kQuestions[] = {
    // Follow-up symptoms and treatments.
    {"feverSym", "当前发热症状有无改善?", "发热症状"},
    {"coughState", "当前咳嗽状态有无改善？", "咳嗽状态"},
    {"chestTension", "当前胸闷症状有无改善？", "胸闷症状"},
    {"expectorationSym", "当前咳痰症状有无改善？", "咳痰症状"},
    {"postnasalDrip", "当前鼻后滴流症状有无改善？", "鼻后滴流"},
    {"sourBurp", "当前反酸嗳气症状有无改善？", "反酸嗳气"},
    {"drowsy", "当前白天嗜睡现象有无改善？", "白天嗜睡"},
    {"snoringSym", "当前打鼾症状有无改善？", "打鼾症状"},
    {"memberDecline", "当前记忆力下降现象有无改善？", "记忆力下降"},
    {"morningDryMouth", "当前晨起口干现象有无改善？", "晨起口干"},
    {"headacheDizzy", "当前头痛头晕症状有无改善？", "头痛头晕"},
    {"nightWake", "当前夜间憋醒现象有无改善？", "夜间憋醒"},
    {"attentionDec", "当前注意力下降现象有无改善？", "注意力下降"},
    {"sexualDec", "当前性功能下降现象有无改善？", "性功能下降"},
    {"bloodPressure", "当前血压情况", "血压情况"},
    {"bloodFat", "当前血脂情况", "血脂情况"},
    {"isOralOrthosis", "有无使用口腔矫正器？", "有无口腔矫正器"},
    {"isOperation", "有无外科手术？", "有无外科手术"},
    {"isVentilator", "有无使用呼吸机？", "有无呼吸机"},
    {"cough", "当前咳嗽症状有无改善？", "咳嗽"},
    {"expectoration", "当前咳痰症状有无改善？", "咳痰"},
    {"hemoptysis", "当前咯血症状有无改善？", "咯血"},
    {"chestPain", "当前胸痛症状有无改善？", "胸痛"},
    {"ostalgia", "当前骨痛症状有无改善？", "骨痛"},
    {"nauseaVomitting", "当前恶心呕吐症状有无改善？", "恶心呕吐"},
    {"dyspnea", "当前呼吸困难症状有无改善？", "呼吸困难"},
    {"numbLimbs", "当前肢体麻木症状有无改善？", "肢体麻木"},
    {"handache", "当前头痛症状有无改善？", "头痛"},
    {"poorAppetite", "当前食欲不振现象有无改善？", "食欲不振"},
    {"weightDec", "当前体重下降现象有无改善？", "体重下降"},
    {"fever", "当前发热症状有无改善？", "发热"},
    {"pharyngealItchingThroat", "当前咽痒症状有无改善？", "咽痒"},
    {"hoarseness", "当前声音嘶哑症状有无改善？", "声音嘶哑"},
    {"mentalPhyState", "当前精力体力状态有无改善", "精神体力状态"},
    {"constipationDiarrhea", "当前便秘腹泻症状有无改善？", "便秘腹泻"},
    {"rash", "当前皮疹症状有无改善？", "皮疹"},
    {"alopecia", "当前脱发现象有无改善？", "脱发"},
    {"isSurgery", "有无外科手术治疗？", "有无外科手术治疗"},
    {"isBronchialIntervention", "有无支气管介入治疗？", "有无支气管介入治疗"},
    {"isChemotherapy", "有无化疗？", "有无化疗"},
    {"isTargetedDrug", "有无靶向药物治疗？", "有无靶向药物"},
    {"isChineseMed", "有无中药治疗？", "有无中药治疗"},
    {"chestTightnessShortness", "当前胸闷气短症状有无改善？", "胸闷气短"},
    {"dizzy", "当前头晕症状有无改善？", "头晕"},
    {"legEdema", "当前下肢水肿现象有无改善？", "下肢水肿症状"},
    {"skinEcchymosis", "当前皮肤瘀斑现象有无改善？", "皮肤瘀斑"},
    {"gingivalBleed", "当前牙龈出血现象有无改善？", "牙龈出血"},
    {"blackStool", "当前黑便现象有无改善？", "黑便"},
    {"isThrombolysis", "有无溶栓治疗？", "是否安有溶栓"},
    {"isAntifreezing", "有无抗凝治疗？", "有无抗凝治疗"},
    {"isOperationIntervention", "有无手术或介入治疗？", "有无手术介入"},
    {"chestTightness", "当前胸闷症状有无改善？", "胸闷"},
    {"thinInfo", "当前消瘦现象有无改善？", "消瘦"},
    {"coughExpectoration", "当前咳嗽咳痰症状有无改善？", "咳嗽咳痰"},
    {"headache", "当前是否存在头痛现象？", "头痛现象"},
    {"bucking", "当前呛咳现象有无改善？", "呛咳"},
    {"dNReversed", "当前昼夜颠倒现象有无改善？", "昼夜颠倒"},
    {"behaviorAbnormal", "当前行为异常现象有无改善？", "行为异常"},
    {"lowerLimbEdema", "当前下肢水肿现象有无改善？", "下肢是否水肿"},
    {"isInhalationDrug", "有无吸入药物治疗？", "有无吸入药物"},
    {"isOralDrug", "有无口服药物治疗？", "有无口服药物"},
    {"isDomeOxygen", "有无家庭氧疗？", "有无家庭氧疗"},
    {"isNoninvasiveBreath", "有无无创呼吸机治疗？", "有无无创呼吸机"},
    {"isIntravenousDrug", "有无静脉用药？", "有无静脉用药"},
    {"sneezing", "当前打喷嚏症状有无改善？", "打喷嚏"},
    {"noseCongestion", "当前鼻塞症状有无改善？", "鼻塞"},
    {"noseRunny", "当前流涕症状有无改善？", "流涕"},
    {"soreThroat", "当前咽痛症状有无改善？", "咽痛"},
    {"handacheDizzy", "当前头痛头晕症状有无改善？", "头痛头晕"},
    {"chilly", "当前畏寒症状有无改善？", "畏寒"},
    {"bodyAche", "当前全身酸痛症状有无改善？", "全身酸痛"},
    {"flusteredExasperated", "当前心慌烦躁症状有无改善？", "心慌烦躁"},
    // First-visit questionnaires, the asthma control test and the children's first visit.
    {"weight", "体重", nullptr},
    {"bloodSuger", "血糖", nullptr},
    {"reason", "诱因", nullptr},
    {"duringTime", "胸疼持续时间", nullptr},
    {"painSite", "疼痛部位", nullptr},
    {"otherSite", "其他部位", nullptr},
    {"property", "性质", nullptr},
    {"firstPainTime", "首次疼痛时间", nullptr},
    {"incidentalSymptom", "伴随症状", nullptr},
    {"coughTime", "咳嗽时间", nullptr},
    {"breakUpCharacter", "发病特点", nullptr},
    {"painCharacter", "发作特点", nullptr},
    {"hypotensorHistory", "降压药服用史", nullptr},
    {"noseThroatSymptom", "鼻咽部症状", nullptr},
    {"tracheaLungSymptom", "气管及肺部症状", nullptr},
    {"esophagealSymptom", "食管症状", nullptr},
    {"breathSymptom", "呼吸系统症状", nullptr},
    {"nervousSymptom", "神经症状", nullptr},
    {"cardiovascularSymptom", "心血管系统症状", nullptr},
    {"feverTime", "发热时间", nullptr},
    {"temperature", "体温", nullptr},
    {"feverCharacter", "发热特点", nullptr},
    {"digestiveSymptom", "消化系统症状", nullptr},
    {"urinarySymptom", "泌尿系统症状", nullptr},
    {"rheumatologySymptom", "风湿免疫症状", nullptr},
    {"nerviouseSymptom", "神经系统症状", nullptr},
    {"emoptysisTime", "咯血时间", nullptr},
    {"bloodVolume", "咯血量", nullptr},
    {"colorStatus", "颜色性状", nullptr},
    {"personalHistory", "个人史", nullptr},
    {"dayActivity", "在过去4周内，在工作、学习或家中，有多少时侯哮喘妨碍您进行日常活动?", nullptr},
    {"breathTrouble", "在过去4周内，您有多少次呼吸困难?", nullptr},
    {"nightSleepness", "在过去4周内，因为哮喘症状(喘息、咳嗽、呼吸困难、胸闷或疼痛)，您有多少次在夜间醒来或早上比平时早醒?", nullptr},
    {"drugInfo", "在过去4周内，您有多少次使用急救药物治疗(如沙丁胺醇)?", nullptr},
    {"asthmaCtrl", "您如何评价过去4周内您的哮喘控制情况?", nullptr},
    {"c_DurationTime", "持续时间 ", nullptr},
    {"c_FirstBreakupTime", "首次发作时间", nullptr},
    {"c_NoseColor", "鼻涕颜色", nullptr},
    {"c_Reason", "诱因", nullptr},
    {"c_BreakupCharacter", "发作特点", nullptr},
    {"c_CompanySym", "伴随症状", nullptr},
    {"c_CoughFrequency", "咳嗽频率", nullptr},
    {"c_Sputum", "痰液特点 ", nullptr},
    {"c_FeverCharacter", "发热特点", nullptr},
    {"c_IsShortness", "是否气促？", nullptr},
    {"c_IsWheezes", "是否喘息？", nullptr},
    {"c_FirstFeverTime", "首次发热时间", nullptr},
    {"c_NowTemperature", "当前体温", nullptr},
    {"c_FirstVomitTime", "首次呕吐时间", nullptr},
    {"c_VomitColor", "呕吐物颜色", nullptr},
    {"c_IsSpumtum", "是否有痰？", nullptr},
    {"c_FirstDiagnoseTime", "首次确诊时间", nullptr},
    {"c_NoseCharacter", "鼻涕性状", nullptr},
};

// The index holds pointers into kQuestions, which stay valid because the array has static storage
// and is never altered.
const QHash<QString, const Question*>& questionIndex() {
    // The lambda runs once, on the first call; C++ makes the initialisation of a local static
    // thread-safe, and afterwards the hash is only read.
    static const QHash<QString, const Question*> index = [] {
        QHash<QString, const Question*> h;
        // q has to be a reference: with a copy, &q would point at a loop variable that is gone
        // after each pass.
        for (const Question& q : kQuestions) h.insert(QString::fromLatin1(q.keyword), &q);
        return h;
    }();
    return index;
}

} // namespace

namespace formquestions {

// For "cough", type 0 gives "当前咳嗽症状有无改善？" and type 1 gives "咳嗽". For "weight", which has no label,
// both types give "体重".
std::optional<QString> questionWithKeyword(const QString& keyword, int type) {
    // Rejected before the lookup, because the choice at the end treats everything other than 1 as
    // a request for the question; without this check type 2 would return the question.
    if (type != 0 && type != 1) return std::nullopt;
    // value() with a null default leaves the shared hash untouched when the keyword is unknown. An
    // empty keyword matches no row and also ends in nullopt.
    const Question* q = questionIndex().value(keyword, nullptr);
    if (!q) return std::nullopt;
    // The && binds tighter than the ?:, so the label is taken only when type is 1 and a label
    // exists.
    return QString::fromUtf8(type == 1 && q->label ? q->label : q->question);
}

// Counts array rows, which equals the number of keywords as long as no keyword is repeated.
int count() { return int(std::size(kQuestions)); }

} // namespace formquestions
