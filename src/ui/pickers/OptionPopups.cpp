/*
 * Builds the option sheets and handles their taps. Each sheet computes its full height from its
 * options, puts them in a table that does not scroll, and acts as that table's data source and
 * delegate. The single-choice sheet keeps the chosen index itself and finishes on the first tap.
 * The multiple-choice sheets share one base that builds the table and the bar, flips the options
 * and reports the result; their subclasses differ in how they lay out the options. Closing goes
 * through the shared pop-up manager, after the result has been reported.
 */
#include "ui/pickers/OptionPopups.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/alerts/TableViewCell.h"
#include "ui/categories/KQLabels.h"
#include "ui/categories/UIViewCategories.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

using platform::View::setFrame;

namespace {
QColor cardGrey() { return kqtheme::rgb(247, 247, 247); }
QColor blue() { return kqtheme::rgb(2, 123, 255); }
QColor unticked() { return kqtheme::rgb(102, 102, 102); }

// Scrolling is off because the sheets are sized to hold all their rows; a change to a row height
// must therefore also go into the sheet height.
platform::TableView* makeSheetTable(QWidget* parent, const QRectF& frame) {
    auto* t = new platform::TableView(platform::TableViewStyle::Plain, parent);
    t->setObjectName(QStringLiteral("optionTable"));
    t->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    t->setBackgroundColor(cardGrey());
    t->setScrollEnabled(false);
    t->setFrame(frame);
    return t;
}

platform::Label* optionLabel(QWidget* parent, const QRectF& frame, const QFont& font) {
    auto* l = new platform::Label(parent);
    // cellForRow() finds the label in a recycled cell by this name, so the two must stay the same.
    l->setObjectName(QStringLiteral("optionLabel"));
    l->setTextAlignment(Qt::AlignHCenter);
    l->setFont(font);
    l->setFrame(frame);
    return l;
}
} // namespace

// Makes a fresh copy of each option, so toggling the returned objects leaves the source list
// untouched. A caller that wants to see the toggles must keep the returned references.
QList<OptionRef> makeOptionRefs(const QList<OptionModel>& options) {
    QList<OptionRef> out;
    for (const OptionModel& o : options) out.append(std::make_shared<OptionModel>(o));
    return out;
}

// Copies the current state out of the shared objects, in the same order. Each reference is
// dereferenced, so none may be null.
QList<OptionModel> optionValues(const QList<OptionRef>& options) {
    QList<OptionModel> out;
    for (const OptionRef& o : options) out.append(*o);
    return out;
}

void presentOptionSheet(QWidget* sheet) {
    auto& manager = KQPopupViewManager::sharedInstance();
    // The position is set on the manager, not on the sheet, so it has to be in place before the
    // push.
    manager.setPositionY(10, true, true, 0);
    manager.pushView(sheet);
}

// ---- Single choice ----------------------------------------------------------------------------

HealthDataSingleSelectView::HealthDataSingleSelectView(const std::optional<QString>& title, const QList<OptionRef>& models,
                                                       QWidget* parent)
    : QWidget(parent), modelArray_(models), title_(title) {
    const double W = kqtheme::screenWidth();
    const double n = double(models.size());
    setObjectName(QStringLiteral("singleSelectView"));
    // Rows of 44, a gap of 8 and a bar of 44, plus a title band of 54 if there is a title. Three
    // options with a title give 238: the table ends at 186 and the bar starts at 194. Without a
    // title they give 184, with the table ending at 132 and the bar starting at 140.
    const double h = title ? n * 44 + 106 : n * 44 + 52;
    setFrame(this, QRectF(0, 0, W, h));
    tableView_ = makeSheetTable(this, QRectF(7, 0, W - 14, title ? n * 44 + 54 : n * 44));
    // Only the presence of the title counts here: an empty string still gets the band, which
    // matches the height computed above.
    if (title) {
        auto* band = new QWidget;
        platform::View::setBackgroundColor(band, cardGrey());
        setFrame(band, QRectF(0, 0, W - 14, 54));
        auto* label = new platform::Label(band);
        label->setObjectName(QStringLiteral("titleLabel"));
        label->setFont(ThemeFont::ThemeFont12());
        label->setTextColor(kqtheme::tabGrey());
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(0);
        label->setText(*title);
        label->setFrame(QRectF(15, 0, W - 14 - 30, 54));
        tableView_->setTableHeaderView(band);
    }
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    toolView_ = new QWidget(this);
    toolView_->setObjectName(QStringLiteral("toolView"));
    platform::View::setBackgroundColor(toolView_, cardGrey());
    setFrame(toolView_, QRectF(7, h - 44, W - 14, 44));
    KQUtils::applyCornerAndBorderToView(toolView_, KQUtils::standardBorderColor());
    auto* cancel = new platform::Button(toolView_);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(blue());
    cancel->setTitleFont(ThemeFont::ThemeFont20());
    cancel->setFrame(QRectF(0, 0, W - 14, 44));
    // The handler holds a guarded pointer, so it does nothing once the sheet has been destroyed.
    QPointer<HealthDataSingleSelectView> self(this);
    cancel->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->dismiss(); });
}

