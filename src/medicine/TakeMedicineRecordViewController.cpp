/*
 * Lists the doses of one day in up to three sections (missed, still to take, taken) and lets the
 * user mark, unmark, move or add a dose. Groups from the cache or the server land in m_groups,
 * setUpListArray sorts them into three lists, and the table methods read those lists through
 * shownSections and indexArray, which must stay parallel. Dose actions do not edit the lists: they
 * send a request, tell the home screen to refresh and query the day again. An empty m_dailyId
 * means today, and only today's data is cached.
 */
#include "medicine/TakeMedicineRecordViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/util/KQViewOwners.h"
#include "medicine/AddMedicineViewController.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineUi.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "core/model/RecordNotifications.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/lists/FormScaffold.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>

namespace {
// These texts are both the section headers and the keys by which cellForRow and editMedicineTime
// tell the sections apart, so they must stay different from one another.
const QString kNotTaken = QStringLiteral("未服用");
const QString kToTake = QStringLiteral("待服用");
const QString kTaken = QStringLiteral("已服用");

// Sizes are points (device-independent pixels), like every other font of the app.
QFont lantinghei(double size) { return ThemeFont::fontWithSize(size); }

// Posted after each successful change, before the callbacks test whether this screen still exists,
// so the home screen is told even if the user has left.
void refreshHome() {
    notify::post(HomeNeedsRefresh{});

}
} // namespace

// ---- row ----

TodayMedicineCell::TodayMedicineCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    // Scale against a width of 375, for which the offsets below are written. At 320 it is about
    // 0.853.
    const double k = W / 375.0;
    platform::View::setFrame(this, QRectF(0, 0, W, 50));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    QWidget* c = contentView();
    // The card leaves room on its right for the take button. At a width of 375 it spans x 15 to
    // 275 and the button 290 to 360.
    const QRectF card(W * 15 / 375, 5, W - W * 115 / 375, 40);
    auto* card5 = new platform::RoundedView(c);
    card5->setBackgroundColor(Qt::white);
    card5->setCornerRadius(5);
    m_card = card5;
    platform::View::setFrame(m_card, card);
    // The font shrinks on narrow screens and is capped on wide ones: a width of 320 gives about
    // 13.7, and anything from 375 up gives 16.
    const QFont font = lantinghei(std::min(16.0, 16 * k));
    auto label = [&](const QString& name) {
        auto* l = new platform::Label(c);
        l->setObjectName(name);
        l->setFont(font);
        l->setTextColor(kqtheme::darkText());
        return l;
    };
    m_time = label(QStringLiteral("timeLabel"));
    m_time->setFrame(QRectF(card.x() + 15 * k, card.y(), 60, 40));
    m_amount = label(QStringLiteral("amountLabel"));
    m_amount->setTextAlignment(Qt::AlignRight);
    m_amount->setFrame(QRectF(card.right() - 15 * k - 40, card.y(), 40, 40));
    m_name = label(QStringLiteral("nameLabel"));
    // The width left between time and amount, held at zero or more so that a very narrow card
    // cannot give a negative one. At 375 it is 260 - 65 - 55 = 140. This is a starting layout;
    // setAmountString computes it again for the real text.
    m_name->setFrame(QRectF(card.x() + 65 * k, card.y(), std::max(0.0, card.width() - 65 * k - 55 * k), 40));
    m_edit = new BlockButton(c);
    m_edit->setObjectName(QStringLiteral("editTimeButton"));
    // Covers the whole card and is created after the labels, so it lies above them and a tap
    // anywhere on the card opens the time picker.
    m_edit->setFrame(card);
    m_take = new BlockButton(c);
    m_take->setObjectName(QStringLiteral("takeMedicineButton"));
    m_take->setTitle(QStringLiteral("服用"));
    m_take->setTitleColor(Qt::white);
    m_take->setTitleFont(lantinghei(std::min(15.0, 15 * k)));
    m_take->setBackgroundColor(medicineui::green());
    m_take->setCornerRadius(4);
    m_take->setFrame(QRectF(W - 15 * k - 70 * k, 5, 70 * k, 40));
    // Qt does not show a child that is added to an already visible parent, so each direct child of
    // the content view is shown explicitly.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

