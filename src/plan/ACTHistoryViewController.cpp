/*
 * Lists a user's past ACT test results, one per table section, page by page. Stored rows of the
 * current user appear first, then the first page is requested. loadPage asks m_pages for a refresh
 * or for more, m_pages calls fetchPage, and the result comes back through pageApplied, which
 * updates footer, spinners, table and empty view. The m_unreadableReply flag carries one extra
 * fact from fetchPage to pageApplied: the reply arrived but could not be read.
 */
#include "plan/ACTHistoryViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

#include <utility>

namespace {
const QColor kActText(74, 74, 74);
} // namespace

ACTHistoryCell::ACTHistoryCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    m_bar = new QWidget(contentView());
    KQUtils::addBottomLineForView(m_bar);
    m_head = new platform::ImageView(m_bar);
    m_head->setImageNamed(QStringLiteral("act_history_clock"));
    m_date = new platform::Label(m_bar);
    m_date->setFont(ThemeFont::fontWithSize(15));
    m_date->setTextColor(kActText);
    m_status = new platform::Label(m_bar);
    m_status->setFont(ThemeFont::fontWithSize(15));
    m_status->setTextColor(QColor(182, 182, 182));
    m_status->setTextAlignment(Qt::AlignRight);
    m_status->setText(QStringLiteral("完成"));
    m_level = new platform::Label(contentView());
    m_level->setFont(ThemeFont::fontWithSize(17));
    m_level->setTextColor(kActText);
}

void ACTHistoryCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // setACTModel may lay out the cell before the table has given it a width; the screen width
    // stands in until then.
    const double W = width() > 0 ? width() : kqtheme::screenWidth();
    const double barW = W - 20;
    platform::View::setFrame(m_bar, QRectF(20, 0, barW, 40));
    platform::View::setFrame(m_head, QRectF(0, 9, 18, 22));
    m_date->setFrame(QRectF(25, 7.5, 150, 25));
    // At a width of 375 barW is 355, so the status ends at 340 in the bar, which is 360 in the
    // cell: 15 points from the right edge.
    m_status->setFrame(QRectF(barW - 115, 7.5, 100, 25));
    // The text is centred in the 98 points under the bar: 40 + 37 = 77.
    m_level->setFrame(QRectF(20, 40 + (98 - 24) / 2.0, W - 40, 24));
}

void ACTHistoryCell::setACTModel(const ACTHistoryModel& m) {
    // examTime counts milliseconds since the epoch. The zone decides the day: 20:00 UTC on 1 May
    // reads as 2 May in a UTC+8 zone.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(m.examTime), platform::Clock::timeZone());
    m_date->setText(t.date().toString(QStringLiteral("yyyy年MM月dd日")));
    // ctrlType is filled in last, so a percent sign followed by a digit inside it is not taken for
    // a placeholder.
    m_level->setText(QStringLiteral("ACT评测结果：得分%1  %2").arg(m.examMark).arg(m.ctrlType));
    m_status->setText(m.finished ? QStringLiteral("完成") : QStringLiteral("未完成"));
    layoutSubviews();
}

ACTHistoryViewController::ACTHistoryViewController(QObject* parent) : platform::ViewController(parent) {
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int pageRows) { pageApplied(outcome, pageRows); });
}

void ACTHistoryViewController::viewDidLoad() {
    setTitle(QStringLiteral("历史ACT评测"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<ACTHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->loadPage(true); });
    m_footer = new platform::RefreshFooter(m_table, [self] { if (self) self->loadPage(false); });
    m_footer->setFooterHidden(true);

    const QString uid = KQUtils::currentUserId();
    if (!uid.isEmpty()) m_list = model::Store::search<ACTHistoryModel>(QStringLiteral("currentUserId = ?"), {uid});
    // With stored rows on screen the first page is requested directly. Otherwise the header's
    // spinner is started, and its callback does the loading.
    if (!m_list.isEmpty()) {
        m_table->reloadData();
        loadPage(true);
    } else {
        m_header->beginRefreshing();
    }
}

void ACTHistoryViewController::viewDidLayoutSubviews() {
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, view()->width(), view()->height()));
}

void ACTHistoryViewController::endRefreshing() {
    if (m_header && m_header->isRefreshing()) m_header->endRefreshing();
    if (m_footer && m_footer->isRefreshing()) m_footer->endRefreshing();
}

void ACTHistoryViewController::loadPage(bool firstPage) {
    if (KQUtils::currentUserId().isEmpty()) {
        // Without a current user nothing is requested; a spinner that led here still has to be
        // stopped.
        m_pages.reset();
        UITableView::showEmptyView(m_table, true);
        m_table->reloadData();
        endRefreshing();
        return;
    }
    // The page number moves only when the page arrives: a failed "more" asks for the same page again.
    if (firstPage) m_pages.refresh();
    else m_pages.loadMore();
}

void ACTHistoryViewController::fetchPage(int page, Pages::Reply reply) {
    QPointer<ACTHistoryViewController> self(this);
    plan::service::actHistory(page, m_pages.pageSize(),
        [self, reply](const QList<ACTHistoryModel>& rows) {
            // False reports that the rows were not used, because the screen is gone or this reply
            // is no longer the current one.
            if (!self || !reply.isCurrent()) return false;
            Pages::Page got;
            got.rows = rows;
            reply(std::move(got));
            return true;
        },
        [self, reply](bool unreadable) {
            if (unreadable) {
                // A superseded reply must not set the flag, or a later ordinary failure could be
                // treated as unreadable.
                if (!self || !reply.isCurrent()) return;
                self->m_unreadableReply = true;   // rows, page and footer stay
                return reply(std::nullopt);
            }
            if (self) KQUtils::showHudError(QStringLiteral("加载失败"));
            reply(std::nullopt);
        });
}

void ACTHistoryViewController::pageApplied(Pages::Outcome outcome, int pageRows) {
    // Read and cleared in one step, so the flag counts for this outcome only.
    const bool unreadable = std::exchange(m_unreadableReply, false);
    if (outcome == Pages::Outcome::Failed && !unreadable) {
        m_footer->setFooterHidden(true);
        endRefreshing();
        return;
    }
    // A short page is taken as the last: with a page size of 10, 7 rows hide the footer and 10
    // keep it. An unreadable reply leaves the footer alone.
    if (outcome != Pages::Outcome::Failed) m_footer->setFooterHidden(pageRows < m_pages.pageSize());
    endRefreshing();
    m_table->reloadData();
    UITableView::showEmptyView(m_table, m_list.isEmpty());
}

platform::TableViewCell* ACTHistoryViewController::cellForRow(platform::TableView& t, platform::IndexPath ip) {
    auto* cell = qobject_cast<ACTHistoryCell*>(t.dequeueReusableCell(QStringLiteral("ACTHistoryCellId")));
    if (!cell) cell = new ACTHistoryCell();
    // Records are spread over sections, so the index is the section, not the row.
    if (ip.section >= 0 && ip.section < m_list.size()) cell->setACTModel(m_list.at(ip.section));
    return cell;
}

QWidget* ACTHistoryViewController::viewForHeader(platform::TableView&, int) {
    auto* w = new QWidget();
    platform::View::setBackgroundColor(w, platform::Color::clear());
    return w;
}
