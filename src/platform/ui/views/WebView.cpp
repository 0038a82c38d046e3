/*
 * Shows a web page through an engine that lives in a separately loaded module, and covers it with
 * a plain widget when the page fails. loadUrl checks the address, has ensureEngine create the
 * engine's widget once, then calls the module through functions looked up by name. Results come
 * back through the callbacks set up in ensureEngine, which switch the failure view, emit the
 * signals and pass on page messages. Set the bridge before loading, because the module decides at
 * load time whether the page gets its channel.
 */
#include "platform/ui/views/WebView.h"

#include "platform/services/LazyModule.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QResizeEvent>

namespace platform {

namespace {
// The cast is unchecked: the alias in WebView.h must match the module's extern "C" function
// exactly, or the call goes wrong at run time without a compile error.
template <typename Fn> Fn webFunction(const char* symbol) {
    return reinterpret_cast<Fn>(LazyModule::resolve(kWebModule, symbol));
}
} // namespace

WebView::WebView(QWidget* parent) : QWidget(parent) {}
WebView::~WebView() = default;

// Does nothing once m_inner exists. If creation fails, m_inner stays null and the next call tries
// again.
void WebView::ensureEngine() {
    if (!m_inner) {
        if (auto create = webFunction<WebCreateFn>("kestova_web_create")) {
            // The callbacks hold a QPointer because the engine reports back later, when this view
            // may already be gone.
            QPointer<WebView> self(this);
            WebCallbacks cb;
            cb.allowed = [self](const QUrl& u) { return self && self->bridgeAllowedFor(u); };
            cb.message = [self](const QUrl& page, const QString& name, const QString& json) {
                if (!self) return;
                const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
                // Objects and arrays are parsed; other input, malformed JSON included, reaches the
                // handler as its raw text, so 5 arrives as the string "5".
                QJsonValue body = json;
                if (doc.isObject()) body = doc.object();
                else if (doc.isArray()) body = doc.array();
                self->deliverBridgeMessage(page, name, body);
            };
            cb.loadFinished = [self](bool ok) {
                if (!self) return;
                // The failure view is switched before the signal, so a slot that calls
                // isShowingFailure() sees the new state.
                if (ok) self->hideFailure();
                else self->showLoadFailure();
                emit self->loadFinished(ok);
            };
            cb.titleChanged = [self](const QString& t) { if (self) emit self->titleChanged(t); };
            m_inner = create(this, cb);
            if (m_inner) { m_inner->setGeometry(rect()); m_inner->show(); }
        }
    }
}

void WebView::loadUrl(const QUrl& url, double timeoutSeconds, bool ignoreCache) {
    // Stored before the check, so retry() repeats even an address that was refused here.
    m_url = url;
    m_timeout = timeoutSeconds;
    m_ignoreCache = ignoreCache;
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                     && !url.host().isEmpty();
    if (!web) {
        showLoadFailure();
        return;
    }
    ensureEngine();
    if (!m_inner) {
        showLoadFailure();
        return;
    }
    hideFailure();
    // The module takes milliseconds, so the default 15 becomes 15000; it starts its timer only for
    // a positive value.
    if (auto load = webFunction<WebLoadFn>("kestova_web_load")) load(m_inner, url, int(timeoutSeconds * 1000), ignoreCache);
}

void WebView::retry() { loadUrl(m_url, m_timeout, true); }

void WebView::setFailureTexts(const QString& text, const QString& retryTitle, const QString& backTitle) {
    m_failureText = text;
    m_retryTitle = retryTitle;
    m_backTitle = backTitle;
    if (m_failure) {
        delete m_failure;
        m_failure = nullptr;
        showLoadFailure();
    }
}

// isHidden() reflects the view's own flag, so this stays true while a parent or the window is not
// on screen.
bool WebView::isShowingFailure() const { return m_failure && !m_failure->isHidden(); }

void WebView::hideFailure() {
    if (m_failure) m_failure->hide();
}

// Builds the widgets on the first call and only lays them out again later, which is why
// resizeEvent can call it to reposition them.
void WebView::showLoadFailure() {
    if (!m_failure) {
        m_failure = new QWidget(this);
        m_failure->setObjectName(QStringLiteral("webFailureView"));
        m_failure->setAutoFillBackground(true);
        View::setBackgroundColor(m_failure, Qt::white);
        auto* text = new Label(m_failure);
        text->setObjectName(QStringLiteral("webFailureText"));
        text->setText(m_failureText);
        text->setTextAlignment(Qt::AlignHCenter);
        text->setTextColor(QColor(102, 102, 102));
        QPointer<WebView> self(this);
        auto makeButton = [this](const QString& title, const QString& name) {
            auto* b = new Button(Button::ButtonType::Custom, m_failure);
            b->setObjectName(name);
            b->setTitle(title);
            b->setTitleColor(QColor(38, 177, 125));
            b->setBorderWidth(1);
            b->setBorderColor(QColor(38, 177, 125));
            b->setCornerRadius(4);
            return b;
        };
        Button* retry = makeButton(m_retryTitle, QStringLiteral("webFailureRetry"));
        Button* back = makeButton(m_backTitle, QStringLiteral("webFailureBack"));
        retry->addTarget(ControlEvent::TouchUpInside, [self](Button*) { if (self) self->retry(); });
        back->addTarget(ControlEvent::TouchUpInside, [self](Button*) { if (self) emit self->backRequested(); });
        back->setVisible(!m_backTitle.isEmpty());
    }
    m_failure->setGeometry(rect());
    const int w = width(), mid = height() / 2;
    if (auto* text = m_failure->findChild<QWidget*>(QStringLiteral("webFailureText"))) text->setGeometry(16, mid - 60, w - 32, 24);
    auto* retry = m_failure->findChild<QWidget*>(QStringLiteral("webFailureRetry"));
    auto* back = m_failure->findChild<QWidget*>(QStringLiteral("webFailureBack"));
    // Asks isHidden() rather than isVisible(), since on the first call the parent is not shown yet
    // and isVisible() would be false for both buttons.
    const bool both = back && !back->isHidden();
    // At width 375 the pair sits at x 77 and 197, 20 apart; retry alone sits at 137, centred.
    if (retry) retry->setGeometry(both ? w / 2 - 110 : w / 2 - 50, mid - 20, 100, 36);
    if (back) back->setGeometry(w / 2 + 10, mid - 20, 100, 36);
    // The engine's widget may have been created after this one, for example when the first address
    // was refused, and would then lie on top.
    m_failure->raise();
    m_failure->show();
}

void WebView::setBridge(std::function<bool(const QUrl&)> allowed, BridgeHandler handler) {
    m_allowed = std::move(allowed);
    m_handler = std::move(handler);
}

void WebView::setCookie(const QUrl& url, const QString& name, const QString& value) {
    // The cookie store belongs to the engine, so this may create it before a page is loaded.
    ensureEngine();
    if (!m_inner) return;
    if (auto set = webFunction<WebSetCookieFn>("kestova_web_set_cookie")) set(m_inner, url, name, value);
}

double WebView::verticalScrollOffset() const {
    if (!m_inner) return 0;
    auto scroll = webFunction<WebScrollFn>("kestova_web_scroll_y");
    return scroll ? scroll(m_inner) : 0;
}

// Without a view or the function, `result` is called before this returns; otherwise the module
// calls it once the script has run.
void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> result) {
    if (!m_inner) { if (result) result(QVariant()); return; }
    if (auto eval = webFunction<WebEvalFn>("kestova_web_eval")) eval(m_inner, script, result);
    else if (result) result(QVariant());
}

void WebView::deliverBridgeMessage(const QUrl& pageUrl, const QString& name, const QJsonValue& body) {
    // The address is checked here again although the module checks it too, since this method is
    // public.
    if (!bridgeAllowedFor(pageUrl) || !m_handler) return;
    m_handler(name, body);
}

void WebView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_inner) m_inner->setGeometry(rect());
    if (isShowingFailure()) showLoadFailure();
}

} // namespace platform
