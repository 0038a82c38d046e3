/*
 * Shows one day's peak flow readings and keeps them current. The data lives in m_list: in today
 * mode the per-user cache fills it first, then refreshHeader fetches a new summary, and
 * reloadWithData passes it to the card and the table. A non-empty m_dailyId switches to plan-day
 * mode, which neither reads nor writes the cache. Pulling down, a finished edit or add and the
 * PefInitialized notification lead back to refreshHeader. The interface must be built before the
 * first load, because the reply handlers use it.
 */
#include "pef/TodayPEFViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/util/PEFRules.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFCache.h"
#include "pef/TodayPEFView.h"
#include "platform/foundation/CFormat.h"
#include "pef/PefNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPainter>
#include <QPointer>

namespace {
const QString kNoData = QStringLiteral("noDataCellIdentifier");

// The dashed line under an ordinary reading row.
class DottedLine : public QWidget {
public:
    explicit DottedLine(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("dottedLine"));
        // The widget covers the whole row, so mouse events must pass through it to the cell
        // underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        const double W = kqtheme::screenWidth();
        QPainter p(this);
        QPen pen(QColor(216, 216, 216), 0.5);
        // QPen counts dash lengths in pen widths, so the point values are divided by the 0.5
        // width: 5 / 0.5 = 10 widths for the dash and 4 / 0.5 = 8 for the gap.
        pen.setDashPattern({5 / 0.5, 4 / 0.5});
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(QPointF(W * 144 / 375, height() - 0.5), QPointF(W - 15, height() - 0.5));
    }
};

// Cells are reused, so this can run many times on one content view. The object name marks a line
// that is already there and keeps a second one from being stacked on it.
void addDottedLineToView(QWidget* contentView) {
    if (contentView->findChild<QWidget*>(QStringLiteral("dottedLine"), Qt::FindDirectChildrenOnly)) return;
    auto* line = new DottedLine(contentView);
    platform::View::setFrame(line, QRectF(0, 0, kqtheme::screenWidth(), HistoryTableViewCell::kHeight));
    line->show();
}
} // namespace

TodayPEFViewController::TodayPEFViewController(QObject* parent) : platform::ViewController(parent) {}
TodayPEFViewController::~TodayPEFViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void TodayPEFViewController::queryDataWithRecordId(const QString&, const QString& dailyId, pef::service::RecordBlock<std::optional<DailyPEFList>> success,
                                                   pef::service::FailBlock failure) {
    pef::service::queryDailyList(dailyId, std::move(success), std::move(failure));
}

DailyPEFList TodayPEFViewController::placeholderSummary() {
    DailyPEFList p;
    p.lastData = 0;
    p.controlLevel = QStringLiteral("控制");
    p.normalRange = 500;
    return p;
}

void TodayPEFViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("PEF"));
    QPointer<TodayPEFViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // This has to come before loadCachedData: refreshHeader's reply handlers use m_header without
    // a null check, and reloadWithData returns at once while there is no card.
    setUpInterface();
    loadCachedData();
    notify::observe<PefInitialized>(this, [self] { if (self) self->refreshHeader(); });
}

void TodayPEFViewController::setUpInterface() {
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("todayPEFTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBounces(true);
    m_table->setAlwaysBounceVertical(true);
    m_table->show();
    setUpHeaderView();
    QPointer<TodayPEFViewController> self(this);
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });
    m_bottom = HealthBottomButtonView::withImageAndTitle(QStringLiteral("添加PEF值"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("addPEFBar"));
    m_bottom->show();
}

void TodayPEFViewController::setUpHeaderView() {
    m_card = new TodayPEFView();
    m_tableHeader = new QWidget;
    m_tableHeader->setObjectName(QStringLiteral("todayPEFHeader"));
    platform::View::setBackgroundColor(m_tableHeader, QColor(232, 236, 236));
    m_card->setParent(m_tableHeader);
    m_card->move(0, 0);
    m_card->show();
    placeHeader();
}