// Preselects by exact name without reporting anything. The first match wins if names repeat, and a
// name that is not found clears the selection.
void HealthDataSingleSelectView::setSelectString(const QString& name) {
    selectIndex_.reset();
    for (int i = 0; i < modelArray_.size(); ++i)
        if (modelArray_[i]->name == name) { selectIndex_ = i; break; }
    tableView_->reloadData();
}

// Each option is a section with a single row, so the section number is the option index. Text and
// colour are set on new and recycled cells alike, since a recycled one still shows its previous
// option.
platform::TableViewCell* HealthDataSingleSelectView::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QString id = QStringLiteral("firstVistCellIdentifier");
    auto* cell = table.dequeueReusableCell(id);
    platform::Label* label = nullptr;
    if (!cell) {
        cell = new TopLineTableViewCell(platform::TableViewCellStyle::Subtitle, id);
        cell->setBackgroundColor(platform::Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        label = optionLabel(cell->contentView(), QRectF(15, 0, kqtheme::screenWidth() - 30, 44), platform::Font::system(17));
    } else {
        label = cell->contentView()->findChild<platform::Label*>(QStringLiteral("optionLabel"));
    }
    // value() yields a null reference for an index out of range, which then shows as an empty row.
    const OptionRef& o = modelArray_.value(ip.section);
    label->setText(o ? o->name : QString());
    label->setTextColor(selectIndex_ && *selectIndex_ == ip.section ? blue() : unticked());
    return cell;
}

// One tap is the whole choice: it marks the option, reports it and closes the sheet. The `select`
// flag of the option is not touched; the choice lives only in selectIndex_.
void HealthDataSingleSelectView::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    selectIndex_ = ip.section;
    table.reloadData();
    selectComplete();
}

// Reports before closing, so the block runs while the sheet is still up. With nothing selected the
// sheet just closes and the block is not called.
void HealthDataSingleSelectView::selectComplete() {
    if (actionModelBlock_ && selectIndex_ && *selectIndex_ < modelArray_.size()) actionModelBlock_(*modelArray_[*selectIndex_]);
    dismiss();
}

// popView() is given no sheet, so what it closes is decided by the manager and not by this object.
void HealthDataSingleSelectView::dismiss() { KQPopupViewManager::sharedInstance().popView(); }

// ---- Multiple choice --------------------------------------------------------------------------

HealthDataMultiSelectView::HealthDataMultiSelectView(const std::optional<QString>& title, const QList<OptionRef>& models,
                                                     QWidget* parent)
    : QWidget(parent), modelArray_(models), title_(title) {}

