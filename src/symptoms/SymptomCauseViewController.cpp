/*
 * Edits the causes in a symptom record through four prepared cells, one per table section: two
 * yes/no bands, a grid of contact chips and a remark. setupCells builds them from m_record.
 * m_items and m_chips are kept in step index by index, so a tapped chip finds its item by
 * position, and refreshFactorView places the chips and sizes their cell. completeAction gathers
 * the input into a copy of the record and passes it to the completion block.
 */
#include "symptoms/SymptomCauseViewController.h"

#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "symptoms/SymptomRules.h"
#include "symptoms/SymptomTableViewCell.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/lists/FormScaffold.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QString kCauseYes = QStringLiteral("是");
const QString kCauseNo = QStringLiteral("否");
constexpr double kChipW = 70, kChipH = 94;
} // namespace

SymptomCauseViewController::SymptomCauseViewController(QObject* parent) : platform::ViewController(parent) {}

QList<HealthFactorView*> SymptomCauseViewController::factorViewArray() const {
    QList<HealthFactorView*> out;
    for (const auto& c : m_chips) out << c.data();
    return out;
}

void SymptomCauseViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("原因填写"));
    QPointer<SymptomCauseViewController> self(this);
    m_table = formscaffold::addTable(view(), QStringLiteral("causeTable"), this, this);
    m_bottom = formscaffold::addBottomBar(new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->completeAction(); }, view()), QString());
    // Without a record no cells are built. addOwnItem and cellForRow therefore check the size of
    // m_cells before using it.
    if (m_hasRecord) setupCells();
}

void SymptomCauseViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
}

void SymptomCauseViewController::setupCells() {
    const double W = kqtheme::screenWidth();
    m_cells.clear();
    auto makeCell = [W]() {
        auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, SymptomTableViewCell::kPreparedIdentifier);
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        platform::View::setFrame(cell, QRectF(0, 0, W, 44));
        return cell;
    };
    auto makeBand = [&](bool yes, platform::TableViewCell* cell) {
        auto* band = SelectImageLabelView::initWithOriginY(10, {kCauseYes, kCauseNo}, {},
                                                           {QColor(135, 185, 175), QColor(176, 191, 116)}, cell->contentView());
        band->setFromSymptom(true);
        band->setTextFont(ThemeFont::ThemeFont16());
        band->setSelectedString(yes ? kCauseYes : kCauseNo);
        // The band starts at 10, so adding 20 leaves 10 above and below: a band of 40 gives a cell
        // of 60.
        platform::View::setFrame(cell, QRectF(0, 0, W, band->height() + 20));
        return band;
    };
    platform::TableViewCell* cold = makeCell();
    m_coldBand = makeBand(m_record.cold, cold);
    platform::TableViewCell* exercise = makeCell();
    m_exerciseBand = makeBand(m_record.muchExercise, exercise);

    platform::TableViewCell* contacts = makeCell();
    m_items.clear();
    // Works on copies, so leaving the screen without completing keeps m_record as it was. The
    // reset to 0 keeps a stored entry from being taken for the add chip, which is type 2.
    for (TargetOptionModel item : m_record.incentiveInfoOptionList) {
        item.createType = 0;
        m_items << item;
    }
    TargetOptionModel add;
    add.name = QStringLiteral("其他");
    add.createType = 2;
    m_items << add;
    // Must come before the chips are made, because createFactorViewWith puts them into cell 2. The
    // order here also decides which header title stands above which cell.
    m_cells << cold << exercise << contacts;
    m_chips.clear();
    for (int i = 0; i < m_items.size(); ++i) m_chips << createFactorViewWith(i);

    platform::TableViewCell* remark = makeCell();
    platform::View::setFrame(remark, QRectF(0, 0, W, 120));
    m_textView = new platform::TextView(remark->contentView());
    m_textView->setObjectName(QStringLiteral("remarkText"));
    m_textView->setFrame(QRectF(5, 0, W - 10, 120));
    m_textView->setFont(ThemeFont::ThemeFont14());
    m_textView->setTextColor(QColor(51, 51, 51));
    m_textView->setPlaceholder(QStringLiteral("其他原因备注"));
    m_textView->setText(m_record.remark);
    m_cells << remark;
    // Comes last because it reloads the table, which by then needs the remark cell in the list.
    refreshFactorView();
}

HealthFactorView* SymptomCauseViewController::createFactorViewWith(int index) {
    const TargetOptionModel& item = m_items.at(index);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    auto* chip = new HealthFactorView(m_cells.at(2)->contentView());
    chip->setTitle(item.name);
    chip->setRoundViewColor(palette.at(index % palette.size()));
    chip->setCanDisSelect(true);
    chip->setIsSelected(item.select);
    chip->setViewType(item.createType == 2 ? 1 : 0);
    chip->show();
    QPointer<SymptomCauseViewController> self(this);
    const bool isAdd = item.createType == 2;
    chip->setSelectBlock([self, isAdd](HealthFactorView* tapped) {
        if (!self) return;
        // The position is looked up at tap time, since each own item moves the add chip one place
        // on and a captured index would go stale.
        const int at = int(self->m_chips.indexOf(QPointer<HealthFactorView>(tapped)));
        if (at >= 0 && at < self->m_items.size()) self->m_items[at].select = tapped->isSelected();
        if (isAdd) self->openAddEditor();
    });
    return chip;
}

