/*
 * Describes the dyspnea page's questions and handles the one the base cannot ask by itself, the
 * duration. Tapping that row opens a two-wheel picker with this page as delegate; the picked text
 * goes into the answer, and the wheel positions are kept for the next showing.
 */
#include "inquiry/DyspneaViewController.h"


namespace {
// Shared by the trigger question (several may be ticked) and the onset question (one only), so an
// edit changes both.
const QStringList kDyspneaOnsets{QStringLiteral("突发性"), QStringLiteral("缓慢发生"), QStringLiteral("活动后出现"),
                                 QStringLiteral("与活动无关"), QStringLiteral("休息后缓解"), QStringLiteral("持续性")};
}   // namespace

DyspneaViewController::~DyspneaViewController() {
    // The picker may outlive the page, so its pointer back to the page is cleared here.
    if (m_durationPicker) m_durationPicker->setDelegate(nullptr);
}

QList<FirstVisitQuestion> DyspneaViewController::buildQuestions() {
    using Kind = FirstVisitQuestion::Kind;
    DyspneaModel& m = dyspneaModel();
    return {
        {"诱因", Kind::MultipleChoice, "呼吸困难诱因", kDyspneaOnsets, &m.reason, "先填写基本问题"},
        {"呼吸困难持续时间", Kind::Custom, "呼吸困难持续时间", {}, &m.duringTime, {}},
        {"发作特点", Kind::SingleChoice, "选择华西困难发作特点", kDyspneaOnsets, &m.painCharacter, {}},
        {"伴随症状", Kind::SingleChoice, "选择呼吸困难伴随症状", {"发热"}, &m.incidentalSymptom, {}},
        {"呼吸系统症状", Kind::MultipleChoice, "呼吸系统症状", {"胸痛", "咳嗽、咳痰", "喘", "咳血", "盗汗", "异物吸入史"},
         &m.breathSymptom, "下面的问题可多选，请耐心填写！"},
        {"神经系统症状", Kind::MultipleChoice, "神经系统症状", {"意识欠清", "头痛", "肢体无力"}, &m.nerviouseSymptom, {}},
        {"心血管系统症状", Kind::MultipleChoice, "心血管系统症状", {"夜间发作不能平卧", "下肢水肿", "尿少", "喘", "粉红色泡沫痰"},
         &m.cardiovascularSymptom, {}},
    };
}

QString DyspneaViewController::purposeHeader() const { return QStringLiteral("如果您还有其他问题，可在此补充说明"); }

QString DyspneaViewController::rowIdentifier(int section) const { return QStringLiteral("DyspneaCell%1").arg(section); }

void DyspneaViewController::customQuestionTapped(int section) {
    // The constant is the row's index in buildQuestions(); moving the duration question means
    // changing it too.
    if (section != kDurationSection) return;
    auto* picker = new StartTimePickerView(
        QStringLiteral("呼吸困难持续时间"),
        {QStringLiteral("无"), QStringLiteral("分钟"), QStringLiteral("小时"), QStringLiteral("日"), QStringLiteral("周"),
         QStringLiteral("月"), QStringLiteral("年")},
        1, 100);
    picker->setDelegate(this);
    picker->fromView = view();
    picker->pickerView()->selectRow(m_unitRow, 0);
    picker->pickerView()->selectRow(m_numberRow, 1);
    m_durationPicker = picker;
    picker->show();
}

void DyspneaViewController::selectViewData(const QString& data, StartTimePickerView*, QWidget*) {
    // An empty text is still an answer: it is stored as "" rather than left unset.
    answerQuestion(kDurationSection, data);
}

// Reads the wheels while the picker still exists. With 小时 chosen, the unit row saved is 2, and the
// next showing selects it again; a negative row is stored as 0.
void DyspneaViewController::dismissStartTimePickerView() {
    if (!m_durationPicker) return;
    m_unitRow = std::max(0, m_durationPicker->pickerView()->selectedRow(0));
    m_numberRow = std::max(0, m_durationPicker->pickerView()->selectedRow(1));
}
