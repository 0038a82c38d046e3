/*
 * Builds the service page once in viewDidLoad and fills it from a single optional record,
 * m_detail. viewDidLoad draws the empty state through refreshView and then starts queryData, whose
 * answer replaces m_detail and calls refreshView again. The text and progress helpers derive
 * everything from m_detail and give empty or zero results while it is unset. refreshView uses the
 * widgets without null checks, so it and queryData must not run before viewDidLoad. Sizes written
 * as sw * n / 375 scale a 375-wide layout to the screen.
 */
#include "pay/AsthmaServiceDetailViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "pay/PayService.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ImageLabel.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QDate>
#include <QFontMetricsF>
#include <cmath>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>

namespace {

// Shows each label explicitly because a Qt child added to an already visible parent stays hidden,
// and refreshView adds labels when the page may be on screen.
platform::Label* serviceLabel(QWidget* parent, double size, const QColor& c, Qt::Alignment a = Qt::AlignLeft) {
    auto* l = new platform::Label(parent);
    l->setFont(ThemeFont::fontWithSize(size));
    l->setTextColor(c);
    l->setTextAlignment(a);
    l->show();
    return l;
}

// Text that is not exactly yyyy-MM-dd, including empty text, is returned unchanged, so an
// unexpected format still appears instead of a blank.
QString dayText(const QString& text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : text;
}

} // namespace

AsthmaServiceDetailViewController::AsthmaServiceDetailViewController(QObject* parent) : platform::ViewController(parent) {}

void AsthmaServiceDetailViewController::viewDidLoad() {
    setTitle(QStringLiteral("服务详情"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The callbacks hold a QPointer, which turns null when the controller is destroyed, so a late
    // tap or answer does nothing instead of using a dead object.
    QPointer<AsthmaServiceDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_bottom = new HealthBottomButtonView(QStringLiteral("切换服务"), [self] { if (self) self->exchangeAction(); }, view());
    m_bottom->show();
    const double sw = kqtheme::screenWidth();
    m_scroll = new platform::ScrollView(view());
    QWidget* c = m_scroll->contentView();
    auto* top = new QWidget(c);
    platform::View::setBackgroundColor(top, kqtheme::appGreen());
    platform::View::setFrame(top, QRectF(0, 0, sw, sw * 180 / 375));
    m_head = new platform::ImageView(top);
    // The radius is half of the 64-unit side set below, which makes the clipped picture a circle;
    // change both together.
    m_head->setCornerRadius(sw * 32 / 375);
    m_head->setClipsToBounds(true);
    platform::View::setFrame(m_head, QRectF((sw - sw * 64 / 375) / 2, sw * 12 / 375, sw * 64 / 375, sw * 64 / 375));
    m_name = serviceLabel(top, 17, Qt::white, Qt::AlignHCenter);
    m_name->setFrame(QRectF(0, sw * 86 / 375, sw, 20));
    m_periodIcon = new platform::ImageView(top);
    m_periodIcon->setImageNamed(QStringLiteral("asthmaDetail_topArrowImage"));
    m_period = serviceLabel(top, 13, Qt::white);
    // The period is still empty here, so this only gives the icon and label a first place;
    // refreshView lays them out again once the text is known.
    layoutPeriod();
    auto* mid = new QWidget(c);
    platform::View::setBackgroundColor(mid, Qt::white);
    platform::View::setFrame(mid, QRectF(10, sw * 180 / 375 + 10, sw - 20, 110));
    auto* now = serviceLabel(mid, 14, QColor(151, 151, 151));
    now->setText(QStringLiteral("当前进度"));
    now->setFrame(QRectF(10, 0, 150, 28));
    m_remaining = serviceLabel(mid, 14, kqtheme::appGreen(), Qt::AlignRight);
    m_remaining->setFrame(QRectF(sw - 20 - 160, 0, 150, 28));
    auto* dashed = new platform::ImageView(mid);
    dashed->setImageNamed(QStringLiteral("common_dashedline"));
    platform::View::setFrame(dashed, QRectF(0, 28, sw - 20, 1));
    m_track = new platform::RoundedView(mid);
    m_track->setObjectName(QStringLiteral("serviceProgressTrack"));
    m_track->setBackgroundColor(QColor::fromRgbF(0.922, 0.969, 0.961));
    m_track->setCornerRadius(4.5);
    platform::View::setFrame(m_track, QRectF(15, sw * 65 / 375, sw - 50, 9));
    m_fill = new QWidget(m_track);
    // The style sheet below selects by this object name, so renaming one without the other loses
    // the gradient.
    m_fill->setObjectName(QStringLiteral("progressView"));
    m_fill->setAttribute(Qt::WA_StyledBackground, true);
    m_fill->setStyleSheet(QStringLiteral("#progressView{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
                                         "stop:0 rgba(67,191,173,102),stop:1 rgba(67,191,173,255));border-radius:4.5px;}"));
    // The marker stands out of the track (which does not clip): placed in the card at the track's offset.
    m_actor = new platform::ImageLabel(QStringLiteral("home_fitpef_progressActor"), mid);
    m_actor->setObjectName(QStringLiteral("proActorView"));
    m_marker = serviceLabel(m_actor, 10, Qt::white, Qt::AlignHCenter);
    m_marker->setObjectName(QStringLiteral("progressActorLabel"));
    m_marker->setFrame(QRectF(0, 0, 50, 32));
    m_usage = new QWidget(c);
    platform::View::setBackgroundColor(m_usage, Qt::white);
    auto* heading = serviceLabel(m_usage, 14, kqtheme::appGreen());
    heading->setText(QStringLiteral("服务内容"));
    heading->setFrame(QRectF(20, 15, 200, 20));
    platform::View::setFrame(m_usage, QRectF(0, sw * 180 / 375 + 130, sw, 20));
    // Runs before the request so that the bar, marker and usage area have valid frames while
    // loading, or for good if the request fails.
    refreshView();
    queryData();
}

void AsthmaServiceDetailViewController::viewDidLayoutSubviews() {
    const double bar = HealthBottomButtonView::viewHeight();
    // Both widgets are created in viewDidLoad, so the checks let a layout pass that comes earlier
    // go by. The scroll area ends where the bottom button begins.
    if (m_scroll) m_scroll->setFrame(QRectF(0, 0, view()->width(), view()->height() - bar));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, view()->height() - bar, view()->width(), bar));
}

