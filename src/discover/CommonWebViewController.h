#pragma once
// The common web page screen: a server page filling the view, with the app's query parameters
// ("ide" and "version") added to its address. The page's script bridge reaches this screen only
// from the platform's own hosts, and only when the opener allows it.
#include "platform/ui/screens/ViewController.h"

#include <QJsonValue>

namespace platform { class WebView; }

class CommonWebViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString webUrl READ webUrl WRITE setWebUrl)
    Q_PROPERTY(bool allowsBridge READ allowsBridge WRITE setAllowsBridge)
    Q_PROPERTY(bool stopCache READ stopCache WRITE setStopCache)
public:
    explicit CommonWebViewController(QObject* parent = nullptr);

    // The page's address as given; the page loads it with "ide=product" (store build) or "ide=dev"
    // and "version=<short version>" appended after "?" or, when it already has a query, after "&".
    void setWebUrl(const QString& url) { m_webUrl = url; }
    QString webUrl() const { return m_webUrl; }
    QString loadedAddress() const { return addressWithAppParameters(m_webUrl); }
    bool allowsBridge() const { return m_allowsBridge; }
    void setAllowsBridge(bool on) { m_allowsBridge = on; }
    bool stopCache() const { return m_stopCache; }
    void setStopCache(bool on) { m_stopCache = on; }

    // Loads the page (on the main queue) when an address is set.
    void reloadWithWebUrl();
    platform::WebView* webView() const { return m_webView; }

    // The address with the app's parameters, as setWebUrl stores it.
    static QString addressWithAppParameters(const QString& url);
    // Whether a page at `url` may talk to the app through the bridge.
    bool bridgeAllowedFor(const QUrl& url) const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // A message the page posted through the bridge.
    virtual void didReceiveBridgeMessage(const QString& name, const QJsonValue& body);

private:
    QString m_webUrl;
    bool m_allowsBridge = true;
    bool m_stopCache = false;
    platform::WebView* m_webView = nullptr;
};
