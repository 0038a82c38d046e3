/*
 * Shows the acute attacks of one day and, on a second page, the attack history. The day page is
 * filled from the cache when it stands for today and then from the server; each new list is turned
 * into ready-made rows by setupCells(). The history page keeps plain records and draws them with
 * reusable cells. This controller is data source and delegate of both tables, so each callback
 * first checks which table is asking. Adding or editing a record opens an entry screen whose
 * completion block loads the data again.
 */
#include "symptoms/AcuteAttackRecordViewController.h"

#include "core/model/SymptomReplyRecords.h"
#include "core/session/KQUtilsUser.h"
#include "ui/lists/HealthMedicineCell.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/ScrollView.h"
#include "symptoms/AcuteAttackRecordTableViewCell.h"
#include "symptoms/AddAcuteAttackViewController.h"
#include "symptoms/SymptomCache.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

namespace {
// Marks the rows built by setupCells(), so that it can find them in the table's reuse pool and
// delete them.
const QString kAttackPrepared = QStringLiteral("AcuteAttackPreparedRow");
}

AcuteAttackRecordViewController::AcuteAttackRecordViewController(QObject* parent) : platform::ViewController(parent) {
    // With the bar hidden, the back button to use is the one loadSegmentControl() adds to the
    // segment view.
    setPrefersNavigationBarHidden(true);
}

void AcuteAttackRecordViewController::queryDataWithRecordId(const QString& formId, const QString& dailyId,
                                                            symptoms::service::RecordBlock<std::optional<QList<HealthAcuteAttackModel>>> success, symptoms::service::FailBlock failure) {
    symptoms::service::queryAcuteAttackList(formId, dailyId, std::move(success), std::move(failure));
}

// The order matters: the tables must exist before the cache or a reply fills them. Cached attacks
// come before the query, so they can be seen while the request is under way.
void AcuteAttackRecordViewController::viewDidLoad() {
    setTitle(QStringLiteral("急性发作记录"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<AcuteAttackRecordViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->goBack(); }, this, this));
    m_strip = new QWidget(view());
    platform::View::setBackgroundColor(m_strip, kqtheme::appGreen());
    loadSegmentControl();
    loadCachedData();
    queryData();
    refreshHistoryHeader();
}

void AcuteAttackRecordViewController::loadSegmentControl() {
    // Leaves out the 20 pixels of the strip at the top. On a screen of 375 by 667, H is 647 and
    // the pages, 44 lower for the segment bar, are 603 high.
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight() - 20;
    // A plan-day id changes the first tab's title from today's records to that day's records, so
    // the id has to be set before the view loads.
    m_segment = new SegmentView({m_dailyId.isEmpty() ? QStringLiteral("今日记录") : QStringLiteral("当日记录"), QStringLiteral("历史")},
                                QRectF(0, 20, W, H), view());
    m_segment->setObjectName(QStringLiteral("attackSegment"));
    QPointer<AcuteAttackRecordViewController> self(this);
    m_segment->addBackButtonWithCompletionBlock([self](platform::Button*) { if (self) self->goBack(); });
    QWidget* pages = m_segment->scrollView()->contentView();
    const double T = H - 44;

    m_dayPage = new QWidget(pages);
    platform::View::setFrame(m_dayPage, QRectF(0, 0, W, T));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, m_dayPage);
    m_table->setObjectName(QStringLiteral("attackDayTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    const double bh = HealthBottomButtonView::viewHeight();
    // The table stops where the add bar begins, so the last row is not hidden behind it.
    m_table->setFrame(QRectF(0, 0, W, T - bh));
    m_bottom = new HealthBottomButtonView(QStringLiteral("添加"), [self] { if (self) self->doneAction(); }, m_dayPage);
    m_bottom->setObjectName(QStringLiteral("addAttackBar"));
    platform::View::setFrame(m_bottom, QRectF(0, T - bh, W, bh));

    m_historyTable = new platform::TableView(platform::TableViewStyle::Plain, pages);
    m_historyTable->setObjectName(QStringLiteral("attackHistoryTable"));
    m_historyTable->setBackgroundColor(platform::Color::clear());
    m_historyTable->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_historyTable);
    m_historyTable->setDataSource(this);
    m_historyTable->setDelegate(this);
    // Starts one screen width to the right, which makes it the second page of the scroll view.
    m_historyTable->setFrame(QRectF(W, 0, W, T));
    m_historyHeader = new platform::RefreshHeader(m_historyTable, [self] { if (self) self->refreshHistoryHeader(); });
    m_segment->show();
}

