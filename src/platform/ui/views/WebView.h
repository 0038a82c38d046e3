#pragma once
// A web page view. The web engine is a module of its own (see platform/services/LazyModule.h):
// it is mapped when the first page loads, never at start. The page's script bridge is offered only
// to pages whose address the owner accepts; a page elsewhere gets no bridge.
#include <QJsonValue>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace platform {

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Loads `url` (time-out in seconds; `ignoreCache` reloads from the network).
    void loadUrl(const QUrl& url, double timeoutSeconds = 15, bool ignoreCache = false);
    QUrl url() const { return m_url; }
    bool isEngineLoaded() const { return m_inner != nullptr; }

    // The bridge: messages a page posts (name, body) reach `handler`, only while the page's address
    // passes `allowed`. Without a check no page gets the bridge.
    using BridgeHandler = std::function<void(const QString& name, const QJsonValue& body)>;
    void setBridge(std::function<bool(const QUrl&)> allowed, BridgeHandler handler);
    // Sets a host-only, http-only cookie for `url`'s host (the engine loads on first use). The
    // caller decides which hosts may have it.
    void setCookie(const QUrl& url, const QString& name, const QString& value);
    // The page's vertical scroll offset (0 without a page).
    double verticalScrollOffset() const;
    // Runs `script` in the page; `result` gets its value (undefined without a page).
    void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> result);

    // A page that cannot be shown (no answer, an HTTP error, an address that is not a web page) is
    // covered by the failure view: the text and two buttons, retry (loads the address again) and
    // back (backRequested()). The engine's own error page is never shown.
    void setFailureTexts(const QString& text, const QString& retryTitle, const QString& backTitle);
    void showLoadFailure();
    bool isShowingFailure() const;
    QWidget* failureView() const { return m_failure; }
    void retry();

    // A page posted a message; forwarded only when that page's address is allowed.
    void deliverBridgeMessage(const QUrl& pageUrl, const QString& name, const QJsonValue& body);
    bool bridgeAllowedFor(const QUrl& pageUrl) const { return m_allowed && m_allowed(pageUrl); }

signals:
    void loadFinished(bool ok);
    void backRequested();
    void titleChanged(const QString& title);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ensureEngine();
    void hideFailure();
    QWidget* m_inner = nullptr;
    QWidget* m_failure = nullptr;
    QString m_failureText, m_retryTitle, m_backTitle;
    double m_timeout = 15;
    bool m_ignoreCache = false;
    QUrl m_url;
    std::function<bool(const QUrl&)> m_allowed;
    BridgeHandler m_handler;
};

inline constexpr const char* kWebModule = "kestova_web";
// What the module calls back; it links Qt only, so it reaches the view through these alone.
struct WebCallbacks {
    std::function<bool(const QUrl&)> allowed;
    std::function<void(const QUrl& page, const QString& name, const QString& jsonBody)> message;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
};
// A page view inside `parent`.                                            "kestova_web_create"
using WebCreateFn = QWidget* (*)(QWidget* parent, const WebCallbacks& callbacks);
// Loads a page.                                                           "kestova_web_load"
using WebLoadFn = void (*)(QWidget* view, const QUrl& url, int timeoutMsecs, bool ignoreCache);
// Sets a cookie for a page's host.                                        "kestova_web_set_cookie"
using WebSetCookieFn = void (*)(QWidget* view, const QUrl& url, const QString& name, const QString& value);
// The page's vertical scroll offset.                                     "kestova_web_scroll_y"
using WebScrollFn = double (*)(QWidget* view);
// Runs a script; the callback gets its value.                             "kestova_web_eval"
using WebEvalFn = void (*)(QWidget* view, const QString& script, const std::function<void(const QVariant&)>& result);

} // namespace platform