// Fits the amount to its text and gives the rest of the card to the name, so it must run again
// whenever the amount changes, as cellForRow does for reused cells.
void TodayMedicineCell::setAmountString(const QString& s) {
    m_amountString = s;
    m_amount->setText(s);
    const double W = kqtheme::screenWidth();
    const double k = W / 375.0;
    const QRectF card(W * 15 / 375, 5, W - W * 115 / 375, 40);
    // The extra point keeps rounding from cutting off the last character. For a text 40 wide at a
    // screen width of 375, the label is 41 wide and starts at x 219, and the name gets 219 + 3 -
    // 80 = 142.
    const double w = QFontMetricsF(m_amount->font()).horizontalAdvance(s) + 1;
    m_amount->setFrame(QRectF(card.right() - 15 * k - w, card.y(), w, 40));
    const double nameX = card.x() + 65 * k;
    m_name->setFrame(QRectF(nameX, card.y(), std::max(0.0, m_amount->x() + 3 * k - nameX), 40));
}

// ---- screen ----

TakeMedicineRecordViewController::TakeMedicineRecordViewController(QObject* parent) : platform::ViewController(parent) {}

// Takes this object out of the notification centre, which must not keep an observer that no longer
// exists.
TakeMedicineRecordViewController::~TakeMedicineRecordViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Passes success straight through and adds an error message to failure. The caller's block runs
// first and may be empty.
void TakeMedicineRecordViewController::queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success,
                                                                    medicine::service::FailBlock failure) {
    medicine::service::queryDaily(dailyId, std::move(success), [failure](const QJsonValue& reply) {
        if (failure) failure(reply);
        KQUtils::showHudError(QStringLiteral("获取用药记录失败"));
    });
}

void TakeMedicineRecordViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    QPointer<TakeMedicineRecordViewController> self(this);
    notify::observe<AccessTokenRenewed>(this, [self] { if (self) self->modifyAccessTokenSuccess(); });
    // The day id decides the back button here and the title below, so it has to be set before the
    // view loads.
    KQBackBarButton::addBackButton(this, m_dailyId.isEmpty());
    const QString title = m_dailyId.isEmpty() ? QStringLiteral("今日用药") : QStringLiteral("当日用药");
    setTitle(title);
    navigationItem()->setTitle(title);

    m_table = formscaffold::addTable(view(), QStringLiteral("todayMedicineTable"), this, this);

    m_bottom = new QWidget(view());
    m_settingsButton = new platform::Button(m_bottom);
    m_settingsButton->setObjectName(QStringLiteral("planSettingsButton"));
    m_settingsButton->setTitle(QStringLiteral("用药设置"));
    m_settingsButton->setTitleColor(medicineui::green());
    m_settingsButton->setTitleFont(ThemeFont::ThemeFont18());
    m_settingsButton->setBackgroundColor(Qt::white);
    m_settingsButton->setBorderColor(medicineui::green());
    m_settingsButton->setBorderWidth(0.5);
    KQUtils::addHighlightViewToButton(m_settingsButton);
    m_settingsButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->openPlanSettings(); });
    m_emergencyButton = new platform::Button(m_bottom);
    m_emergencyButton->setObjectName(QStringLiteral("emergencyButton"));
    m_emergencyButton->setTitle(QStringLiteral("紧急用药"));
    m_emergencyButton->setTitleColor(Qt::white);
    m_emergencyButton->setTitleFont(ThemeFont::ThemeFont18());
    m_emergencyButton->setBackgroundColor(medicineui::green());
    KQUtils::addHighlightViewToButton(m_emergencyButton);
    m_emergencyButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->doneAction(); });
    m_settingsButton->show();
    m_emergencyButton->show();
    m_bottom->show();

    // Groups that are already present are shown without using the cache or the server.
    if (!m_groups.isEmpty()) {
        setUpListArray();
        return;
    }
    // The cache is looked up by user and current date, so it cannot serve a screen opened for a
    // particular day id.
    if (m_dailyId.isEmpty()) loadCachedData();
    queryData();
}

void TakeMedicineRecordViewController::viewDidLayoutSubviews() {
    formscaffold::layout(view(), m_table, m_bottom);
    const double W = view()->width(), bh = HealthBottomButtonView::viewHeight();
    // The two buttons split the bar in halves, so both frames have to follow each change of the
    // view's width.
    m_settingsButton->setFrame(QRectF(0, 0, W / 2, bh));
    m_emergencyButton->setFrame(QRectF(W / 2, 0, W / 2, bh));
}