void TodayPEFViewController::placeHeader() {
    // Six points of background stay visible under the card. The header is handed to the table
    // again on each call, because the card's height may differ after new data.
    platform::View::setFrame(m_tableHeader, QRectF(0, 0, kqtheme::screenWidth(), m_card->cardHeight() + 6));
    m_table->setTableHeaderView(m_tableHeader);
}

void TodayPEFViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    m_table->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

// In today mode the cached summary is drawn before the request goes out, so the page has content
// while waiting. A plan day is not cached, so its m_list stays empty until a reply brings data.
void TodayPEFViewController::loadCachedData() {
    if (!isPlanDayMode()) {
        m_list = pefcache::dailyList(KQUtils::currentUserId());
        reloadWithData();
    }
    refreshHeader();
}

void TodayPEFViewController::refreshHeader() {
    m_refreshing = true;
    ++m_fetches;
    QPointer<TodayPEFViewController> self(this);
    // Mode and user are captured when the request starts. The reply may arrive after the current
    // user has changed, and the comparison below then keeps this answer out of the cache.
    const bool planDay = isPlanDayMode();
    const QString userId = KQUtils::currentUserId();
    queryDataWithRecordId(m_formId, m_dailyId,
        [self, planDay, userId](const std::optional<DailyPEFList>& fresh) {
            if (!self) return;
            self->m_refreshing = false;
            self->m_header->endRefreshing();
            if (!fresh) return;   // no data: nothing changes
            DailyPEFList list = *fresh;
            const QString today = pefcache::today();
            if (!planDay && userId == KQUtils::currentUserId()) pefcache::replaceDailyList(userId, list, today);
            // The list gets today's date before it is shown. Without it, reloadWithData could take
            // the fresh answer for an old cached one and wipe its readings.
            list.currentUserId = userId;
            list.saveDate = today;
            self->m_list = list;
            self->reloadWithData();
        },
        [self](const QJsonValue&) {
            if (!self) return;
            // A failed request keeps m_list. Redrawing still matters: with no list the card gets
            // the placeholder, and a page left open past midnight drops yesterday's readings.
            self->reloadWithData();
            self->m_refreshing = false;
            self->m_header->endRefreshing();
        });
}

void TodayPEFViewController::reloadWithData() {
    if (!m_card) return;
    if (m_list) {
        // Example: a summary saved yesterday keeps estimatePEF for the add screen, but its last
        // reading becomes 0 and its readings are cleared, so the table falls back to the empty
        // row. saveDate stays old, so a repeated reset gives the same result. Plan days are
        // exempt, because they need not be today.
        if (!isPlanDayMode() && m_list->saveDate != pefcache::today()) {
            // A cached summary of an earlier day keeps only the user's figures.
            m_list->lastData = 0;
            m_list->controlLevel = QStringLiteral("控制");
            m_list->pefDailyVariationRate = 0;
            m_list->tip.clear();
            m_list->value.clear();
        }
        m_card->setDailyPEFList(*m_list);
    } else {
        m_card->setDailyPEFList(placeholderSummary());
    }
    placeHeader();
    m_table->reloadData();
}

int TodayPEFViewController::numberOfRowsInSection(platform::TableView&, int) {
    // With no readings the single row holds the no-data picture. heightForRow and cellForRow
    // repeat this test, and the three must agree, or cellForRow could index an empty list.
    if (!m_list || m_list->value.isEmpty()) return 1;
    return int(m_list->value.size());
}

double TodayPEFViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return (!m_list || m_list->value.isEmpty()) ? 150 : HistoryTableViewCell::kHeight;
}

QWidget* TodayPEFViewController::viewForHeader(platform::TableView&, int) {
    const double W = kqtheme::screenWidth();
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, W, 30));
    platform::View::setBackgroundColor(v, Qt::white);
    auto* bar = new QWidget(v);
    platform::View::setBackgroundColor(bar, pef::green());
    platform::View::setFrame(bar, QRectF(0, 5, 5, 20));
    auto* title = new platform::Label(v);
    title->setObjectName(QStringLiteral("todayListTitle"));
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(kqtheme::darkText());
    title->setText(isPlanDayMode() ? QStringLiteral("当日PEF值") : QStringLiteral("今日PEF值"));
    title->setFrame(QRectF(15, 5, 100, 20));
    for (double y : {0.0, 29.5}) {
        auto* line = new QWidget(v);
        platform::View::setBackgroundColor(line, kqtheme::lineGrey());
        platform::View::setFrame(line, QRectF(0, y, W, 0.5));
    }
    return v;
}

