#include "pef/PEFHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "pef/AddPEFViewController.h"
#include "pef/HistoryTableViewCell.h"
#include "pef/PEFCache.h"
#include "pef/PEFNavigation.h"
#include "pef/PEFPickerSheet.h"
#include "pef/PEFRules.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QTransform>

KESTOVA_REGISTER_SCREEN(PEFHistoryViewController)

PEFHistoryViewController::PEFHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void PEFHistoryViewController::queryDataWithRecordId(const QString& formId, const QString& date, pef::DataBlock success,
                                                     pef::FailBlock failure) {
    pef::queryHistory(formId, date, std::move(success), std::move(failure));
}

void PEFHistoryViewController::viewDidLoad() {
    pef::tagScreenView(this, view());
    navigationItem()->setTitle(QStringLiteral("PEF"));
    QPointer<PEFHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_days.clear();
    setUpInterface();
    loadCachedData();
}

void PEFHistoryViewController::setUpInterface() {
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
    platform::View::setBackgroundColor(mark, pef::green());
    platform::View::setFrame(mark, QRectF(0, 6, 4, 20));
    m_selectedDate = pefcache::today();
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
    QPointer<PEFHistoryViewController> self(this);
    m_selectDateButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->selectDate(); });

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("pefHistoryTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setBounces(true);
    m_table->setAlwaysBounceVertical(true);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 6));
    m_table->setTableHeaderView(header);
    m_footerView = new QWidget;
    platform::View::setFrame(m_footerView, QRectF(0, 0, W, 44));
    m_footerLabel = new platform::Label(m_footerView);
    m_footerLabel->setObjectName(QStringLiteral("loadMoreLabel"));
    m_footerLabel->setTextAlignment(Qt::AlignHCenter);
    m_footerLabel->setTextColor(QColor(153, 153, 153));
    m_footerLabel->setFont(ThemeFont::ThemeFont14());
    m_footerLabel->setFrame(QRectF(0, 0, W, 44));
    platform::View::setFrame(m_footerView, QRectF(0, 0, W, 0));
    m_footerView->hide();
    m_table->setTableFooterView(m_footerView);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();

    m_bottom = HealthBottomButtonView::withImageAndTitle(QStringLiteral("添加历史PEF值"), [self] { if (self) self->addButtonAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("addHistoryBar"));
    m_bottom->show();
}

void PEFHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    m_table->setFrame(QRectF(0, 38, W, H - 38 - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void PEFHistoryViewController::setFooter(FooterState s, bool hidden) {
    m_footer = s;
    m_footerHidden = hidden;
    switch (s) {
    case FooterState::Idle: m_footerLabel->setText(QStringLiteral("上拉加载更多")); break;
    case FooterState::Loading: m_footerLabel->setText(QStringLiteral("正在加载...")); break;
    case FooterState::NoMoreData: m_footerLabel->setText(QStringLiteral("没有更多数据了")); break;
    case FooterState::Hidden: m_footerLabel->setText(QString()); break;
    }
    // The footer stays the table's; hidden, it takes no height.
    platform::View::setFrame(m_footerView, QRectF(0, 0, kqtheme::screenWidth(), hidden ? 0 : 44));
    m_footerView->setVisible(!hidden);
    m_table->setTableFooterView(m_footerView);
}

void PEFHistoryViewController::showEmptyState(bool empty) {
    if (!empty) {
        if (m_emptyView) m_emptyView->hide();
        return;
    }
    if (!m_emptyView) {
        const double W = kqtheme::screenWidth();
        m_emptyView = new QWidget(m_table);
        m_emptyView->setObjectName(QStringLiteral("emptyState"));
        m_emptyView->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* image = new kqtheme::PictureView(m_emptyView);
        image->setPicture(kqtheme::imageNamed(QStringLiteral("tableViewEmpty")), true);
        platform::View::setFrame(image, QRectF((W - 185) / 2, 100, 185, 120));
        auto* text = new platform::Label(m_emptyView);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setText(QStringLiteral("暂无历史数据"));
        text->setFont(ThemeFont::ThemeFont16());
        text->setTextColor(QColor(178, 178, 178));
        text->setTextAlignment(Qt::AlignHCenter);
        text->setFrame(QRectF(0, 100 + 120 + 35, W, 22));
        platform::View::setFrame(m_emptyView, QRectF(0, 0, W, 300));
    }
    m_emptyView->show();
    m_emptyView->raise();
}

void PEFHistoryViewController::loadCachedData() {
    const auto cached = pefcache::history(KQUtils::currentUserId());
    if (!cached.isEmpty()) {
        m_days = cached;
        m_table->reloadData();
    }
    refreshHeader();
}

void PEFHistoryViewController::refreshHeader() { refreshWithHeader(true); }

void PEFHistoryViewController::refreshFooter() {
    if (m_footerHidden || m_footer == FooterState::Loading || m_footer == FooterState::NoMoreData) return;
    refreshWithHeader(false);
}

void PEFHistoryViewController::refreshWithHeader(bool reload) {
    const QString userId = KQUtils::currentUserId();
    if (userId.isEmpty()) {
        ++m_generation;
        m_headerRefreshing = false;
        if (m_footer == FooterState::Loading) setFooter(FooterState::Idle, m_footerHidden);
        m_days.clear();
        m_table->reloadData();
        return;
    }
    QString day;
    if (reload) {
        // A reload replaces the list: whatever is still loading for the old list is dropped.
        ++m_generation;
        m_headerRefreshing = true;
        if (m_footer == FooterState::Loading) setFooter(FooterState::Idle, m_footerHidden);
        day = m_selectedDate;
    } else {
        const QString oldest = m_days.isEmpty() ? QString() : m_days.last().date;
        day = oldest.isEmpty() ? QString() : pef::dayBefore(oldest);
        if (day.isEmpty()) day = m_selectedDate;   // no or malformed oldest day: start again from the chosen day
        setFooter(FooterState::Loading, m_footerHidden);
    }
    const quint64 generation = m_generation;
    QPointer<PEFHistoryViewController> self(this);
    queryDataWithRecordId(m_formId, day,
        [self, reload, generation, userId](const QJsonValue& data) {
            if (!self || generation != self->m_generation) return;
            const QJsonObject d = data.toObject();
            const QJsonValue records = d.value(QStringLiteral("pefRecordsVOs"));
            QList<PEFHistoryModel> days = model::fromJsonArray<PEFHistoryModel>(records);
            for (auto& x : days) x.currentUserId = userId;
            if (reload) {
                if (records.isArray()) pefcache::replaceHistory(userId, days);
                self->m_days.clear();
            }
            self->m_days += days;
            if (d.value(QStringLiteral("hasMore")).toBool()) {
                self->setFooter(FooterState::Idle, false);
            } else {
                self->setFooter(days.isEmpty() ? FooterState::Hidden : FooterState::NoMoreData, true);
            }
            self->m_table->reloadData();
            if (reload) self->m_headerRefreshing = false;
        },
        [self, reload, generation](const QJsonValue&) {
            KQUtils::showHudError(QStringLiteral("加载PEF历史失败"));
            if (!self || generation != self->m_generation) return;
            if (reload) self->m_headerRefreshing = false;
            else self->setFooter(FooterState::Idle, self->m_footerHidden);
        });
}

void PEFHistoryViewController::selectDate() {
    auto turn = [this](double angle) {
        auto* a = static_cast<kqtheme::PictureView*>(m_arrow);
        const QPixmap pm = kqtheme::imageNamed(QStringLiteral("downArrow"));
        a->setPicture(angle == 0 || pm.isNull() ? pm : pm.transformed(QTransform().rotate(180)), true);
    };
    turn(180);
    QPointer<PEFHistoryViewController> self(this);
    const QDate selected = QDate::fromString(m_selectedDate, QStringLiteral("yyyy-MM-dd"));
    PEFPickerSheet::showDatePicker(QString(), platform::DatePicker::Mode::Date,
        selected.isValid() ? QDateTime(selected, QTime(12, 0), platform::Clock::timeZone()) : platform::Clock::now(), {},
        platform::Clock::now(),
        [self, turn](const QDateTime& d) {
            if (!self) return;
            self->applySelectedDay(d.toTimeZone(platform::Clock::timeZone()).date());
            turn(0);
        },
        [self, turn] { if (self) turn(0); });
}

void PEFHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    refreshHeader();
}

void PEFHistoryViewController::addButtonAction() {
    auto* add = new AddPEFViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setFromPEFHistory(true);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<PEFHistoryViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    if (auto* nav = pef::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void PEFHistoryViewController::loginSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void PEFHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int PEFHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(m_days.isEmpty());
    return int(m_days.size());
}

int PEFHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return 0;
    return int(m_days.at(section).pefMeasureDataVOList.size());
}

double PEFHistoryViewController::heightForHeader(platform::TableView&, int) { return m_days.isEmpty() ? 0 : 40; }

QWidget* PEFHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return nullptr;
    const PEFHistoryModel& day = m_days.at(section);
    auto* header = new HistoryTableViewHeaderView;
    header->timeLabel()->setText(pef::monthDayTitle(day.date));
    header->detailLabel()->setText(pef::historyVariabilityText(day.pefDailyVariationRate));
    if (section == 0) header->setIsFirst(true);
    return header;
}

platform::TableViewCell* PEFHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    PEFHistoryModel& day = m_days[ip.section];
    HealthPEFModel& reading = day.pefMeasureDataVOList[ip.row];
    reading.dateAndTime = platform::cformat("%@ %@", day.date, reading.date);
    const bool last = ip.section == m_days.size() - 1 && ip.row == day.pefMeasureDataVOList.size() - 1;
    const QString id = last ? HistoryTableViewCell::kLastReuseIdentifier : HistoryTableViewCell::kReuseIdentifier;
    auto* cell = static_cast<HistoryTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, id);
    cell->setPefModel(reading);
    if (last) cell->setIsLast(true);
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<PEFHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}

void PEFHistoryViewController::scrollViewDidScroll(platform::ScrollView& sv) {
    if (m_footerHidden || m_footer != FooterState::Idle) return;
    const double bottom = sv.contentOffset().y() + sv.height();
    if (sv.contentSize().height() > 0 && bottom >= sv.contentSize().height() - 4 && sv.isDragging()) refreshFooter();
}

void PEFHistoryViewController::scrollViewDidEndDragging(platform::ScrollView& sv, bool) {
    if (sv.contentOffset().y() < -60 && !m_headerRefreshing) refreshHeader();
}