void TakeMedicineRecordViewController::loginSuccess() {
    // A property that was never set reads as false, so a login before the view has been shown does
    // not start a query.
    if (property("kqz_viewShown").toBool()) queryData();
}

// An empty result leaves the table untouched, so the empty view does not flash up while the query
// is still running.
void TakeMedicineRecordViewController::loadCachedData() {
    m_groups = medicinecache::daily(KQUtils::currentUserId(), medicinecache::today());
    if (!m_groups.isEmpty()) setUpListArray();
}

void TakeMedicineRecordViewController::queryData() {
    // The loading indicator goes on the item of the controller on top of the stack, which need not
    // be this one; without such a controller this screen's own item is used. The item is kept in a
    // guarded pointer so that the reply clears the same one, even after another screen has come to
    // the top.
    platform::NavigationController* nav = KQUtils::navigationControllerForView(view());
    QPointer<platform::NavigationItem> item = nav && nav->topViewController() ? nav->topViewController()->navigationItem()
                                                                              : navigationItem();
    navigationItem::showIndicatorViewWithStatus(item, QStringLiteral("加载中..."));
    // Numbers the queries so that a slow reply cannot overwrite a newer one. Several actions on
    // this screen end in a new query, so two can overlap.
    const quint64 generation = ++m_generation;
    // User and kind of day are fixed when the request starts, so the reply is cached for the user
    // who asked and is left uncached for a particular day id.
    const QString userId = KQUtils::currentUserId();
    const bool today = m_dailyId.isEmpty();
    QPointer<TakeMedicineRecordViewController> self(this);
    queryDataWithPlanDailyDataId(m_dailyId,
        [self, item, generation, userId, today](const std::optional<QList<DailyTokenMedicineModel>>& groups) {
            if (item) navigationItem::hideIndicatorView(item);
            if (!self || !groups || generation != self->m_generation) return;
            self->m_groups = *groups;
            if (today) medicinecache::replaceDaily(userId, self->m_groups, medicinecache::today());
            self->setUpListArray();
        },
        [self, item](const QJsonValue&) {
            if (item) navigationItem::hideIndicatorView(item);
            if (!self) return;
            // A failed query keeps the rows it finds, such as cached ones, and shows the empty
            // view only if all three lists are empty.
            self->showEmpty(self->m_notTaken.isEmpty() && self->m_toTake.isEmpty() && self->m_taken.isEmpty());
        });
}

// Rebuilds the three lists from m_groups. They are cleared first because groups are appended, so
// several groups of one type end up in one section in server order.
void TakeMedicineRecordViewController::setUpListArray() {
    m_notTaken.clear();
    m_toTake.clear();
    m_taken.clear();
    for (const DailyTokenMedicineModel& g : m_groups) {
        if (g.medicineList.isEmpty()) continue;
        // A group's type picks the list: 0 is missed, 1 still to take, 2 taken. Other types are
        // left out. This is a different field from a dose's own type, which cellForRow reads.
        if (g.type == 0) m_notTaken += g.medicineList;
        else if (g.type == 1) m_toTake += g.medicineList;
        else if (g.type == 2) m_taken += g.medicineList;
    }
    showEmpty(m_notTaken.isEmpty() && m_toTake.isEmpty() && m_taken.isEmpty());
    if (m_table) m_table->reloadData();
}

// Also remembers the state while there is no table yet.
void TakeMedicineRecordViewController::showEmpty(bool empty) {
    m_emptyShown = empty;
    if (m_table) UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无用药记录"), QStringLiteral("tableViewEmpty"));
}

// Leaves out empty lists, so a section number has no fixed meaning. With nothing missed, section 0
// is the doses still to take and section 1 the taken ones. The pointers refer to the members
// themselves and are meant for immediate use.
QList<const QList<HealthMedicineModel>*> TakeMedicineRecordViewController::shownSections() const {
    QList<const QList<HealthMedicineModel>*> out;
    for (const auto* l : {&m_notTaken, &m_toTake, &m_taken})
        if (!l->isEmpty()) out << l;
    return out;
}

