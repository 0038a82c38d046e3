#include "medicine/TakeMedicineHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "medicine/AddMedicineViewController.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineUi.h"
#include "pef/HistoryTableViewCell.h"
#include "core/util/KQViewHelpers.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QTransform>

KESTOVA_REGISTER_SCREEN(TakeMedicineHistoryViewController)

TakeMedicineHistoryViewController::TakeMedicineHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void TakeMedicineHistoryViewController::queryDataWithRecordId(const QString&, const QString& date,
                                                              medicine::DataBlock success, medicine::FailBlock failure) {
    medicine::queryHistory(date, std::move(success), std::move(failure));
}

QString TakeMedicineHistoryViewController::dayBefore(const QString& oldest) {
    const QDate d = QDate::fromString(oldest, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString TakeMedicineHistoryViewController::monthDayTitle(const QString& day) {
    if (day.size() < 10) return QString();
    return platform::cformat("%@月%@日", day.mid(5, 2), day.mid(8, 2));
}

void TakeMedicineHistoryViewController::viewDidLoad() {
    // The date bar and the list are laid out from the page's top. Pushed on its own, the page
    // therefore starts below the opaque navigation bar: under it the bar would cover the date bar,
    // and the list, given the bar's height as inset, would show its idle pull-down header.
    setExtendedLayoutIncludesOpaqueBars(false);
    setTitle(QStringLiteral("用药记录"));
    navigationItem()->setTitle(QStringLiteral("用药记录"));
    QPointer<TakeMedicineHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_days.clear();
    setUpInterface();
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });
    m_footer = new platform::RefreshFooter(m_table, [self] { if (self) self->refreshFooter(); });
    m_footer->setFooterHidden(true);
    loadCachedData();
}

void TakeMedicineHistoryViewController::setUpInterface() {
    const double W = kqtheme::screenWidth();
    m_dateBar = new QWidget(view());
    m_dateBar->setObjectName(QStringLiteral("dateBar"));
    platform::View::setBackgroundColor(m_dateBar, Qt::white);
    platform::View::setFrame(m_dateBar, QRectF(0, 6, W, 32));
    for (double y : {0.0, 31.5}) {
        auto* line = new QWidget(m_dateBar);
        platform::View::setBackgroundColor(line, kqtheme::lineGrey());
        platform::View::setFrame(line, QRectF(0, y, W, 0.5));
    }
    auto* mark = new QWidget(m_dateBar);
    platform::View::setBackgroundColor(mark, medicineui::green());
    platform::View::setFrame(mark, QRectF(0, 6, 4, 20));
    m_selectedDate = medicinecache::today();
    m_dateLabel = new platform::Label(m_dateBar);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setTextAlignment(Qt::AlignHCenter);
    m_dateLabel->setText(m_selectedDate);
    m_dateLabel->setFrame(QRectF(W / 2 - 10 - 50, 6, 100, 20));
    auto* arrow = new kqtheme::PictureView(m_dateBar);
    arrow->setPicture(kqtheme::imageNamed(QStringLiteral("downArrow")), true);
    platform::View::setFrame(arrow, QRectF(W / 2 - 10 + 50 + 5, 9, 14, 14));
    m_arrow = arrow;
    m_selectDateButton = new platform::Button(m_dateBar);
    m_selectDateButton->setObjectName(QStringLiteral("selectDateButton"));
    m_selectDateButton->setFrame(QRectF(0, 0, W, 32));
    QPointer<TakeMedicineHistoryViewController> self(this);
    m_selectDateButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->selectDate(); });

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("medicineHistoryTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setBounces(true);
    m_table->setAlwaysBounceVertical(true);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 6));
    m_table->setTableHeaderView(header);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();

    m_bottom = HealthBottomButtonView::withImageAndTitle(QStringLiteral("添加历史用药"), [self] { if (self) self->addButtonAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("addHistoryBar"));
    m_bottom->show();
}

void TakeMedicineHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    m_table->setFrame(QRectF(0, 38, W, H - 38 - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void TakeMedicineHistoryViewController::showEmptyState(bool empty) {
    // Only a change of state touches the table's footer.
    if (m_emptyShown == empty) return;
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无历史数据"), QStringLiteral("tableViewEmpty"));
}

void TakeMedicineHistoryViewController::endRefreshing(bool reload) {
    if (reload) {
        m_headerRefreshing = false;
        m_header->endRefreshing();
    } else {
        m_pageLoading = false;
        m_footer->endRefreshing();
    }
}

void TakeMedicineHistoryViewController::loadCachedData() {
    const auto cached = medicinecache::history(KQUtils::currentUserId());
    if (!cached.isEmpty()) {
        m_days = cached;
        m_table->reloadData();
    }
    startHeaderRefresh();
}

void TakeMedicineHistoryViewController::startHeaderRefresh() {
    // A header already refreshing would not start again, and the reload for a newly chosen day
    // would be lost: reload directly then (the reply of the older reload is dropped).
    if (m_header->isRefreshing()) refreshHeader();
    else m_header->beginRefreshing();   // calls refreshHeader
}

void TakeMedicineHistoryViewController::refreshHeader() { refreshWithHeader(true); }

void TakeMedicineHistoryViewController::refreshFooter() {
    if (m_footer->isFooterHidden() || m_pageLoading || m_footer->state() == platform::RefreshState::NoMoreData) return;
    refreshWithHeader(false);
}

void TakeMedicineHistoryViewController::refreshWithHeader(bool reload) {
    const QString userId = KQUtils::currentUserId();
    if (userId.isEmpty()) {
        ++m_generation;
        endRefreshing(reload);
        if (reload && m_pageLoading) endRefreshing(false);
        m_days.clear();
        m_table->reloadData();
        return;
    }
    QString day;
    if (reload) {
        // A reload replaces the list: whatever is still loading for the old list is dropped.
        ++m_generation;
        m_headerRefreshing = true;
        if (m_pageLoading) endRefreshing(false);
        day = m_selectedDate;
    } else {
        const QString oldest = m_days.isEmpty() ? QString() : m_days.last().medicineTokenTime;
        day = oldest.isEmpty() ? QString() : dayBefore(oldest);
        if (day.isEmpty()) day = m_selectedDate;   // no or malformed oldest day: start again from the chosen day
        m_pageLoading = true;
    }
    const quint64 generation = m_generation;
    QPointer<TakeMedicineHistoryViewController> self(this);
    queryDataWithRecordId(m_formId, day,
        [self, reload, generation, userId](const QJsonValue& data) {
            if (!self || generation != self->m_generation) return;
            const QJsonObject d = data.toObject();
            const QJsonValue records = d.value(QStringLiteral("dailyTokenPlanVOs"));
            QList<MedicineHistoryModel> days = model::fromJsonArray<MedicineHistoryModel>(records);
            for (auto& x : days) x.currentUserId = userId;
            if (reload) {
                if (records.isArray()) medicinecache::replaceHistory(userId, days);
                self->m_days.clear();
            }
            self->m_days += days;
            if (d.value(QStringLiteral("hasMore")).toBool()) {
                self->m_footer->setFooterHidden(false);
                self->m_footer->resetNoMoreData();
            } else {
                self->m_footer->setFooterHidden(true);
                if (!days.isEmpty()) self->m_footer->endRefreshingWithNoMoreData();
            }
            self->m_table->reloadData();
            self->endRefreshing(reload);   // a footer out of data stays so
        },
        [self, reload, generation](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("加载用药历史失败"));
            if (!self || generation != self->m_generation) return;
            self->endRefreshing(reload);
        });
}

void TakeMedicineHistoryViewController::selectDate() {
    auto turn = [this](double angle) {
        auto* a = static_cast<kqtheme::PictureView*>(m_arrow);
        const QPixmap pm = kqtheme::imageNamed(QStringLiteral("downArrow"));
        a->setPicture(angle == 0 || pm.isNull() ? pm : pm.transformed(QTransform().rotate(180)), true);
    };
    turn(180);
    QPointer<TakeMedicineHistoryViewController> self(this);
    const QDate selected = QDate::fromString(m_selectedDate, QStringLiteral("yyyy-MM-dd"));
    ActionSheetDatePicker::showPickerWithTitle(QString(), platform::DatePicker::Mode::Date,
        selected.isValid() ? QDateTime(selected, QTime(12, 0), platform::Clock::timeZone()) : platform::Clock::now(), {},
        platform::Clock::now(),
        [self, turn](ActionSheetDatePicker*, const QDateTime& d) {
            if (!self) return;
            self->applySelectedDay(d.toTimeZone(platform::Clock::timeZone()).date());
            turn(0);
        },
        [self, turn](ActionSheetDatePicker*) { if (self) turn(0); }, view());
}

void TakeMedicineHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    startHeaderRefresh();
}

void TakeMedicineHistoryViewController::addButtonAction() {
    auto* add = new AddMedicineViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setFromMedicineHistory(true);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<TakeMedicineHistoryViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void TakeMedicineHistoryViewController::loginSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void TakeMedicineHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int TakeMedicineHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(m_days.isEmpty());
    return int(m_days.size());
}

int TakeMedicineHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return 0;
    return int(m_days.at(section).medicineList.size());
}

double TakeMedicineHistoryViewController::heightForHeader(platform::TableView&, int) { return m_days.isEmpty() ? 0 : 40; }

QWidget* TakeMedicineHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return nullptr;
    const MedicineHistoryModel& day = m_days.at(section);
    auto* header = new HistoryTableViewHeaderView;
    header->timeLabel()->setText(monthDayTitle(day.medicineTokenTime));
    if (section == 0) header->setIsFirst(true);
    return header;
}

platform::TableViewCell* TakeMedicineHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_days.size()) return nullptr;
    MedicineHistoryModel& day = m_days[ip.section];
    if (ip.row < 0 || ip.row >= day.medicineList.size()) return nullptr;
    MedicineDetailModel& record = day.medicineList[ip.row];
    record.medicineTokenDateAndTime = platform::cformat("%@ %@", day.medicineTokenTime, record.medicineTokenTime);
    const bool last = ip.section == m_days.size() - 1 && ip.row == day.medicineList.size() - 1;
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = qobject_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    cell->setMedicineModel(record);
    if (last) cell->setIsLast(true);
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<TakeMedicineHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}