void AsthmaServiceDetailViewController::queryData() {
    platform::ProgressHUD::showInfo(QStringLiteral("加载中..."));
    QPointer<AsthmaServiceDetailViewController> self(this);
    pay::service::asthmaServiceDetail(
        [self](const std::optional<AsthmaServiceDetail>& detail) {
            // The progress display is shared and not owned by this screen, so it is dismissed
            // before the check on self; otherwise leaving the page early would keep it up.
            platform::ProgressHUD::dismiss();
            // A successful answer without a record leaves the previous m_detail and the drawn page
            // as they are.
            if (!self || !detail) return;
            self->m_detail = *detail;
            self->refreshView();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("加载失败")); });
}

// The period line and its icon, centred as one under the doctor's name and as wide as the whole
// period needs (within the screen).
void AsthmaServiceDetailViewController::layoutPeriod() {
    // Reads the label's current text and font, so it must run after setText. The 18 is the 14-wide
    // icon plus a gap of 4. On a 375 screen a text of 200.3 gets ceil(200.3) + 2 = 203, and the
    // pair starts at (375 - 221) / 2 = 77. A long text is capped at 337, which leaves a margin of
    // 10 on each side.
    const double sw = kqtheme::screenWidth(), y = sw * 86 / 375 + 29;
    const double textWidth = std::min(sw - 20 - 18, std::ceil(QFontMetricsF(m_period->font()).horizontalAdvance(m_period->text())) + 2);
    const double x = (sw - (18 + textWidth)) / 2;
    platform::View::setFrame(m_periodIcon, QRectF(x, y + 3, 14, 14));
    m_period->setFrame(QRectF(x + 18, y, textWidth, 20));
}

QString AsthmaServiceDetailViewController::remainingText() const {
    // With 30 days in total and day 12 reached this reads "剩余：18天".
    return m_detail ? QStringLiteral("剩余：%1天").arg(m_detail->totalDay - m_detail->day) : QString();
}

QString AsthmaServiceDetailViewController::periodText() const {
    if (!m_detail) return {};
    return QStringLiteral("服务时间：%1 - %2").arg(dayText(m_detail->startTime), dayText(m_detail->endTime));
}

double AsthmaServiceDetailViewController::progress() const {
    // A total of zero days would divide by zero, so it counts as no progress.
    if (!m_detail || m_detail->totalDay == 0) return 0;
    // Not limited to 1 here; barGeometry does the clamping. Day 12 of 30 gives 0.4.
    return double(m_detail->day) / double(m_detail->totalDay);
}

