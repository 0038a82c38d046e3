/*
 * Describes the cough page to its questionnaire base: each table row ties a question's texts and
 * options to the model field that receives the answer.
 */
#include "inquiry/CoughViewController.h"


QList<FirstVisitQuestion> CoughViewController::buildQuestions() {
    using Kind = FirstVisitQuestion::Kind;
    // Must be a reference: the rows below carry addresses of its fields, so a local copy would
    // leave them dangling on return.
    CoughModel& m = coughModel();
    return {
        {"咳嗽咳痰诱因", Kind::MultipleChoice, "咳嗽诱因", {"感冒", "冷空气", "抽烟", "运动", "进食"}, &m.reason, "填写基本症状"},
        {"首次咳嗽时间", Kind::Date, "首次咳嗽时间", {}, &m.coughTime, {}},
        {"咳嗽咳痰发作特点", Kind::MultipleChoice, "咳嗽发作特点", {"干咳无痰", "咳痰", "白天严重", "夜间严重"},
         &m.breakUpCharacter, {}},
        {"降压药使用史", Kind::SingleChoice, "选择降压药使用史", {"有", "无"}, &m.hypotensorHistory, {}},
        {"鼻咽喉部伴随症状", Kind::MultipleChoice, "鼻咽喉部伴随症状",
         {"鼻塞、流涕或喷嚏", "鼻涕后流感", "头痛", "咽痛", "声音嘶哑"}, &m.noseThroatSymptom,
         "下面的问题可多选，请耐心填写！"},
        {"气管与肺部伴随症状", Kind::MultipleChoice, "气管与肺部症状", {"胸痛", "呼吸困难", "咳血", "胸闷", "盗汗"},
         &m.tracheaLungSymptom, {}},
        {"食管伴随症状", Kind::MultipleChoice, "食管症状", {"烧心", "反酸", "打嗝"}, &m.esophagealSymptom, {}},
    };
}

QString CoughViewController::purposeHeader() const { return QStringLiteral("如果您还有其他问题，可在此补充说明"); }

// One identifier per section, such as CoughTCell3 for section 3.
QString CoughViewController::rowIdentifier(int section) const { return QStringLiteral("CoughTCell%1").arg(section); }