// The subclass constructors call this once their size is known. The base constructor could not do
// it: while it runs, the subclass overrides that answer the table are not yet in effect. Call it
// once per sheet, since each call creates another table and bar.
void HealthDataMultiSelectView::build(const QRectF& tableFrame, const QSizeF& sheetSize) {
    setFrame(this, QRectF(QPointF(0, 0), sheetSize));
    tableView_ = makeSheetTable(this, tableFrame);
    const double bw = tableFrame.width();
    toolView_ = new QWidget;
    toolView_->setObjectName(QStringLiteral("toolView"));
    platform::View::setBackgroundColor(toolView_, cardGrey());
    setFrame(toolView_, QRectF(0, 0, bw, 54));
    QPointer<HealthDataMultiSelectView> self(this);
    auto* cancel = new platform::Button(toolView_);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(blue());
    cancel->setTitleFont(ThemeFont::ThemeFont15());
    cancel->setContentHorizontalAlignment(Qt::AlignLeft);
    cancel->sizeToFit();
    // The button is widened by 30 beyond its fitted text and takes the full bar height, which
    // gives a larger area to tap.
    const double cw = cancel->width() + 30;
    cancel->setFrame(QRectF(0, 0, cw, 54));
    cancel->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->dismiss(); });
    auto* done = new platform::Button(toolView_);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setTitle(QStringLiteral("确定"));
    done->setTitleColor(blue());
    done->setTitleFont(ThemeFont::ThemeFont15());
    done->setContentHorizontalAlignment(Qt::AlignRight);
    done->sizeToFit();
    const double fitted = done->width();
    // The right edge lands 15 short of the bar's end: the start is bw - 45 - fitted and the width
    // is fitted + 30.
    done->setFrame(QRectF(bw - 45 - fitted, 0, fitted + 30, 54));
    done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->selectComplete(); });
    // The middle column starts 15 after the left button and ends where the right one begins. With
    // bw 361 and both texts 30 wide, the left button ends at 60, the column runs from 75 for 211
    // up to 286, and the right button covers 286 to 346.
    const double m = bw - cw - (fitted + 30) - 30, x0 = cw + 15;
    auto label = [&](const QString& text, const QColor& color, const QRectF& frame) {
        auto* l = new platform::Label(toolView_);
        l->setFont(ThemeFont::ThemeFont12());
        l->setTextColor(color);
        l->setTextAlignment(Qt::AlignHCenter);
        l->setText(text);
        l->setFrame(frame);
        return l;
    };
    // A missing and an empty title are treated alike here: the marker then takes the whole bar
    // height instead of the lower of two 16-high lines.
    if (title_ && !title_->isEmpty()) {
        label(*title_, kqtheme::tabGrey(), QRectF(x0, 14, m, 16))->setObjectName(QStringLiteral("titleLabel"));
        label(QStringLiteral("(多选)"), blue(), QRectF(x0, 30, m, 16));
    } else {
        label(QStringLiteral("(多选)"), blue(), QRectF(x0, 0, m, 54));
    }
    tableView_->setTableFooterView(toolView_);
    // The data source is connected last, so whatever a subclass answers with must be ready before
    // build() is called.
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

// Flips the shared object itself, so the caller's list changes at once, before the result is
// confirmed, and closing with the left button does not flip it back. An index out of range is
// ignored.
void HealthDataMultiSelectView::toggle(int index) {
    if (index < 0 || index >= modelArray_.size()) return;
    modelArray_[index]->select = !modelArray_[index]->select;
    tableView_->reloadData();
}

void HealthDataMultiSelectView::selectComplete() {
    // Hands over copies of all options, checked or not, in their original order; the receiver has
    // to look at `select`. The block is called even if nothing is checked.
    if (actionModelBlock_) actionModelBlock_(optionValues(modelArray_));
    dismiss();
}

void HealthDataMultiSelectView::dismiss() { KQPopupViewManager::sharedInstance().popView(); }

HealthDataMultiSelectOneColumnsView::HealthDataMultiSelectOneColumnsView(const std::optional<QString>& title,
                                                                         const QList<OptionRef>& models, QWidget* parent)
    : HealthDataMultiSelectView(title, models, parent) {
    setObjectName(QStringLiteral("multiSelectOneColumnsView"));
    // The table fills the whole sheet height because the bar is its footer: four options give 4 *
    // 44 + 54 = 230.
    const double W = kqtheme::screenWidth(), h = double(models.size()) * 44 + 54;
    build(QRectF(7, 0, W - 14, h), QSizeF(W, h));
}

platform::TableViewCell* HealthDataMultiSelectOneColumnsView::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QString id = QStringLiteral("firstVistCellIdentifier");
    auto* cell = table.dequeueReusableCell(id);
    // The label and the check image are created once per cell and looked up by object name
    // afterwards, which also works for recycled cells.
    if (!cell) {
        cell = new TableViewCell(platform::TableViewCellStyle::Subtitle, id);
        cell->setBackgroundColor(platform::Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        optionLabel(cell->contentView(), QRectF(15, 0, kqtheme::screenWidth() - 30, 44), ThemeFont::ThemeFont20());
        auto* check = new platform::ImageView(cell->contentView());
        check->setObjectName(QStringLiteral("checkImage"));
        check->setFrame(QRectF(40, 11.5, 22, 22));
    }
    const OptionRef& o = modelArray_.value(ip.section);
    auto* label = cell->contentView()->findChild<platform::Label*>(QStringLiteral("optionLabel"));
    auto* check = cell->contentView()->findChild<platform::ImageView*>(QStringLiteral("checkImage"));
    // A null option counts as unchecked and shows an empty name.
    const bool on = o && o->select;
    label->setText(o ? o->name : QString());
    label->setTextColor(on ? blue() : unticked());
    check->setImageNamed(on ? QStringLiteral("actionsheet_checkbox_selected") : QStringLiteral("actionsheet_checkbox_normal"));
    return cell;
}