std::pair<double, double> AsthmaServiceDetailViewController::barGeometry(double p, double w) {
    // The fill is clamped to the track, while the marker's centre also keeps 21 away from both
    // ends. For w = 325, p = 0 gives fill 0 and centre 21, p = 0.4 gives 130 for both, and p = 1
    // gives fill 325 and centre 304.
    const double fill = std::max(0.0, std::min(p, 1.0)) * w;
    double x = std::max(fill, 21.0);
    // Tested last, so the right-hand limit wins if a track is too narrow for both margins.
    if (x >= w - 21) x = w - 21;
    return {fill, x};
}

void AsthmaServiceDetailViewController::refreshView() {
    const double sw = kqtheme::screenWidth();
    // The view may have no width yet on the first call from viewDidLoad; the screen width stands
    // in until it has one.
    const double w = view()->width() > 0 ? view()->width() : sw;
    if (m_detail) {
        m_head->setImageWithURL(QUrl(m_detail->doctorHeadUrl), platform::ImageView::namedImage(QStringLiteral("placeholederImage")));
        m_name->setText(m_detail->doctorName);
        m_remaining->setText(remainingText());
        m_period->setText(periodText());
        // Has to follow the setText above, since the width is measured from the new text.
        layoutPeriod();
        m_marker->setText(QStringLiteral("第%1天").arg(m_detail->day));
    }
    // sw - 50 repeats the track width set in viewDidLoad; the two must stay equal or the fill and
    // marker drift from the track.
    const auto [fill, x] = barGeometry(progress(), sw - 50);
    platform::View::setFrame(m_fill, QRectF(0, 0, fill, 9));
    // Centred on the track at the day reached.
    const QRectF track = platform::View::frame(m_track);
    // Half of the marker's 50 by 32 size is taken off to centre it. With a 375 screen and centre
    // 130, the left edge is 15 + 130 - 25 = 120.
    platform::View::setFrame(m_actor, QRectF(track.x() + x - 25, track.y() + 4.5 - 16, 50, 32));
    m_actor->show();

    // Each refresh rebuilds the blocks from scratch. deleteLater leaves the deletion to the event
    // loop, and the list is cleared at once so that it holds no pointer to a dying widget.
    for (QWidget* item : m_items) item->deleteLater();
    m_items.clear();
    double bottom = 0;
    const QList<ServiceUseRecord> details = m_detail ? m_detail->uses() : QList<ServiceUseRecord>();
    for (int i = 0; i < details.size(); ++i) {
        const qint64 total = details.at(i).totalTimes, used = details.at(i).usedTimes;
        auto* item = new QWidget(m_usage);
        // Two columns: even indexes go left, odd ones half the width further right, and every
        // second item starts a row 90 lower. Item 3 therefore sits on the right at y = 53 + 90 =
        // 143.
        const double ix = sw * 45 / 320 + (i % 2 ? w / 2 : 0);
        const double iy = 53 + 90 * (i / 2);
        platform::View::setFrame(item, QRectF(ix, iy, 80, 60));
        auto* title = serviceLabel(item, 15, kqtheme::appGreen());
        title->setText(details.at(i).serviceName);
        title->setFrame(QRectF(0, 0, 80, 16));
        // The counts read in dark text with their number in the app's green.
        auto countLabel = [&](const QString& text, qint64 n, double y) {
            auto* l = serviceLabel(item, 14, kqtheme::darkText());
            // The number is passed apart from the sentence so that setTextColor can find it there
            // and colour just that part.
            l->setAttributedText(KQUtils::setTextColor(kqtheme::appGreen(), QString::number(n), text).toHtml());
            l->setFrame(QRectF(0, y, 80, 16));
        };
        countLabel(platform::cformat("总共%ld次", total), total, 22);
        countLabel(platform::cformat("已使用%ld次", used), used, 44);
        item->show();
        m_items << item;
        // Items come in row order, so the last one assigned is the lowest edge. Three items end at
        // 143 + 60 = 203, giving an area 223 high.
        bottom = iy + 60;
    }
    const QRectF area = platform::View::frame(m_usage);
    platform::View::setFrame(m_usage, QRectF(area.x(), area.y(), w, details.isEmpty() ? 20 : bottom + 20));
    // The scrollable height must follow the usage area, the last block on the page, or lower rows
    // could not be reached.
    m_scroll->setContentSize(QSizeF(w, area.y() + (details.isEmpty() ? 20 : bottom + 20)));
}

void AsthmaServiceDetailViewController::exchangeAction() {
    // Passes the doctor set from outside, not one read from m_detail, so it works before or
    // without a loaded record.
    auto* next = PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(m_doctorId, m_doctorName, 0);
    if (!next || !navigationController()) return;
    next->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(next, true);
}
