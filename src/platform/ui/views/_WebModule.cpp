// The web engine module (Qt WebEngine with its web channel), loaded by platform::WebView when the
// first page opens. It links Qt only and reaches the view through the callbacks it is given.
//
// The bridge: a page the owner trusts gets the channel when it is loaded, and keeps it for the
// view's life. Taking the channel away while a navigation is under way brings the engine down, so a
// page that navigates to another origin (a link, a script, a redirect) is refused otherwise: the
// glue script offers `window.kestova` only on the trusted origin, and every message is checked
// against the address of the page that posts it.
//
// The session cookies: set for the trusted page's host, but given only to its own origin (scheme,
// host and port): cookies ignore ports, so a page on another port of the same host would get them.
#include "platform/ui/views/WebView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QNetworkCookie>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <mutex>

namespace {

class KWebView;

QString resourceText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The channel's client library and our small glue that offers `window.kestova.postMessage`; the
// glue does nothing on a page without the channel (one the owner did not allow).
// `trustedOrigin` is the only origin whose documents get `window.kestova` ("" for none).
QWebEngineScript bridgeScript(const QString& trustedOrigin) {
    QWebEngineScript script;
    script.setName(QStringLiteral("kestova_bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    const QString origin = QString::fromUtf8(QJsonDocument(QJsonArray{trustedOrigin}).toJson(QJsonDocument::Compact));
    script.setSourceCode(QStringLiteral("var kestovaTrustedOrigin = %1[0];\n").arg(origin)
                         + resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                         + resourceText(QStringLiteral(":/kestova/web/kestova_bridge.js")));
    return script;
}

// The origin of an address as a page's script sees it ("http://127.0.0.1:8080"; default ports left out).
QString originOf(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return QString();
    QUrl o;
    o.setScheme(url.scheme());
    o.setHost(url.host());
    o.setPort(url.port());
    return o.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

int portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1);
}

// The origins the session cookies were set for, by scheme and host: one port each. The engine may
// ask the filter from another thread.
struct CookieOrigins {
    std::mutex lock;
    QMap<QString, int> ports;
};
CookieOrigins& cookieOrigins() {
    static CookieOrigins origins;
    return origins;
}
QString schemeAndHost(const QUrl& url) { return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower(); }

void installCookieFilter(QWebEngineProfile* profile) {
    static QSet<QWebEngineProfile*> installed;
    if (installed.contains(profile)) return;
    installed.insert(profile);
    profile->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest& request) {
        CookieOrigins& o = cookieOrigins();
        std::lock_guard<std::mutex> guard(o.lock);
        const auto it = o.ports.constFind(schemeAndHost(request.origin));
        return it == o.ports.constEnd() || it.value() == portOf(request.origin);
    });
}

class Bridge : public QObject {
    Q_OBJECT
public:
    Bridge(QWebEngineView* view, const platform::WebCallbacks& cb) : QObject(view), m_view(view), m_cb(cb) {}
public slots:
    void postMessage(const QString& name, const QString& jsonBody) {
        if (!m_view || !m_cb.allowed || !m_cb.message) return;
        const QUrl page = m_view->url();
        if (m_cb.allowed(page)) m_cb.message(page, name, jsonBody);
    }
private:
    QPointer<QWebEngineView> m_view;
    platform::WebCallbacks m_cb;
};

class KWebView : public QWebEngineView {
public:
    KWebView(QWidget* parent, const platform::WebCallbacks& cb) : QWebEngineView(parent), m_cb(cb) {
        m_channel = new QWebChannel(this);
        m_channel->registerObject(QStringLiteral("kestova"), new Bridge(this, cb));
        installCookieFilter(page()->profile());
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { stop(); });
        // A failed load shows nothing of the engine's own (its error page is in English): the owner
        // says it in the app's words. An HTTP error answer is a failure too.
        settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        QObject::connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) m_httpError = false;
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400) m_httpError = true;
        });
        QObject::connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            m_timer.stop();
            if (m_cb.loadFinished) m_cb.loadFinished(ok && !m_httpError);
        });
        QObject::connect(this, &QWebEngineView::titleChanged, this, [this](const QString& t) {
            if (m_cb.titleChanged) m_cb.titleChanged(t);
        });
    }
    // A host-only, http-only cookie for `url`'s host (secure on https).
    void setCookie(const QUrl& url, const QString& name, const QString& value) {
        if (!url.isValid() || url.host().isEmpty()) return;
        QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
        cookie.setPath(QStringLiteral("/"));
        cookie.setHttpOnly(true);
        cookie.setSecure(url.scheme() == QLatin1String("https"));
        QUrl origin;
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
        {
            std::lock_guard<std::mutex> guard(cookieOrigins().lock);
            cookieOrigins().ports.insert(schemeAndHost(url), portOf(url));
        }
        page()->profile()->cookieStore()->setCookie(cookie, origin);
    }
    // Loads a page; no navigation is under way here, so the bridge is set up for it now.
    void start(const QUrl& url, int timeoutMsecs, bool ignoreCache) {
        trust(url);
        load(url);
        if (ignoreCache) page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        if (timeoutMsecs > 0) m_timer.start(timeoutMsecs);
    }
private:
    void trust(const QUrl& u) {
        const bool allowed = m_cb.allowed && m_cb.allowed(u);
        const QString origin = allowed ? originOf(u) : QString();
        if (m_channelSet && origin == m_trustedOrigin) return;
        m_trustedOrigin = origin;
        const QList<QWebEngineScript> old = page()->scripts().find(QStringLiteral("kestova_bridge"));
        for (const QWebEngineScript& script : old) page()->scripts().remove(script);
        page()->scripts().insert(bridgeScript(origin));
        if (allowed && !m_channelSet) {
            page()->setWebChannel(m_channel);
            m_channelSet = true;
        }
    }
    QString m_trustedOrigin;
    bool m_channelSet = false;
    bool m_httpError = false;
    platform::WebCallbacks m_cb;
    QWebChannel* m_channel = nullptr;
    QTimer m_timer;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget* kestova_web_create(QWidget* parent, const platform::WebCallbacks& callbacks) {
    return new KWebView(parent, callbacks);
}

extern "C" Q_DECL_EXPORT void kestova_web_load(QWidget* view, const QUrl& url, int timeoutMsecs, bool ignoreCache) {
    if (auto* v = dynamic_cast<KWebView*>(view)) v->start(url, timeoutMsecs, ignoreCache);
}

extern "C" Q_DECL_EXPORT void kestova_web_set_cookie(QWidget* view, const QUrl& url, const QString& name,
                                                     const QString& value) {
    if (auto* v = dynamic_cast<KWebView*>(view)) v->setCookie(url, name, value);
}

extern "C" Q_DECL_EXPORT double kestova_web_scroll_y(QWidget* view) {
    auto* v = dynamic_cast<KWebView*>(view);
    return v ? v->page()->scrollPosition().y() : 0;
}

extern "C" Q_DECL_EXPORT void kestova_web_eval(QWidget* view, const QString& script,
                                               const std::function<void(const QVariant&)>& result) {
    auto* v = dynamic_cast<KWebView*>(view);
    if (!v) { if (result) result(QVariant()); return; }
    v->page()->runJavaScript(script, [result](const QVariant& value) { if (result) result(value); });
}

#include "_WebModule.moc"