// Must test the same lists in the same order as shownSections, since callers use one index for
// both.
QStringList TakeMedicineRecordViewController::indexArray() const {
    QStringList titles;
    if (!m_notTaken.isEmpty()) titles << kNotTaken;
    if (!m_toTake.isEmpty()) titles << kToTake;
    if (!m_taken.isEmpty()) titles << kTaken;
    return titles;
}

int TakeMedicineRecordViewController::numberOfSections(platform::TableView&) { return int(shownSections().size()); }

int TakeMedicineRecordViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const auto s = shownSections();
    return section >= 0 && section < s.size() ? int(s.at(section)->size()) : 0;
}

QWidget* TakeMedicineRecordViewController::viewForHeader(platform::TableView&, int section) {
    const QStringList titles = indexArray();
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 40));
    platform::View::setBackgroundColor(header, kqtheme::pageGrey());
    auto* band = new QWidget(header);
    platform::View::setBackgroundColor(band, Qt::white);
    platform::View::setFrame(band, QRectF(0, 5, W, 30));
    KQUtils::addBottomAndTopLineForView(band);
    auto* mark = new QWidget(band);
    platform::View::setBackgroundColor(mark, medicineui::green());
    platform::View::setFrame(mark, QRectF(0, 5, 4, 20));
    auto* label = new platform::Label(band);
    label->setObjectName(QStringLiteral("sectionTitle"));
    label->setFont(ThemeFont::ThemeFont15());
    label->setFrame(QRectF(13, 0, W - 13, 30));
    // An index past the titles leaves the header without text instead of reading outside the list.
    if (section >= 0 && section < titles.size()) label->setText(titles.at(section));
    return header;
}

platform::TableViewCell* TakeMedicineRecordViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const QStringList titles = indexArray();
    const auto sections = shownSections();
    // All indexes are checked once here, which makes the at() calls below valid, titles included
    // because both lists have equal length.
    if (ip.section < 0 || ip.section >= sections.size() || ip.row < 0 || ip.row >= sections.at(ip.section)->size()) return nullptr;
    const QString title = titles.at(ip.section);
    // Each kind of section has its own reuse id, so a dequeued cell comes from the same kind of
    // row.
    const QString id = title == kNotTaken ? QStringLiteral("notTakeListCellId")
                       : title == kToTake ? QStringLiteral("haventTokenListCellId")
                                          : QStringLiteral("haveTokenListCellId");
    auto* cell = qobject_cast<TodayMedicineCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new TodayMedicineCell(id);
    const HealthMedicineModel& dose = sections.at(ip.section)->at(ip.row);
    cell->timeLabel()->setText(dose.medicineTokenTime);
    cell->nameLabel()->setText(dose.medicineName);
    cell->setAmountString(platform::cformat("%@%@", dose.medicineNumString, dose.medicineUnit));
    BlockButton* take = cell->takeMedicineButton();
    // A reused cell may still be disabled from a request made for its former dose, so both buttons
    // are enabled again. Texts, colours and action blocks are set anew on each pass for the same
    // reason.
    take->setEnabled(true);
    cell->editTimeButton()->setEnabled(true);
    QPointer<TakeMedicineRecordViewController> self(this);
    // The blocks are stored in a button inside this cell, so they refer to the cell through a
    // guarded pointer and look up its row at the time of the tap.
    QPointer<TodayMedicineCell> row(cell);
    if (title == kTaken) {
        // Within the taken section the dose's own type sets the label: 3 is an emergency dose in
        // red, 4 another extra dose in grey, and anything else a planned dose in grey.
        // haveTokenListAction uses the same values to choose between deleting and unmarking.
        if (dose.type == 3) {
            take->setTitle(QStringLiteral("紧急"));
            take->setBackgroundColor(QColor(255, 76, 76));
        } else {
            take->setTitle(dose.type == 4 ? QStringLiteral("其他") : kTaken);
            take->setBackgroundColor(QColor(204, 204, 204));
        }
        take->setActionBlock([self, row](platform::Button*) { if (self && row) self->haveTokenListAction(row); });
    } else {
        take->setTitle(QStringLiteral("服用"));
        take->setBackgroundColor(medicineui::green());
        if (title == kNotTaken) take->setActionBlock([self, row](platform::Button*) { if (self && row) self->notTakeListAction(row); });
        else take->setActionBlock([self, row](platform::Button*) { if (self && row) self->haventTokenListAction(row); });
    }
    cell->editTimeButton()->setActionBlock([self, row](platform::Button*) { if (self && row) self->editMedicineTime(row); });
    return cell;
}

