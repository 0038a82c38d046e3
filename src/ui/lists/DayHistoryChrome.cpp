/*
 * Builds and drives the common parts of a day history screen: a date bar on top, a table below it
 * and an add button at the bottom. build creates the widgets and returns pointers to them, layout
 * gives the table and the bottom bar their frames, and addRefreshControls adds the header and
 * footer. That last call must come before beginReload, offersMore, pageApplied or endRefreshing,
 * which use both controls without a null check. A load starts in beginReload and finishes in
 * pageApplied; pickDay is separate and only reports the chosen day.
 */
#include "ui/lists/DayHistoryChrome.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/View.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>
#include <QTransform>

DayHistoryChrome DayHistoryChrome::build(QWidget* view, const QColor& markColor, const QString& day,
                                         const QString& tableName, const QString& addTitle,
                                         std::function<void()> onSelectDate, std::function<void()> onAdd) {
    DayHistoryChrome c;
    const double W = kqtheme::screenWidth();
    c.dateBar = new QWidget(view);
    c.dateBar->setObjectName(QStringLiteral("dateBar"));
    platform::View::setBackgroundColor(c.dateBar, Qt::white);
    platform::View::setFrame(c.dateBar, QRectF(0, 6, W, 32));
    // The second hairline starts at 31.5 so that its 0.5 ends exactly at the bar's height of 32.
    for (double y : {0.0, 31.5}) {
        auto* line = new QWidget(c.dateBar);
        platform::View::setBackgroundColor(line, kqtheme::lineGrey());
        platform::View::setFrame(line, QRectF(0, y, W, 0.5));
    }
    auto* mark = new QWidget(c.dateBar);
    platform::View::setBackgroundColor(mark, markColor);
    platform::View::setFrame(mark, QRectF(0, 6, 4, 20));
    c.dateLabel = new platform::Label(c.dateBar);
    c.dateLabel->setObjectName(QStringLiteral("dateLabel"));
    c.dateLabel->setTextAlignment(Qt::AlignHCenter);
    c.dateLabel->setText(day);
    // The label sits 10 left of the middle to make room for the arrow. At a width of 375 it covers
    // 127.5 to 227.5 and the arrow 232.5 to 246.5, which centres the pair to within half a unit.
    c.dateLabel->setFrame(QRectF(W / 2 - 10 - 50, 6, 100, 20));
    auto* arrow = new kqtheme::PictureView(c.dateBar);
    arrow->setPicture(kqtheme::imageNamed(QStringLiteral("downArrow")), true);
    platform::View::setFrame(arrow, QRectF(W / 2 - 10 + 50 + 5, 9, 14, 14));
    c.arrow = arrow;
    // Made after the label and arrow and as large as the bar, so it lies over them and a tap
    // anywhere on the bar selects the date.
    c.selectDateButton = new platform::Button(c.dateBar);
    c.selectDateButton->setObjectName(QStringLiteral("selectDateButton"));
    c.selectDateButton->setFrame(QRectF(0, 0, W, 32));
    c.selectDateButton->addTarget(platform::ControlEvent::TouchUpInside,
                                  [onSelectDate = std::move(onSelectDate)](platform::Button*) { if (onSelectDate) onSelectDate(); });

    c.table = new platform::TableView(platform::TableViewStyle::Plain, view);
    c.table->setObjectName(tableName);
    c.table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    c.table->setBackgroundColor(platform::Color::clear());
    c.table->setBounces(true);
    c.table->setAlwaysBounceVertical(true);
    // An empty strip of 6 that keeps the first row off the date bar and scrolls away with the
    // rows.
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 6));
    c.table->setTableHeaderView(header);
    c.table->show();

    c.bottom = HealthBottomButtonView::withImageAndTitle(addTitle, std::move(onAdd), view);
    c.bottom->setObjectName(QStringLiteral("addHistoryBar"));
    c.bottom->show();
    return c;
}

void DayHistoryChrome::addRefreshControls(std::function<void()> onPull, std::function<void()> onLoadMore) {
    header = new platform::RefreshHeader(table, std::move(onPull));
    footer = new platform::RefreshFooter(table, std::move(onLoadMore));
    // Stays hidden until pageApplied reports that more pages exist.
    footer->setFooterHidden(true);
}

// While a refresh is already running, reload is called directly. Otherwise only the pull action
// given to addRefreshControls runs and reload is not called, so both must start the same load.
void DayHistoryChrome::beginReload(const std::function<void()>& reload) const {
    if (header->isRefreshing()) reload();
    else header->beginRefreshing();   // calls the pull action
}

// A hidden footer counts as offering nothing, whatever its state.
bool DayHistoryChrome::offersMore() const {
    return !footer->isFooterHidden() && footer->state() != platform::RefreshState::NoMoreData;
}

// A failed page leaves the rows and the footer's offer as they were and only stops the spinners.
// After a good one the table is read again, so the caller must have stored the new days
// beforehand. A last page with pageDays 0 hides the footer without marking it as out of data.
void DayHistoryChrome::pageApplied(bool failed, bool hasMore, int pageDays) const {
    if (!failed) {
        if (hasMore) {
            footer->setFooterHidden(false);
            footer->resetNoMoreData();
        } else {
            footer->setFooterHidden(true);
            if (pageDays > 0) footer->endRefreshingWithNoMoreData();
        }
        table->reloadData();
    }
    endRefreshing();   // a footer out of data stays so
}

void DayHistoryChrome::endRefreshing() const {
    header->endRefreshing();
    footer->endRefreshing();
}

void DayHistoryChrome::layout(QWidget* view) const {
    const double W = view->width(), H = view->height();
    const double bh = HealthBottomButtonView::viewHeight();
    // 38 is the lower edge of the date bar, 6 + 32. With a height of 667 and a bottom bar of, say,
    // 50, the table gets 667 - 38 - 50 = 579.
    table->setFrame(QRectF(0, 38, W, H - 38 - bh));
    platform::View::setFrame(bottom, QRectF(0, H - bh, W, bh));
}

void DayHistoryChrome::pickDay(const QString& day, QWidget* host, std::function<void(const QDate&)> chosen) const {
    // The cast holds because build stores a PictureView in arrow. The picker's callbacks keep it
    // weakly, as the screen may be gone when they run.
    QPointer<kqtheme::PictureView> a(static_cast<kqtheme::PictureView*>(arrow));
    auto turn = [a](bool up) {
        if (!a) return;
        // Each turn starts from the original picture, so rotations never add up; a missing picture
        // is passed on unrotated.
        const QPixmap pm = kqtheme::imageNamed(QStringLiteral("downArrow"));
        a->setPicture(!up || pm.isNull() ? pm : pm.transformed(QTransform().rotate(180)), true);
    };
    turn(true);
    // A day that doesn't parse starts the picker at the current time. A valid one is set to noon,
    // well away from both day boundaries.
    const QDate selected = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    ActionSheetDatePicker::showPickerWithTitle(QString(), platform::DatePicker::Mode::Date,
        selected.isValid() ? QDateTime(selected, QTime(12, 0), platform::Clock::timeZone()) : platform::Clock::now(), {},
        platform::Clock::now(),
        [turn, chosen = std::move(chosen)](ActionSheetDatePicker*, const QDateTime& d) {
            turn(false);
            // The day is taken in the clock's own zone: 23:00 UTC is already 07:00 of the next day
            // at UTC+8, so reading the date without converting could give the wrong day.
            if (chosen) chosen(d.toTimeZone(platform::Clock::timeZone()).date());
        },
        [turn](ActionSheetDatePicker*) { turn(false); }, host);
}
