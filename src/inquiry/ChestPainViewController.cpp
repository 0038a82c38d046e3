/*
 * Supplies the questions of the chest-pain page and replaces its first row with one that shows the
 * picked pain sites. A tap on that row presents the site picker with the stored sites, and the
 * picker reports back through didSelectChestPainSites, which updates the row, the model and the
 * table. Other rows are left to the base page.
 */
#include "inquiry/ChestPainViewController.h"

#include "core/util/KQViewOwners.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"

ChestPainViewController::~ChestPainViewController() {
    // The table owns the row once it showed it; before that it is ours.
    if (m_siteCell && !m_siteCell->parentWidget()) delete m_siteCell.data();
}

QList<FirstVisitQuestion> ChestPainViewController::buildQuestions() {
    using Kind = FirstVisitQuestion::Kind;
    // The questions carry pointers into this model, so it has to outlive them. The site question
    // has no such pointer, as its answer is written by didSelectChestPainSites, and it must stay
    // first because kSiteSection is 0.
    ChestPainModel& m = chestPainModel();
    return {
        {"胸痛部位", Kind::Custom, "胸痛部位", {}, nullptr, {}},
        {"胸痛诱因", Kind::SingleChoice, "选择胸痛诱因", {"活动加重", "休息缓解"}, &m.reason, "根据所选部位，填写基本症状"},
        {"胸痛首次发病时间", Kind::Date, "首次发病时间", {}, &m.firstPainTime, {}},
        {"胸痛每次持续时间", Kind::SingleChoice, "选择胸痛持续时间", {"数秒", "数分钟至半小时内", "半小时以上", "持续性"},
         &m.duringTime, {}},
        {"疼痛的性质", Kind::SingleChoice, "选择胸痛类型", {"烧心", "闷痛"}, &m.property, {}},
        {"其余部位有无疼痛", Kind::MultipleChoice, "其他疼痛部位",
         {"左肩", "左臂内侧", "后颈及面颊", "右肩部", "下腹部", "两侧股沟和下肢"}, &m.otherSite,
         "下面的问题可多选，请耐心填写！"},
        {"伴随症状", Kind::MultipleChoice, "胸痛伴随症状", {"面色苍白", "吞咽困难", "咳嗽、咳痰", "呼吸困难", "大汗", "头晕"},
         &m.incidentalSymptom, {}},
    };
}

QString ChestPainViewController::purposeHeader() const { return QStringLiteral("如果您还有其他问题，可在此补充说明"); }

QString ChestPainViewController::rowIdentifier(int section) const { return QStringLiteral("ChestPainCell%1").arg(section); }

// Built on first demand, which may come from heightForRow as well as cellForRow. The QPointer
// turns null if the cell is destroyed elsewhere, so a stale pointer is not returned.
FirstVisitChestPainTableViewCell* ChestPainViewController::chestPainTagListViewCell() {
    if (!m_siteCell) {
        m_siteCell = new FirstVisitChestPainTableViewCell(QStringLiteral("ChestPainSiteCell"));
        m_siteCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    return m_siteCell;
}

platform::TableViewCell* ChestPainViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section != kSiteSection) return ChestPainPageBase::cellForRow(table, ip);
    FirstVisitChestPainTableViewCell* cell = chestPainTagListViewCell();
    // The arrow shows while no site is picked.
    if (cell->tags().isEmpty()) {
        // Tested so that a reload does not build another arrow for a row that has one.
        if (!cell->accessoryView()) {
            auto* arrow = new platform::ImageView;
            arrow->setImageNamed(QStringLiteral("moreInfoArrow"));
            const QSizeF size = arrow->image().deviceIndependentSize();
            platform::View::setFrame(arrow, QRectF(QPointF(0, 0), size));
            cell->setAccessoryView(arrow);
        }
    } else if (cell->accessoryView()) {
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

double ChestPainViewController::heightForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section != kSiteSection) return ChestPainPageBase::heightForRow(table, ip);
    // The row sizes itself in setTags, so its own frame is the height to report.
    return platform::View::frame(chestPainTagListViewCell()).height();
}

void ChestPainViewController::customQuestionTapped(int section) {
    if (section != kSiteSection) return;
    auto* picker = new ChestPiainSiteViewController;
    picker->setDelegate(this);
    // Passed before presenting, since the picker reads the sites when its view loads. An
    // unanswered question becomes an empty list.
    picker->setPainSites(chestPainModel().painSite.value_or(QStringList()));
    auto* nav = new platform::NavigationController(picker);
    // Shown by the screen whose view holds this page (the questionnaire), else by the page.
    platform::ViewController* owner = view()->parentWidget() ? KQUtils::viewControllerForView(view()->parentWidget()) : nullptr;
    (owner ? owner : this)->presentViewController(nav, true);
}

void ChestPainViewController::didSelectChestPainSites(const QStringList& sites) {
    // The tags are set before reloadData because the table asks heightForRow again and has to find
    // the new height. Saving with nothing picked stores an empty list, which is not the same as an
    // unset painSite.
    chestPainTagListViewCell()->setTags(sites);
    chestPainModel().painSite = sites;
    if (tableView()) tableView()->reloadData();
}