platform::TableViewCell* TodayPEFViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const double W = kqtheme::screenWidth();
    if (!m_list || m_list->value.isEmpty()) {
        platform::TableViewCell* cell = table.dequeueReusableCell(kNoData);
        if (cell) return cell;
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, kNoData);
        cell->setBackgroundColor(platform::Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        platform::View::setFrame(cell, QRectF(0, 0, W, 150));
        const QPixmap img = kqtheme::imageNamed(QStringLiteral("tableViewEmpty"));
        auto* image = new kqtheme::PictureView(cell->contentView());
        image->setPicture(img);
        image->setObjectName(QStringLiteral("noDataImage"));
        // The picture at its own size, unless that would push the text out of the 150-point row:
        // then it is scaled down (keeping its proportions) to the height left above the text.
        QSizeF size = img.isNull() ? QSizeF(0, 0) : QSizeF(img.deviceIndependentSize());
        const double room = 150 - 30 - 20 - 20;
        // room is 80. A 200 x 160 picture shrinks to 100 x 80, and the label then starts at 30 +
        // 80 + 20 = 130 and ends at 150, the row's edge. Without a picture the size is 0 x 0 and
        // the label moves up to 50.
        if (size.height() > room) size = size.scaled(QSizeF(W, room), Qt::KeepAspectRatio);
        platform::View::setFrame(image, QRectF((W - size.width()) / 2, 30, size.width(), size.height()));
        auto* label = new platform::Label(cell->contentView());
        label->setObjectName(QStringLiteral("noDataLabel"));
        label->setText(QStringLiteral("暂无数据"));
        label->setFont(ThemeFont::ThemeFont14());
        label->setTextColor(QColor(153, 153, 153));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setFrame(QRectF((W - 80) / 2, 30 + size.height() + 20, 80, 20));
        return cell;
    }
    const int n = int(m_list->value.size());
    // The last row has its own reuse identifier, so a cell marked as last and a cell carrying a
    // dotted line do not swap roles. Nothing here would undo either setting.
    const bool last = ip.row == n - 1;
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = static_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    if (last) cell->setIsLast(true);
    else addDottedLineToView(cell->contentView());
    const HealthPEFModel& reading = m_list->value.at(ip.row);
    cell->setBackgroundColor(Qt::white);
    cell->setPefModel(reading);
    // A reading of 400 with level 控制 becomes "400L/min  控制"; without a level the two spaces are
    // dropped as well.
    cell->detailLabel()->setText(reading.level.isEmpty()
                                     ? platform::cformat("%ldL/min", reading.estimatePEF)
                                     : platform::cformat("%ldL/min  %@", reading.estimatePEF, reading.level));
    cell->setHistoryType(2);
    cell->setRecoveryPlanStreamFormId(m_formId);
    cell->setAsthmaPlanDailyDataId(m_dailyId);
    cell->setSelectDate(m_selectDate);
    QPointer<TodayPEFViewController> self(this);
    // After an edit the whole day is fetched again instead of patching the row, so the card's
    // figures follow too.
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}

void TodayPEFViewController::doneAction() {
    auto* add = new AddPEFViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setAsthmaPlanDailyDataId(m_dailyId);
    add->setSelectDate(m_selectDate);
    add->setEstimatePEF(m_list ? m_list->estimatePEF : 0);
    add->setHidesBottomBarWhenPushed(true);
    add->setTitle(QStringLiteral("添加峰流速仪记录"));
    QPointer<TodayPEFViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    // The new screen has no parent. If there is no navigation controller to push it onto, it would
    // stay in memory, so it is deleted.
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}
