#include "platform/ui/views/WebView.h"

#include "platform/services/LazyModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QResizeEvent>

namespace platform {

namespace {
template <typename Fn> Fn webFunction(const char* symbol) {
    return reinterpret_cast<Fn>(LazyModule::resolve(kWebModule, symbol));
}
} // namespace

WebView::WebView(QWidget* parent) : QWidget(parent) {}
WebView::~WebView() = default;

void WebView::ensureEngine() {
    if (!m_inner) {
        if (auto create = webFunction<WebCreateFn>("kestova_web_create")) {
            QPointer<WebView> self(this);
            WebCallbacks cb;
            cb.allowed = [self](const QUrl& u) { return self && self->bridgeAllowedFor(u); };
            cb.message = [self](const QUrl& page, const QString& name, const QString& json) {
                if (!self) return;
                const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
                QJsonValue body = json;
                if (doc.isObject()) body = doc.object();
                else if (doc.isArray()) body = doc.array();
                self->deliverBridgeMessage(page, name, body);
            };
            cb.loadFinished = [self](bool ok) { if (self) emit self->loadFinished(ok); };
            cb.titleChanged = [self](const QString& t) { if (self) emit self->titleChanged(t); };
            m_inner = create(this, cb);
            if (m_inner) { m_inner->setGeometry(rect()); m_inner->show(); }
        }
    }
}

void WebView::loadUrl(const QUrl& url, double timeoutSeconds, bool ignoreCache) {
    m_url = url;
    if (!url.isValid()) return;
    ensureEngine();
    if (!m_inner) return;
    if (auto load = webFunction<WebLoadFn>("kestova_web_load")) load(m_inner, url, int(timeoutSeconds * 1000), ignoreCache);
}

void WebView::setBridge(std::function<bool(const QUrl&)> allowed, BridgeHandler handler) {
    m_allowed = std::move(allowed);
    m_handler = std::move(handler);
}

void WebView::setCookie(const QUrl& url, const QString& name, const QString& value) {
    ensureEngine();
    if (!m_inner) return;
    if (auto set = webFunction<WebSetCookieFn>("kestova_web_set_cookie")) set(m_inner, url, name, value);
}

double WebView::verticalScrollOffset() const {
    if (!m_inner) return 0;
    auto scroll = webFunction<WebScrollFn>("kestova_web_scroll_y");
    return scroll ? scroll(m_inner) : 0;
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> result) {
    if (!m_inner) { if (result) result(QVariant()); return; }
    if (auto eval = webFunction<WebEvalFn>("kestova_web_eval")) eval(m_inner, script, result);
    else if (result) result(QVariant());
}

void WebView::deliverBridgeMessage(const QUrl& pageUrl, const QString& name, const QJsonValue& body) {
    if (!bridgeAllowedFor(pageUrl) || !m_handler) return;
    m_handler(name, body);
}

void WebView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_inner) m_inner->setGeometry(rect());
}

} // namespace platform
