/*
 * Shows one stored advertisement over the key window and keeps the stored list current for later
 * launches. showLaunchAdView picks among the advertisements whose picture is already cached, then
 * asks the server; the reply goes through applyLaunchAdList, which replaces the table and
 * prefetches the pictures. A view on screen ends through tapAd or dismissAdView, and both detach
 * it from its parent and delete it later.
 */
#include "shell/launch/LaunchAdView.h"

#include "core/model/Store.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "shell/ShellService.h"
#include "ui/route/KQSchemeRoute.h"
#include "shell/tabbar/MainTabBarViewController.h"
#include "ui/theme/ThemeFont.h"

#include <QGraphicsOpacityEffect>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>

namespace {
constexpr int kLaunchAdLevel = 11;
}

QList<LaunchAdModel> LaunchAdView::showableAds() {
    QList<LaunchAdModel> out;
    for (const LaunchAdModel& ad : model::Store::search<LaunchAdModel>())
        if (KQLaunchAdImages::isCached(ad.imgUrl))
            out.append(ad);
    return out;
}

LaunchAdView* LaunchAdView::showLaunchAdView() {
    LaunchAdView* view = nullptr;
    const QList<LaunchAdModel> ads = showableAds();
    platform::Window* window = platform::Window::keyWindow();
    if (!ads.isEmpty() && window) {
        // bounded() excludes its limit, so three advertisements give an index from 0 to 2; the
        // isEmpty() test above keeps the limit from being zero.
        const LaunchAdModel& ad = ads.at(int(QRandomGenerator::global()->bounded(qint64(ads.size()))));
        view = new LaunchAdView(ad, QRect(QPoint(0, 0), window->size()));
        window->addOverlay(view, kLaunchAdLevel, true);
        view->show();
    }
    getLaunchAdData();
    return view;
}

void LaunchAdView::getLaunchAdData() {
    // Sending the stored md5 lets the server leave an unchanged list out. A reply without a value
    // changes nothing, so the stored advertisements survive a failed query.
    shell::service::queryLaunchAdList(platform::UserDefaults::standard().stringForKey(QString::fromLatin1(kMD5Key)),
                                       [](const std::optional<LaunchAdList>& list) {
                                           if (list) applyLaunchAdList(*list);
                                       });
}

void LaunchAdView::handleLaunchAdData(const QJsonValue& data) {
    if (const auto list = LaunchAdList::fromReplyData(data))
        applyLaunchAdList(*list);
}

void LaunchAdView::applyLaunchAdList(const LaunchAdList& list) {
    auto& defaults = platform::UserDefaults::standard();
    const QString oldMd5 = defaults.stringForKey(QString::fromLatin1(kMD5Key));

    // The server leaves the list out when it has not changed: the stored one stays.
    if (!list.ads && list.md5 && *list.md5 == oldMd5)
        return;

    // From here the reply replaces what is stored, even when it has no list: with "a" stored, a
    // reply of md5 "b" and no list saves "b" and empties the table.
    defaults.setValue(QString::fromLatin1(kMD5Key), list.md5 ? QVariant(*list.md5) : QVariant());
    const QList<LaunchAdModel> ads = list.ads.value_or(QList<LaunchAdModel>());
    // Deleting and saving share one transaction so that the old list is not lost without the new
    // one taking its place.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<LaunchAdModel>();
        for (const LaunchAdModel& ad : ads)
            model::Store::save(ad);
    });
    QStringList urls;
    for (const LaunchAdModel& ad : ads)
        urls << ad.imgUrl;
    KQLaunchAdImages::prefetch(urls);
}

LaunchAdView::LaunchAdView(const LaunchAdModel& ad, const QRect& frame, QWidget* parent) : QWidget(parent), m_ad(ad) {
    setObjectName(QStringLiteral("LaunchAdView"));
    setGeometry(frame);
    m_image = QPixmap::fromImage(KQLaunchAdImages::cachedImage(ad.imgUrl));

    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("launchAdAction"));
    m_action->setFlat(true);
    m_action->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    m_action->setGeometry(rect());
    connect(m_action, &QPushButton::clicked, this, [this] { tapAd(); });

    const int w = frame.width();
    // Created after m_action, which covers the whole view, so it is stacked above it and gets its
    // own clicks.
    m_skip = new QPushButton(QStringLiteral("跳过"), this);
    m_skip->setObjectName(QStringLiteral("launchAdSkip"));
    m_skip->setFont(ThemeFont::ThemeFont12());
    // In a view 400 wide the button spans x 330 to 385, which leaves 15 on the right.
    m_skip->setGeometry(w - 70, 25, 55, 24);
    m_skip->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,204); background: rgba(0,0,0,77);"
                                         " border-radius: 12px; border: none; }"));
    connect(m_skip, &QPushButton::clicked, this, [this] { dismissAdView(); });

    QPointer<LaunchAdView> self(this);
    // A negative duration counts as zero. The timer can fire after a tap has deleted the view,
    // hence the guarded pointer.
    platform::dispatch::after(double(qMax<qint64>(0, ad.durationTime)), [self] {
        if (self)
            self->dismissAdView();
    }, this);
}

void LaunchAdView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect area(0, 0, width(), height() + 1);
        // Fills the area and crops the overflow evenly: a 1000x1000 picture in a 400x800 view is
        // scaled to 801x801 and drawn from x = -200.
        const QSize scaled = m_image.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled), m_image);
    }
}

void LaunchAdView::tapAd() {
    if (m_ad.htmlUrl.isEmpty())
        return;
    // The advertisement's address is the server's, as a banner's is: its page asks before it stores.
    KQSchemeRoute::openWebPage(m_ad.htmlUrl, MainTabBarViewController::displayedNavigationController(), true);
    // Hidden and detached at once, but deleted later: this runs inside the clicked signal of
    // m_action, a child that would be destroyed while still emitting.
    hide();
    setParent(nullptr);
    deleteLater();
}

void LaunchAdView::dismissAdView() {
    // The skip button and the timer can both get here; a second effect would replace and delete
    // the one being animated.
    if (m_dismissing)
        return;
    m_dismissing = true;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);
    QPointer<LaunchAdView> self(this);
    platform::Animation::property(effect, "opacity", 0.0, 0.2, [self] {
        if (!self)
            return;
        self->hide();
        self->setParent(nullptr);
        self->deleteLater();
    });
}