// Finds the dose through the cell's current row. The section is not checked, so the caller must
// pass the list that belongs to the cell's section. The result points into that list and is good
// only until the list changes; it is null if the cell is not in the table or the row is past the
// end.
const HealthMedicineModel* TakeMedicineRecordViewController::doseOfCell(TodayMedicineCell* cell,
                                                                        const QList<HealthMedicineModel>& list) const {
    if (!cell || !m_table) return nullptr;
    const auto ip = m_table->indexPathForCell(cell);
    if (!ip || ip->row < 0 || ip->row >= list.size()) return nullptr;
    return &list.at(ip->row);
}

void TakeMedicineRecordViewController::markTaken(TodayMedicineCell* cell, const QList<HealthMedicineModel>& list) {
    // Disabled until the reply, so a second tap cannot send the same request again.
    cell->takeMedicineButton()->setEnabled(false);
    const HealthMedicineModel* dose = doseOfCell(cell, list);
    // The id is copied out at once, so nothing points into the list while the request runs.
    const QString planId = dose ? dose->planId : QString();
    platform::ProgressHUD::show(QStringLiteral("加载中"));
    QPointer<TakeMedicineRecordViewController> self(this);
    QPointer<TodayMedicineCell> row(cell);
    medicine::service::setDoseTaken(planId, m_formId, true,
        [self, row]() {
            refreshHome();
            KQUtils::showHudSuccess(QStringLiteral("已服用"));
            if (row) row->takeMedicineButton()->setEnabled(true);
            // The dose is not moved between lists here; the new query brings it back in its new
            // section.
            if (self) self->queryData();
        },
        [row](const QJsonValue&) {
            if (row) row->takeMedicineButton()->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("提交失败！请稍后重试"));
        });
}

void TakeMedicineRecordViewController::notTakeListAction(TodayMedicineCell* cell) { markTaken(cell, m_notTaken); }
void TakeMedicineRecordViewController::haventTokenListAction(TodayMedicineCell* cell) { markTaken(cell, m_toTake); }

void TakeMedicineRecordViewController::haveTokenListAction(TodayMedicineCell* cell) {
    cell->takeMedicineButton()->setEnabled(false);
    const HealthMedicineModel* found = doseOfCell(cell, m_taken);
    // A copy, because the user may leave the dialog open while a reply replaces m_taken.
    const HealthMedicineModel dose = found ? *found : HealthMedicineModel{};
    QPointer<TakeMedicineRecordViewController> self(this);
    QPointer<TodayMedicineCell> row(cell);
    // Shared by the dialog and both replies, so the button that was disabled above becomes usable
    // again on each of these paths.
    auto enable = [row] { if (row) row->takeMedicineButton()->setEnabled(true); };
    // Extra doses (types 3 and 4) are not part of the plan, so undoing one deletes its record. A
    // planned dose goes on to the code below, which keeps it and only sets it back to not taken.
    if (dose.type == 3 || dose.type == 4) {
        const QString title = dose.type == 3 ? QStringLiteral("您确定未服用该紧急用药吗？") : QStringLiteral("您确定未服用该用药吗？");
        medicineui::confirm(title, QStringLiteral("取消"), QStringLiteral("确定"), [self, enable, dose] {
            platform::ProgressHUD::show(QStringLiteral("删除中"));
            medicine::service::deleteExtraMedicine(dose.planId,
                [self, enable]() {
                    refreshHome();
                    KQUtils::showHudSuccess(QStringLiteral("删除成功"));
                    enable();
                    if (self) self->queryData();
                },
                [enable](const QJsonValue&) {
                    KQUtils::showHudError(QStringLiteral("删除失败！请稍后重试"));
                    enable();
                });
        }, enable);
        return;
    }
    // Copied now so that the request does not depend on this screen still existing when the user
    // confirms.
    const QString formId = m_formId;
    medicineui::confirm(QStringLiteral("您确定未服用该用药吗？"), QStringLiteral("取消"), QStringLiteral("确定"),
        [self, enable, dose, formId] {
            platform::ProgressHUD::show(QStringLiteral("修改中"));
            medicine::service::setDoseTaken(dose.planId, formId, false,
                [self, enable]() {
                    refreshHome();
                    KQUtils::showHudSuccess(QStringLiteral("取消服用"));
                    enable();
                    if (self) self->queryData();
                },
                [enable](const QJsonValue&) {
                    KQUtils::showHudError(QStringLiteral("修改失败！请稍后重试"));
                    enable();
                });
        }, enable);
}

