/*
 * Supplies the hemoptysis questions and handles the two that need their own input: the amount,
 * picked from a sheet, and the colour, picked in a special cell. Both end in answerQuestion, and
 * the remaining rows go to the base page.
 */
#include "inquiry/HemoptysisViewController.h"

#include "platform/ui/views/View.h"

HemoptysisViewController::~HemoptysisViewController() {
    // The cell is created without a parent, so if no table has taken it in, nobody else would
    // delete it. If it was already destroyed, the pointer is null.
    if (m_colorCell && !m_colorCell->parentWidget()) delete m_colorCell.data();
}

QList<FirstVisitQuestion> HemoptysisViewController::buildQuestions() {
    using Kind = FirstVisitQuestion::Kind;
    HemoptysisModel& m = hemoptysisModel();
    // The position in this list is the section number that kVolumeSection and kColorSection refer
    // to, so moving a question means changing them too. Each entry points into the model, which
    // must therefore stay in place while the questions are in use.
    return {
        {"每日咳血量", Kind::Custom, "选择咳血量", {"大量咳血", "中等量咳血", "少量咳血"}, &m.bloodVolume, "先填写基本问题"},
        {"首次咳血时间", Kind::Date, "首次咳血时间", {}, &m.hemoptysisTime, {}},
        {"咳血颜色", Kind::Custom, {}, {"暗红色", "鲜红色", "粉红色泡沫状"}, &m.colorStatus, {}},
        {"咳血伴随症状", Kind::MultipleChoice, "咳血伴随症状", {"黄疸", "浓痰", "胸痛", "发热", "呛咳"}, &m.incidentalSymptom,
         "下面的问题可多选，请耐心填写！"},
        {"个人史", Kind::MultipleChoice, "个人史", {"肺结核接触史", "吸烟史", "职业中接触粉尘史", "生食海鲜史"},
         &m.personalHistory, {}},
    };
}

QString HemoptysisViewController::purposeHeader() const { return QStringLiteral("如果您还有其他问题，可在此补充说明"); }

// Each section has its own identifier, such as HemoptysisCell3, so a reused cell comes from the
// same question.
QString HemoptysisViewController::rowIdentifier(int section) const { return QStringLiteral("HemoptysisCell%1").arg(section); }

// Creates the cell on first use, whether for its height or for display, and returns the same one
// afterwards, as the check mark lives in it.
FirstVisitHemoptysisTableViewCell* HemoptysisViewController::firstVisitHemoptysisTableViewCell() {
    if (!m_colorCell) {
        m_colorCell = new FirstVisitHemoptysisTableViewCell(QStringLiteral("HemoptysisColorCell"));
        m_colorCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        m_colorCell->setDelegate(this);
    }
    return m_colorCell;
}

platform::TableViewCell* HemoptysisViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == kColorSection) return firstVisitHemoptysisTableViewCell();
    return HemoptysisPageBase::cellForRow(table, ip);
}

double HemoptysisViewController::heightForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section == kColorSection) return platform::View::frame(firstVisitHemoptysisTableViewCell()).height();
    return HemoptysisPageBase::heightForRow(table, ip);
}

void HemoptysisViewController::customQuestionTapped(int section) {
    // The colour row answers through its circles only.
    if (section != kVolumeSection) return;
    const FirstVisitQuestion& q = questions().at(kVolumeSection);
    // The detail lines set below match the options by position: large, medium, small amount.
    auto* sheet = new SingleSelectionActionView(q.sheetTitle, q.options);
    // The range of each amount shows under it; only the amount itself is stored.
    sheet->detailTitleArray = {QStringLiteral("大量咳血＞500ml"), QStringLiteral("100ml＜中量咳血＜500ml"),
                               QStringLiteral("少量咳血＜100ml")};
    // The earlier answer is preselected only if there is one.
    if (hemoptysisModel().bloodVolume) sheet->setSelectString(*hemoptysisModel().bloodVolume);
    sheet->fromView = view();
    QPointer<HemoptysisViewController> self(this);
    // The sheet's callback can come after the page is gone, so it checks first.
    sheet->actionBlock = [self](const QString& chosen) {
        if (self) self->answerQuestion(kVolumeSection, chosen);
    };
    m_volumeSheet = sheet;
    sheet->show();
}

void HemoptysisViewController::selectImageLabelView(const QString& text) {
    // The cell keeps its check mark: the same cell comes back after the reload.
    answerQuestion(kColorSection, text);
}