// Resizes the strip and the segment view only; the frames of the pages inside are the ones set in
// loadSegmentControl().
void AcuteAttackRecordViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_strip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

// The count and the block are taken before the pop, because popping may delete this controller.
// The block runs in either case, while the signal is sent only if the controller is still alive.
// Both report the number of records in the day's list.
void AcuteAttackRecordViewController::goBack() {
    const qint64 count = m_list.size();
    auto block = m_countBlock;
    QPointer<AcuteAttackRecordViewController> self(this);
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (block) block(count);
    if (self) emit self->kqCompletionInteger(count);
}

void AcuteAttackRecordViewController::loginSuccess() {
    // A property that was never set reads as false, so a login before the screen has been shown
    // starts no query.
    if (property("kqz_viewShown").toBool()) queryData();
}

void AcuteAttackRecordViewController::loadCachedData() {
    // Only today's attacks are cached; a past plan day is never read from (nor written to) today's copy.
    if (!m_dailyId.isEmpty()) return;
    m_list = symptomcache::attacks(KQUtils::currentUserId(), symptomcache::today());
    // An empty cache says nothing about the server, so the empty view is left to the reply.
    if (!m_list.isEmpty()) setupCells();
}

void AcuteAttackRecordViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    // Numbers the queries so that an overtaken reply is dropped: if query 2 starts before the
    // reply to query 1 arrives, that reply carries 1, no longer matches and cannot replace newer
    // data.
    const quint64 generation = ++m_generation;
    // Taken when the query starts, so that the reply is cached under the user who asked even if
    // the account changes meanwhile.
    const QString userId = KQUtils::currentUserId();
    const bool today = m_dailyId.isEmpty();
    QPointer<AcuteAttackRecordViewController> self(this);
    queryDataWithRecordId(m_formId, m_dailyId,
        [self, generation, userId, today](const std::optional<QList<HealthAcuteAttackModel>>& attacks) {
            if (!self) return;
            // Comes before the checks below, so that a reply without a list also takes the
            // indicator down.
            navigationItem::hideIndicatorView(self->navigationItem());
            // A reply without a list is not an empty list: the rows on screen stay and the cache
            // is not overwritten.
            if (generation != self->m_generation || !attacks) return;
            self->m_list = *attacks;
            if (today) symptomcache::replaceAttacks(userId, self->m_list, symptomcache::today());
            self->setupCells();
        },
        [self](const QJsonValue&) {
            if (self) navigationItem::hideIndicatorView(self->navigationItem());
            // Outside the check on self, so the error is shown even when the screen has already
            // been left.
            KQUtils::showHudError(QStringLiteral("加载急性发作失败"));
        });
}

// Serves the first load, the pull to refresh and the reload after an attack is added. While the
// screen lives, success and failure both end the refreshing, or the header would keep spinning.
void AcuteAttackRecordViewController::refreshHistoryHeader() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<AcuteAttackRecordViewController> self(this);
    symptoms::service::queryAcuteAttackHistory(m_formId,
        [self](const QList<QList<HealthAcuteAttackModel>>& history) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Must be stored before the reload, since the table's callbacks read m_history for
            // their sections and rows.
            self->m_history = history;
            self->m_historyTable->reloadData();
            UITableView::showEmptyView(self->m_historyTable, self->m_history.isEmpty());
            self->m_historyHeader->endRefreshing();
        },
        [self](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("加载急性发作失败"));
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->m_historyHeader->endRefreshing();
        });
}