void HealthDataMultiSelectOneColumnsView::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    toggle(ip.section);
    // Drops the table's own row selection; the check image and the text colour alone show the
    // state.
    table.deselectRow(ip, true);
}

MultiSelectTwoColumnTableViewCell::MultiSelectTwoColumnTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, QStringLiteral("firstVistCellIdentifier"), parent) {
    const double W = kqtheme::screenWidth();
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // Builds one half of the row starting at x0. The button is created last and so lies above the
    // image and the label, which lets a tap anywhere in the half reach it.
    auto half = [&](double x0, platform::Label*& label, QWidget*& check, platform::Button*& button, const char* name) {
        auto* image = new platform::ImageView(contentView());
        image->setFrame(QRectF(x0 + 15, 11.5, 22, 22));
        check = image;
        label = new platform::Label(contentView());
        label->setFont(ThemeFont::ThemeFont20());
        label->setFrame(QRectF(x0 + 42, 0, W / 2 - 42, 44));
        button = new platform::Button(contentView());
        button->setObjectName(QString::fromLatin1(name));
        button->setFrame(QRectF(x0, 0, W / 2, 44));
    };
    half(0, titleLabel1, checkImageView1, selectButton1, "selectButton1");
    half(W / 2, titleLabel2, checkImageView2, selectButton2, "selectButton2");
    // The handlers read selectTag at the time of the tap, so a recycled cell reports the options
    // it shows now. The right half is the option after the left one.
    selectButton1->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { if (delegate) delegate(this, selectTag); });
    selectButton2->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { if (delegate) delegate(this, selectTag + 1); });
}

// Fills the row with two neighbouring options; `tag` is the index of the left one. A null right
// option hides that half and disables its button. These states are set on every call, so a
// recycled cell gets its right half back.
void MultiSelectTwoColumnTableViewCell::show(const OptionRef& left, const OptionRef& right, qint64 tag) {
    selectTag = tag;
    auto fill = [](platform::Label* label, QWidget* check, const OptionRef& o) {
        const bool on = o && o->select;
        label->setText(o ? o->name : QString());
        label->setTextColor(on ? blue() : unticked());
        static_cast<platform::ImageView*>(check)->setImageNamed(on ? QStringLiteral("actionsheet_checkbox_selected")
                                                                   : QStringLiteral("actionsheet_checkbox_normal"));
    };
    fill(titleLabel1, checkImageView1, left);
    fill(titleLabel2, checkImageView2, right);
    titleLabel2->setVisible(bool(right));
    checkImageView2->setVisible(bool(right));
    selectButton2->setEnabled(bool(right));
}

HealthDataMultiSelectTwoColumnsView::HealthDataMultiSelectTwoColumnsView(const std::optional<QString>& title,
                                                                         const QList<OptionRef>& models, QWidget* parent)
    : HealthDataMultiSelectView(title, models, parent) {
    setObjectName(QStringLiteral("multiSelectTwoColumnsView"));
    const double W = kqtheme::screenWidth(), h = double(rows()) * 44 + 54;
    build(QRectF(7, 0, W - 14, h), QSizeF(W, h));
}

platform::TableViewCell* HealthDataMultiSelectTwoColumnsView::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // The cast relies on this table holding only two-column cells under that identifier; a null
    // result stays null and leads to a new cell.
    auto* cell = static_cast<MultiSelectTwoColumnTableViewCell*>(table.dequeueReusableCell(QStringLiteral("firstVistCellIdentifier")));
    if (!cell) cell = new MultiSelectTwoColumnTableViewCell;
    QPointer<HealthDataMultiSelectTwoColumnsView> self(this);
    cell->delegate = [self](MultiSelectTwoColumnTableViewCell* c, qint64 tag) { if (self) self->selectWithCell(c, tag); };
    // Row r shows options 2r and 2r + 1. With five options the third row has index 4 on the left
    // and nothing on the right.
    const int left = ip.row * 2;
    cell->show(modelArray_.value(left), left + 1 < modelArray_.size() ? modelArray_.value(left + 1) : OptionRef(), left);
    return cell;
}

