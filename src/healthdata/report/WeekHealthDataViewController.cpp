#include "healthdata/report/WeekHealthDataViewController.h"

#include "core/util/KQDateHelper.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/services/Charts.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kWeekCharts = 2;   // the scores' line and the PEF bars
} // namespace

WeekHealthDataViewController::WeekHealthDataViewController(QObject* parent) : platform::ViewController(parent) {}

WeekHealthDataViewController::~WeekHealthDataViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void WeekHealthDataViewController::viewDidLoad() {
    QPointer<WeekHealthDataViewController> self(this);
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    notify::observe<DayReportSaved>(this, [self] { if (self) self->refreshHeader(); });

    helper_ = new KQRecoveryDataHelper(this);
    helper_->setHealthPlanModel(healthPlanModel_);
    helper_->setRecoveryPlanStreamFormId(formId_);
    helper_->setActionBlock([self](const QString& date) { if (self && self->actionBlock_) self->actionBlock_(date); });
    helper_->setRefreshDataBlock([self] { if (self) self->refreshHeader(); });
    helper_->setUpViews();
    platform::View::addSubview(view(), helper_->dateView());
    platform::View::addSubview(view(), helper_->backView());
    platform::View::addSubview(helper_->dateView(), helper_->previousButton());
    platform::View::addSubview(helper_->dateView(), helper_->nextButton());
    platform::View::addSubview(helper_->dateView(), helper_->dateLabel());
    platform::View::addSubview(view(), helper_->tableView());
    platform::TableView* table = helper_->tableView();
    refresh_ = new platform::RefreshHeader(table, [self] { if (self) self->refreshHeader(); });
    table->setDataSource(this);
    table->setDelegate(this);
    platform::View::addSubview(helper_->tableHeaderView(), helper_->circularProgressView());
    platform::View::addSubview(helper_->tableHeaderView(), helper_->scoreLabel());
    platform::View::addSubview(helper_->tableHeaderView(), helper_->promptLabel());
    helper_->reloadHealthDataHead();
    // The container sets the start day right after loading the view: the first load follows it.
    platform::dispatch::async_main([self] { if (self && self->refresh_) self->refresh_->beginRefreshing(); });
}

void WeekHealthDataViewController::viewDidLayoutSubviews() {
    if (!helper_) return;
    const QSizeF size = view()->size();
    helper_->tableView()->setFrame(QRectF(0, 36, size.width(), std::max(0.0, size.height() - 36)));
}

void WeekHealthDataViewController::setSelectDate(const QDateTime& d) {
    selectDate_ = d;
    if (helper_) helper_->setWeekStartDate(d);
}

void WeekHealthDataViewController::refreshHeader() {
    if (!helper_) return;
    QPointer<WeekHealthDataViewController> self(this);
    helper_->queryDataWithSuccessBlock(
        [self] {
            if (!self) return;
            KQRecoveryDataHelper* h = self->helper_;
            const QDateTime s = h->weekStartDate(), e = h->weekEndDate();
            h->dateLabel()->setText(s.isValid() && e.isValid()
                                        ? KQDateHelper::stringWithDate(s, QStringLiteral("MM/dd")) + QLatin1Char('-') +
                                              KQDateHelper::stringWithDate(e, QStringLiteral("MM/dd"))
                                        : QStringLiteral("-"));
            // The header first: the rows are then laid out under it, and only those it leaves in
            // view are built (a row pushed below the screen by the header is built when scrolled to).
            h->reloadHealthDataHead();
            h->tableView()->reloadData();
            self->refresh_->endRefreshing();
            // Each view just shown asks for its first paint with a posted request. Handed on now,
            // they join the paint that is due; left queued, they came after it and drew the rows
            // (the two charts above all) a second time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        },
        [self] { if (self) self->refresh_->endRefreshing(); });
    // The week's two charts are made while its data is on the way (after the frame now due), and
    // are then only given their data. Each week's rows are new (with new charts); views already
    // waiting, from a week that came without data, count.
    QTimer::singleShot(0, this, [self] {
        if (self && self->helper_) platform::ChartView::prepare(self->view(), kWeekCharts);
    });
}

int WeekHealthDataViewController::numberOfSections(platform::TableView&) { return helper_->isEmpty() ? 1 : 3; }

int WeekHealthDataViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (helper_->isEmpty()) return 1;
    return helper_->rowCount(section);
}

platform::TableViewCell* WeekHealthDataViewController::builderCell(platform::IndexPath ip) const {
    return helper_->cellAt(ip.section, ip.row);
}

platform::TableViewCell* WeekHealthDataViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (helper_->isEmpty()) {
        platform::TableViewCell* cell = table.dequeueReusableCell(HealthPlanNoDataTableViewCell::identifier());
        return cell ? cell : new HealthPlanNoDataTableViewCell;
    }
    return builderCell(ip);
}

double WeekHealthDataViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (helper_->isEmpty()) return 200;
    return helper_->rowHeight(ip.section, ip.row);
}

double WeekHealthDataViewController::heightForHeader(platform::TableView& table, int section) {
    if (helper_->isEmpty() || section == 0) return 0;
    return numberOfRowsInSection(table, section) > 0 ? 35 : 0;
}

QWidget* WeekHealthDataViewController::viewForHeader(platform::TableView& table, int section) {
    if (helper_->isEmpty()) return nullptr;
    if (section == 0) return new QWidget;
    if (numberOfRowsInSection(table, section) == 0) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    platform::View::setBackgroundColor(header, kqtheme::rgb(239, 239, 239));
    platform::View::setFrame(header, QRectF(0, 0, W, 35));
    auto* bar = new QWidget(header);
    platform::View::setBackgroundColor(bar, kqtheme::appGreen());
    platform::View::setFrame(bar, QRectF(0, 3, 5, 29));
    auto* label = new platform::Label(header);
    label->setFont(ThemeFont::ThemeFont14());
    label->setTextColor(kqtheme::darkText());
    label->setText(section == 1 ? QStringLiteral("症状统计") : QStringLiteral("医生反馈"));
    label->setFrame(QRectF(15, 0, 100, 35));
    return header;
}

void WeekHealthDataViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
    if (!helper_ || &scroll != helper_->tableView()) return;
    const double y = scroll.contentOffset().y();
    platform::View::setFrame(helper_->backView(), QRectF(0, 36, kqtheme::screenWidth(), y < 0 ? -y : 0));
}