void SymptomCauseViewController::openAddEditor() {
    if (!navigationController()) return;
    auto* editor = new CommonEditViewController();
    editor->setTitleString(QStringLiteral("添加其他物品"));
    QPointer<SymptomCauseViewController> self(this);
    editor->setCompletionBlock([self](const QString& text) { if (self) self->addOwnItem(text); });
    navigationController()->pushViewController(editor, true);
}

void SymptomCauseViewController::addOwnItem(const QString& name) {
    if (m_items.isEmpty() || m_cells.size() < 3) return;
    // The new item goes just before the add chip, in the list and among the chips.
    const int addAt = int(m_items.size()) - 1;
    TargetOptionModel item;
    item.name = name;
    item.select = true;
    item.createType = 1;
    m_items.insert(addAt, item);
    // A null placeholder keeps the chips lined up with the items until the real chip replaces it
    // below.
    m_chips.insert(addAt, nullptr);
    HealthFactorView* chip = createFactorViewWith(addAt);
    // The colour is that of the add chip's position before the insert.
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    chip->setRoundViewColor(palette.at(addAt % palette.size()));
    chip->setViewType(0);
    m_chips[addAt] = chip;
    // The add chip moved one place on: its colour stays.
    refreshFactorView();
}

void SymptomCauseViewController::refreshFactorView() {
    const double W = kqtheme::screenWidth();
    double bottom = 0;
    for (int i = 0; i < m_chips.size(); ++i) {
        if (!m_chips.at(i)) continue;
        const double x = 15 + (i % 4) * ((W - 310) / 3 + kChipW);
        const double y = 20 + (i / 4) * kChipH;
        platform::View::setFrame(m_chips.at(i), QRectF(x, y, kChipW, kChipH));
        bottom = y + kChipH;
    }
    // Nine chips fill three rows, so bottom is 20 + 3 * 94 = 302 and the cell becomes 322 high.
    // heightForRow reads this frame, so it has to be set before the reload.
    if (m_cells.size() > 2 && m_cells.at(2)) platform::View::setFrame(m_cells.at(2), QRectF(0, 0, W, bottom + 20));
    if (m_table) m_table->reloadData();
}

platform::TableViewCell* SymptomCauseViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // Each section holds one row, so the section picks the cell. Anything outside gives null, for
    // which heightForRow falls back to 44.
    if (ip.section < 0 || ip.section >= m_cells.size() || ip.row != 0) return nullptr;
    return m_cells.at(ip.section).data();
}

double SymptomCauseViewController::heightForRow(platform::TableView& t, platform::IndexPath ip) {
    platform::TableViewCell* c = cellForRow(t, ip);
    return c ? platform::View::frame(c).height() : 44;
}

QWidget* SymptomCauseViewController::viewForHeader(platform::TableView&, int section) {
    // The titles must stay in the order in which setupCells adds its cells, and the range check
    // below must follow their number.
    static const char16_t* titles[] = {u"你是否着凉或感冒了？", u"你是否进行了大量的运动？", u"你是否接触了什么特别的物品？", u"其他"};
    if (section < 0 || section > 3) return nullptr;
    auto* header = new platform::Label;
    header->setText(QString::fromUtf16(titles[section]));
    header->setTextColor(Qt::white);
    header->setTextAlignment(Qt::AlignHCenter);
    header->setFont(ThemeFont::ThemeFont15());
    header->setBackgroundColor(QColor(135, 185, 175));
    header->setFrame(QRectF(0, 0, kqtheme::screenWidth(), 32));
    return header;
}

QWidget* SymptomCauseViewController::viewForFooter(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 7));
    return v;
}

void SymptomCauseViewController::completeAction() {
    SymptomRecordModel r = m_record;
    QList<TargetOptionModel> items;
    QStringList selected;
    for (const TargetOptionModel& o : m_items) {
        // The add entry is only a control, so it is kept out of the record. With dust selected,
        // pollen not selected and the add chip, two items are stored and only dust goes into the
        // reason.
        if (o.createType == 2) continue;
        items << o;
        if (o.select) selected << o.name;
    }
    r.incentiveInfoOptionList = items;
    r.cold = m_coldBand && m_coldBand->selectedString() == kCauseYes;
    r.muchExercise = m_exerciseBand && m_exerciseBand->selectedString() == kCauseYes;
    r.remark = m_textView ? m_textView->text() : m_record.remark;
    // Composed after the other fields, because it is built from the new answers and not from those
    // in m_record.
    r.reason = symptoms::composeReason(selected, r.cold, r.muchExercise, r.remark);
    // Copied to a local before the pop, which may lead to this screen being destroyed. The block
    // then runs on locals alone.
    auto completion = m_completion;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (completion) completion(r);
}
