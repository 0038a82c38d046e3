/*
 * Shows a server page in a web view and decides which pages may talk to the app. viewDidLoad
 * builds the web view, connects the bridge and the title, and then asks for the first load. The
 * address is kept as given and gets its parameters at each load, so setting a new one takes effect
 * with the next reloadWithWebUrl.
 */
#include "discover/CommonWebViewController.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "shell/route/KQSchemeRoute.h"
#include "ui/buttons/KQBarButtons.h"

#include <kestova/BuildConfig.h>

#include <QPointer>
#include <QUrl>

KESTOVA_REGISTER_SCREEN(CommonWebViewController)

CommonWebViewController::CommonWebViewController(QObject* parent) : platform::ViewController(parent) {}

QString CommonWebViewController::addressWithAppParameters(const QString& url) {
    // An empty address stays empty instead of becoming a bare parameter list. Otherwise
    // "page?id=1" continues with "&ide=" and "page" with "?ide=".
    if (url.isEmpty()) return QString();
    const QString ide = KQUtils::channelType() == 1 ? QStringLiteral("ide=product") : QStringLiteral("ide=dev");
    const QString params = ide + QStringLiteral("&version=") + QString::fromUtf8(buildconfig::kShortVersion);
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + params;
}

// Both conditions must hold: the opener's switch and the host of the page asking. It is handed to
// the web view as a callback, so it reads the switch at the moment it is asked.
bool CommonWebViewController::bridgeAllowedFor(const QUrl& url) const {
    return m_allowsBridge && KQSchemeRoute::isPlatformUrl(url.toString());
}

void CommonWebViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), Qt::white);
    // The callbacks below hold the screen weakly, because one may still be called after the screen
    // is gone.
    QPointer<CommonWebViewController> self(this);
    // A left button set before the view loads is kept.
    if (!navigationItem()->leftBarButtonItem())
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this));
    m_webView = new platform::WebView(view());
    m_webView->setBridge([self](const QUrl& u) { return self && self->bridgeAllowedFor(u); },
                         [self](const QString& name, const QJsonValue& body) {
                             if (self) self->didReceiveBridgeMessage(name, body);
                         });
    QObject::connect(m_webView, &platform::WebView::titleChanged, this, [self](const QString& t) {
        // A title set by the opener wins; without one, the first title the page reports that is
        // not empty stays.
        if (self && self->title().isEmpty()) self->setTitle(t);
    });
    m_webView->show();
    platform::View::setFrame(m_webView, QRectF(0, 0, view()->width(), view()->height()));
    reloadWithWebUrl();
}

void CommonWebViewController::viewDidLayoutSubviews() {
    // A subclass that sized the page itself keeps its frame.
    if (m_webView && m_webView->width() == 0) platform::View::setFrame(m_webView, QRectF(0, 0, view()->width(), view()->height()));
}

void CommonWebViewController::reloadWithWebUrl() {
    QPointer<CommonWebViewController> self(this);
    // The checks run inside the queued block, so they see the address and web view of that moment.
    // A call made before viewDidLoad has created the web view may do nothing, which is why
    // viewDidLoad asks for a load itself.
    platform::dispatch::async_main([self] {
        if (!self || !self->m_webView || self->m_webUrl.isEmpty()) return;
        const QUrl url(self->loadedAddress(), QUrl::StrictMode);
        // Strict parsing rejects a malformed address, and anything other than http or https is
        // dropped without a message.
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) return;
        self->m_webView->loadUrl(url, 15, self->m_stopCache);
    });
}

// Messages are ignored here; a subclass that expects some overrides this.
void CommonWebViewController::didReceiveBridgeMessage(const QString&, const QJsonValue&) {}