// The cell may be in any section, so the title at its section index leads to the right list. The
// button stays disabled while the picker is open and until the request has been answered.
void TakeMedicineRecordViewController::editMedicineTime(TodayMedicineCell* cell) {
    cell->editTimeButton()->setEnabled(false);
    HealthMedicineModel dose;
    if (const auto ip = m_table->indexPathForCell(cell)) {
        const QStringList titles = indexArray();
        const QString title = ip->section >= 0 && ip->section < titles.size() ? titles.at(ip->section) : QString();
        const QList<HealthMedicineModel>* list = title == kNotTaken ? &m_notTaken
                                                 : title == kToTake ? &m_toTake
                                                 : title == kTaken  ? &m_taken : nullptr;
        if (list && ip->row >= 0 && ip->row < list->size()) dose = list->at(ip->row);
    }
    QPointer<TakeMedicineRecordViewController> self(this);
    QPointer<TodayMedicineCell> row(cell);
    const QTime t = QTime::fromString(dose.medicineTokenTime, QStringLiteral("HH:mm"));
    // The picker needs a full date, but only the time matters, so a fixed day carries it: "08:30"
    // opens the picker at 08:30. A text that is not in HH:mm form opens it at the current time.
    const QDateTime preset = t.isValid() ? QDateTime(QDate(2000, 1, 1), t, platform::Clock::timeZone()) : platform::Clock::now();
    ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("调整用药时间"), platform::DatePicker::Mode::Time, preset, {}, {},
        [self, row, dose](ActionSheetDatePicker*, const QDateTime& d) {
            // Converted to the app clock's zone before the time is taken, as the preset was built
            // in that zone; otherwise a value in another zone would give a shifted hour.
            if (self) self->moveDoseTime(row, dose, d.toTimeZone(platform::Clock::timeZone()).time());
        },
        [row](ActionSheetDatePicker*) { if (row) row->editTimeButton()->setEnabled(true); }, view());
}

// Sends the new time as HH:mm, so 9:05 becomes "09:05", along with the dose's type. The row stays
// at its old place until the new query returns.
void TakeMedicineRecordViewController::moveDoseTime(TodayMedicineCell* cell, const HealthMedicineModel& dose, const QTime& time) {
    platform::ProgressHUD::show(QStringLiteral("修改中"));
    QPointer<TakeMedicineRecordViewController> self(this);
    QPointer<TodayMedicineCell> row(cell);
    medicine::service::moveDoseTime(dose.planId, time.toString(QStringLiteral("HH:mm")), dose.type, QStringLiteral("修改今日用药时间"),
        [self, row]() {
            refreshHome();
            KQUtils::showHudSuccess(QStringLiteral("修改成功"));
            if (row) row->editTimeButton()->setEnabled(true);
            if (self) self->queryData();
        },
        [row](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("修改失败！请稍后重试"));
            if (row) row->editTimeButton()->setEnabled(true);
        });
}

// Looks up the navigation controller from the view, as queryData does, so this also works when the
// screen sits inside another one. If there is none, the new screen is released because nothing
// else owns it.
void TakeMedicineRecordViewController::openPlanSettings() {
    auto* list = new TakeMedicinePlanViewController();
    list->setRecoveryPlanStreamFormId(m_formId);
    list->setHidesBottomBarWhenPushed(true);
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(list, true);
    else list->deleteLater();
}

void TakeMedicineRecordViewController::doneAction() {
    auto* add = new AddMedicineViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    // Passes on the day id, so the added dose belongs to the day shown here; it is empty for
    // today.
    add->setAsthmaPlanDailyDataId(m_dailyId);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<TakeMedicineRecordViewController> self(this);
    // Loads the day again once the dose has been added, since the form returns no data to this
    // screen.
    add->setCompletionBlock([self] { if (self) self->queryData(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void TakeMedicineRecordViewController::scrollViewWillBeginDragging(platform::ScrollView&) { medicineui::endEditing(view()); }
