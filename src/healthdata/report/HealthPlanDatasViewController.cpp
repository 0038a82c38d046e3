/*
 * Hosts a day page and a week page side by side in the scroll area of one segment and connects
 * them. Both child pages get the same plan model, record id and starting day while the view loads.
 * A tap in the week page comes back through its action block to showDay, which changes the day
 * page's date and scrolls to it. Later layouts move both pages to the real view size and keep the
 * week in place if it is selected.
 */
#include "healthdata/report/HealthPlanDatasViewController.h"

#include "core/util/KQDateHelper.h"
#include "core/route/ProfileRoutes.h"
#include "healthdata/report/WeekHealthDataViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

HealthPlanDatasViewController::HealthPlanDatasViewController(QObject* parent) : platform::ViewController(parent) {}

// Cutting to ten characters drops a time part: "2016-05-03 08:30:00" is read as 2016-05-03. An
// empty text gives an invalid date, which the caller tests.
QDateTime HealthPlanDatasViewController::startDate(const QString& selectDate) {
    if (selectDate.isEmpty()) return {};
    return KQDateHelper::dateWithString(selectDate.left(10), QStringLiteral("yyyy-MM-dd"));
}

void HealthPlanDatasViewController::viewDidLoad() {
    // The pager is laid out from the top of the page area, below the navigation bar.
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(RectEdgeNone);
    navigationItem()->setTitle(QStringLiteral("健康管理数据"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<HealthPlanDatasViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    if (fromType_ == 1) {
        navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] {
            if (!self) return;
            if (self->navigationController()) route::open(self.data(), BasicHealthDataRoute{});
        }, QStringLiteral("基本病史"), this));
    }
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    // This frame and the page frames below come from the screen size and serve until
    // viewDidLayoutSubviews sets them from the view itself.
    segment_ = new KQSegmentView({QStringLiteral("日"), QStringLiteral("周")}, QRectF(0, 0, W, H - 64), view());
    segment_->setObjectName(QStringLiteral("healthDataSegment"));
    segment_->setSelectedBlock([](qint64) {});
    segment_->show();
    const double w = W, h = H - 64;
    const QDateTime start = startDate(selectDate_);

    day_ = new DayHealthDataViewController;
    addChildViewController(day_);
    // The model, id and delegate are set before view() is called, so they are already in place
    // when the page's view is created.
    day_->setHealthPlanModel(healthPlanModel_);
    day_->setRecoveryPlanStreamFormId(formId_);
    day_->setDelegate(this);
    QWidget* dayView = day_->view();
    dayView->setParent(segment_->scrollView()->contentView());
    platform::View::setFrame(dayView, QRectF(0, 0, w, h - 44));
    // Without a valid start the day page keeps its own date, whereas the week page below is given
    // the start in either case.
    if (start.isValid()) day_->setSelectDate(start);
    dayView->show();

    week_ = new WeekHealthDataViewController;
    addChildViewController(week_);
    week_->setActionBlock([self](const QString& day) { if (self) self->showDay(day); });
    week_->setHealthPlanModel(healthPlanModel_);
    week_->setRecoveryPlanStreamFormId(formId_);
    QWidget* weekView = week_->view();
    weekView->setParent(segment_->scrollView()->contentView());
    // The week page lies exactly one page width to the right, so a content offset of w shows it
    // and an offset of 0 shows the day.
    platform::View::setFrame(weekView, QRectF(w, 0, w, h - 44));
    week_->setSelectDate(start);
    weekView->show();

    // Done last, when both pages have their places, so that the opening scroll lands on the week
    // page.
    if (fromType_ == 1) {
        segment_->scrollToIndex(1);
        segment_->scrollView()->setContentOffset(QPointF(w, 0), true);
    }
}

// A layout may come before viewDidLoad has made the segment; then there is nothing to place.
void HealthPlanDatasViewController::viewDidLayoutSubviews() {
    if (!segment_) return;
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(segment_, QRectF(0, 0, W, H));
    platform::View::setFrame(day_->view(), QRectF(0, 0, W, H - 44));
    platform::View::setFrame(week_->view(), QRectF(W, 0, W, H - 44));
    // The week page starts at x = W, so a new width moves it. If the width goes from 375 to 667
    // while the week is selected, the old offset would show parts of both pages; the offset is
    // therefore set again.
    if (segment_->selectedSegmentIndex() == 1) segment_->scrollView()->setContentOffset(QPointF(W, 0));
}

// The date is set before scrolling, so the day page has been told its new day by the time it comes
// into view.
void HealthPlanDatasViewController::showDay(const QString& day) {
    day_->setSelectDate(KQDateHelper::dateWithString(day, QStringLiteral("yyyy-MM-dd")));
    segment_->scrollView()->setContentOffset(QPointF(0, 0));
    segment_->scrollToIndex(0);
}
