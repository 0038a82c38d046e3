// The web engine module (Qt WebEngine with its web channel), loaded by platform::WebView when the
// first page opens. It links Qt only and reaches the view through the callbacks it is given. The
// bridge object is handed to a page only while its address passes the owner's check; a page that
// navigates elsewhere loses it.
#include "platform/ui/views/WebView.h"

#include <QFile>
#include <QNetworkCookie>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

class KWebView;

QString resourceText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The channel's client library and our small glue that offers `window.kestova.postMessage`; the
// glue does nothing on a page without the channel (one the owner did not allow).
QWebEngineScript bridgeScript() {
    QWebEngineScript script;
    script.setName(QStringLiteral("kestova_bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                         + resourceText(QStringLiteral(":/kestova/web/kestova_bridge.js")));
    return script;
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
        page()->scripts().insert(bridgeScript());
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { stop(); });
        QObject::connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl& u) { guard(u); });
        QObject::connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            m_timer.stop();
            if (m_cb.loadFinished) m_cb.loadFinished(ok);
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
        page()->profile()->cookieStore()->setCookie(cookie, origin);
    }
    void start(const QUrl& url, int timeoutMsecs, bool ignoreCache) {
        guard(url);
        load(url);
        if (ignoreCache) page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        if (timeoutMsecs > 0) m_timer.start(timeoutMsecs);
    }
private:
    void guard(const QUrl& u) {
        const bool allowed = m_cb.allowed && m_cb.allowed(u);
        page()->setWebChannel(allowed ? m_channel : nullptr);
    }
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