// The tag is already the option index, so the cell itself is not needed.
void HealthDataMultiSelectTwoColumnsView::selectWithCell(MultiSelectTwoColumnTableViewCell*, qint64 tag) { toggle(int(tag)); }

HealthDataMultiSelectFreeColumnsView::HealthDataMultiSelectFreeColumnsView(const std::optional<QString>& title,
                                                                           const QList<OptionRef>& models, QWidget* parent)
    : HealthDataMultiSelectView(title, models, parent) {
    setObjectName(QStringLiteral("multiSelectFreeColumnsView"));
    loadDatas();
}

// Places the options as chips, left to right with line breaks, inside one cell, then builds the
// sheet around it. The cell and linesHeight_ must be finished before build(), because the table
// takes its only row and that row's height from them.
void HealthDataMultiSelectFreeColumnsView::loadDatas() {
    const double W = kqtheme::screenWidth();
    if (!cell_) {
        cell_ = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("cellIdentifier"), this);
        // As a child of the sheet it would otherwise appear together with the sheet, outside the
        // table.
        cell_->hide();
        cell_->setBackgroundColor(platform::Color::clear());
        cell_->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // The old buttons are children of the cell's content view and would stay there if only the
    // list were cleared.
    qDeleteAll(chips_);
    chips_.clear();
    double x = 10, y = 5, prevW = 0, h = 0;
    linesHeight_ = 0;
    QPointer<HealthDataMultiSelectFreeColumnsView> self(this);
    for (int i = 0; i < modelArray_.size(); ++i) {
        auto* chip = new platform::Button(cell_->contentView());
        chip->setObjectName(QStringLiteral("chip%1").arg(i));
        chip->setTitle(modelArray_[i]->name);
        chip->setTitleColor(unticked());
        chip->setTitleColor(Qt::white, platform::ControlState::Selected);
        chip->sizeToFit();
        // The fitted size grows by 20 across and 5 down; half of that height is the corner radius,
        // which makes the ends round.
        const double w = chip->width() + 20;
        h = chip->height() + 5;
        if (i == 0) {
            linesHeight_ = h;
        } else {
            // Each chip starts 20 after the previous one and wraps if it would pass W - 24. At W
            // 375 with height 30 and widths 100, 120 and 90, the chips start at 10 and 130; the
            // third would start at 270 and end at 360, past 351, so it goes to x 10, y 40, and
            // linesHeight_ becomes 65. The first chip never wraps, however wide. The sums assume
            // chips of equal height.
            x = x + prevW + 20;
            if (x + w > W - 24) {
                x = 10;
                y = y + h + 5;
                linesHeight_ += h + 5;
            }
        }
        prevW = w;
        chip->setFrame(QRectF(x, y, w, h));
        chip->setCornerRadius(h / 2);
        chip->setBorderWidth(1);
        chip->setBorderColor(kqtheme::rgb(204, 204, 204));
        chip->setBackgroundImage(UIImage::imageWithColor(Qt::white, QSizeF(w, h)));
        chip->setBackgroundImage(UIImage::imageWithColor(kqtheme::appGreen(), QSizeF(w, h)), platform::ControlState::Selected);
        chip->setSelected(modelArray_[i]->select);
        // Flips the option directly instead of calling toggle(), since the chip can update itself
        // and no table reload is needed. The captured index stays right as long as modelArray_
        // keeps its order.
        chip->addTarget(platform::ControlEvent::TouchUpInside, [self, i](platform::Button* b) {
            if (!self) return;
            self->modelArray_[i]->select = !self->modelArray_[i]->select;
            b->setSelected(self->modelArray_[i]->select);
        });
        chips_.append(chip);
    }
    // The extra 5 is the margin above the first line. With no options the cell is just 5 high and
    // the sheet 59.
    setFrame(cell_, QRectF(0, 0, W - 14, linesHeight_ + 5));
    const double sheetH = linesHeight_ + 5 + 54;
    // Here the sheet itself is 14 narrower than the screen and the table starts at 0, while the
    // other multiple-choice sheets are full width with the table inset by 7.
    build(QRectF(0, 0, W - 14, sheetH), QSizeF(W - 14, sheetH));
}