// Rebuilds the day page with one section per record. The old rows are first drained from the reuse
// pool and deleted: cellForRow() hands out prepared rows directly and never dequeues this
// identifier, so they would pile up there with each reload.
void AcuteAttackRecordViewController::setupCells() {
    while (platform::TableViewCell* old = m_table->dequeueReusableCell(kAttackPrepared)) old->deleteLater();
    const double W = kqtheme::screenWidth();
    m_sections.clear();
    QPointer<AcuteAttackRecordViewController> self(this);
    for (const HealthAcuteAttackModel& r : m_list) {
        // Guarded pointers, so a row that has been deleted elsewhere reads as null and not as a
        // dangling address.
        QList<QPointer<platform::TableViewCell>> cells;
        // Builds a row and appends it to the section, so the order of the calls below is the order
        // on screen. The cell is returned for the caller that adds to it, as the time row does
        // with its badge.
        auto row = [&](const QString& image, const QString& name, const QString& value) {
            auto* cell = new HealthMedicineCell(false, kAttackPrepared);
            if (!image.isEmpty()) cell->headImageView()->setImage(kqtheme::imageNamed(image));
            cell->nameLabel()->setText(name);
            cell->valueLabel()->setText(value);
            cell->actionButton()->setActionBlock(nullptr);
            cells << cell;
            return cell;
        };
        HealthMedicineCell* time = row(QStringLiteral("health_medicine_time"), r.date, QString());
        auto* badge = new platform::Label(time->contentView());
        badge->setObjectName(QStringLiteral("attackLevel"));
        badge->setText(r.level);
        badge->setFont(ThemeFont::ThemeFont14());
        badge->setTextColor(Qt::white);
        badge->setTextAlignment(Qt::AlignHCenter);
        badge->setBackgroundColor(QColor(231, 86, 36));
        KQUtils::applyCornerAndBorderToView(badge, Qt::transparent, 2.0f);
        // Centred vertically by halving what the row leaves over: a row 44 high would put the
        // 18-high badge at 13.
        badge->setFrame(QRectF(90, (HealthMedicineCell::kHeight - 18) / 2, 38, 18));
        row(QStringLiteral("health_incentive_pef"), QStringLiteral("峰值仪数据"), platform::cformat("%ldL/min", r.pef));
        if (!r.breathRateSymOption.isEmpty())
            row(QStringLiteral("health_acute_breath"), QStringLiteral("呼吸频率"), r.breathRateSymOption);
        // One of the two texts is enough to show both rows, the other with an empty value; with
        // neither, a single row gives the number of symptoms. Together with the optional breathing
        // row, a section has between five and seven rows, the edit row included.
        if (!r.activityLimitSymOption.isEmpty() || !r.emotionSymOption.isEmpty()) {
            row(QStringLiteral("health_acute_activity"), QStringLiteral("行动受限症状"), r.activityLimitSymOption);
            row(QStringLiteral("health_acute_emotion"), QStringLiteral("情绪化症状"), r.emotionSymOption);
        } else {
            row(QStringLiteral("health_incentive_symptom"), QStringLiteral("发作症状（多选）"), platform::cformat("%ld", r.symptomOptionSize));
        }
        row(QStringLiteral("health_incentive_measure"), QStringLiteral("处置方式（多选）"), r.disposeOption);

        // The edit row shares the identifier of the others, so the next rebuild clears it away
        // with them.
        auto* edit = new platform::TableViewCell(platform::TableViewCellStyle::Default, kAttackPrepared);
        edit->setBackgroundColor(Qt::white);
        edit->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        platform::View::setFrame(edit, QRectF(0, 0, W, HealthMedicineCell::kHeight));
        KQUtils::addBottomLineForView(edit->contentView());
        auto* button = new BlockButton(edit->contentView());
        button->setObjectName(QStringLiteral("editAttackButton"));
        button->setTitle(QStringLiteral("编辑"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(ThemeFont::ThemeFont14());
        button->setBackgroundColor(kqtheme::appGreen());
        KQUtils::applyCornerAndBorderToView(button, Qt::transparent);
        // Keeps 15 pixels to the right edge: at a width of 375 the button runs from 300 to 360.
        button->setFrame(QRectF(W - 15 - 60, (HealthMedicineCell::kHeight - 25) / 2, 60, 25));
        // The record is captured by value, because m_list can be replaced while this button still
        // exists.
        button->setActionBlock([self, r](platform::Button*) { if (self) self->editRecord(r); });
        cells << edit;
        m_sections << cells;
    }
    // Only now are all sections complete; the table asks for their counts and cells through the
    // callbacks below.
    m_table->reloadData();
    UITableView::showEmptyView(m_table, m_sections.isEmpty());
}

void AcuteAttackRecordViewController::editRecord(const HealthAcuteAttackModel& record) {
    auto* edit = new AddAcuteAttackViewController();
    edit->setTitle(QStringLiteral("编辑急性发作记录"));
    edit->setAsthmaPlanDailyDataId(m_dailyId);
    edit->setRecoveryPlanStreamFormId(m_formId);
    // The id ties the entry to an existing attack; doneAction() sets none, as it adds a new one.
    edit->setSeizureId(record.seizureId);
    QPointer<AcuteAttackRecordViewController> self(this);
    edit->setCompletionBlock([self] { if (self) self->queryData(); });
    // The entry has no parent, so without a navigation controller to take it, it has to be deleted
    // here.
    if (navigationController()) navigationController()->pushViewController(edit, true);
    else edit->deleteLater();
}

void AcuteAttackRecordViewController::doneAction() {
    auto* add = new AddAcuteAttackViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setAsthmaPlanDailyDataId(m_dailyId);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<AcuteAttackRecordViewController> self(this);
    // A new attack can change both pages, so the day's list and the history are both loaded again.
    add->setCompletionBlock([self] {
        if (!self) return;
        self->queryData();
        self->refreshHistoryHeader();
    });
    if (navigationController()) navigationController()->pushViewController(add, true);
    else add->deleteLater();
}

// Gives an empty list for a section out of range. A deleted row stays in the list as null, so
// positions still match the row numbers and callers must check each pointer.
QList<platform::TableViewCell*> AcuteAttackRecordViewController::sectionCells(int section) const {
    QList<platform::TableViewCell*> out;
    if (section < 0 || section >= m_sections.size()) return out;
    for (const auto& c : m_sections.at(section)) out << c.data();
    return out;
}

// The tables are told apart by address; whatever is not the history table is treated as the day
// table, here and in the callbacks below.
int AcuteAttackRecordViewController::numberOfSections(platform::TableView& t) {
    return &t == m_historyTable ? int(m_history.size()) : int(m_sections.size());
}

int AcuteAttackRecordViewController::numberOfRowsInSection(platform::TableView& t, int section) {
    if (&t == m_historyTable) return section >= 0 && section < m_history.size() ? int(m_history.at(section).size()) : 0;
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).size()) : 0;
}

// History cells are reused and filled for each request, while day rows are the ones setupCells()
// prepared. An index out of range gives null for either table.
platform::TableViewCell* AcuteAttackRecordViewController::cellForRow(platform::TableView& t, platform::IndexPath ip) {
    if (&t == m_historyTable) {
        if (ip.section < 0 || ip.section >= m_history.size() || ip.row < 0 || ip.row >= m_history.at(ip.section).size()) return nullptr;
        // The cast also yields null when the pool has no cell, so one check covers both cases and
        // a new cell is made.
        auto* cell = qobject_cast<AcuteAttackRecordTableViewCell*>(t.dequeueReusableCell(AcuteAttackRecordTableViewCell::kAcuteIdentifier));
        if (!cell) cell = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, AcuteAttackRecordTableViewCell::kAcuteIdentifier);
        cell->setIndexPath(ip);
        cell->setHealthAcuteAttackModel(m_history.at(ip.section).at(ip.row));
        return cell;
    }
    if (ip.section < 0 || ip.section >= m_sections.size() || ip.row < 0 || ip.row >= m_sections.at(ip.section).size()) return nullptr;
    return m_sections.at(ip.section).at(ip.row).data();
}

// A history row's height depends on how its text wraps, so a hidden cell is laid out with the
// record and its frame is read back. Day rows have one fixed height.
double AcuteAttackRecordViewController::heightForRow(platform::TableView& t, platform::IndexPath ip) {
    if (&t == m_historyTable) {
        if (ip.section < 0 || ip.section >= m_history.size() || ip.row < 0 || ip.row >= m_history.at(ip.section).size()) return 0;
        static QPointer<AcuteAttackRecordTableViewCell> measureAttack;
        // The measuring cell is a child of the table that first needed it and is deleted with that
        // table; the guarded pointer then turns null and the next call makes another.
        if (!measureAttack) measureAttack = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, QString(), &t);
        measureAttack->hide();
        measureAttack->setHealthAcuteAttackModel(m_history.at(ip.section).at(ip.row));
        return platform::View::frame(measureAttack).height();
    }
    return HealthMedicineCell::kHeight;
}

// Leaves a gap of 10 above each day section, so that records stand apart; the history has none.
double AcuteAttackRecordViewController::heightForHeader(platform::TableView& t, int) { return &t == m_historyTable ? 0 : 10; }

QWidget* AcuteAttackRecordViewController::viewForHeader(platform::TableView& t, int) {
    if (&t == m_historyTable) return nullptr;
    // An empty spacer, with the same height that heightForHeader() reports for the day table.
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 10));
    return v;
}
