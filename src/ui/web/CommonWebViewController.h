#pragma once
#include "core/request/KQEntry.h"
// The common web page screen: a server page filling the view, with the app's query parameters
// ("ide" and "version") added to its address. The page's script bridge and the app cookie reach
// only pages of the platform's own hosts, and the bridge only when the opener allows it. On a page
// that something outside the app opened (an app link, a scanned code, a push), a bridge message that
// stores something for the user is carried out only after the user confirms what will be stored. A page's
// vertical scroll offset is remembered per address (under a hash of it) and restored on the next
// load. With a share model the screen shows a share button.
#include "platform/ui/screens/ViewController.h"

#include <QJsonValue>
#include <QPointer>
#include <QVariantMap>

namespace platform { class AlertController; class NavigationController; class WebView; }

struct DiseaseTestResultModel;

class CommonWebViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString webUrl READ webUrl WRITE setWebUrl)
    // Older callers name the address "url" or "urlString", and the bridge switch "scriptBridgeEnabled".
    Q_PROPERTY(QString url READ webUrl WRITE setWebUrl)
    Q_PROPERTY(QString urlString READ webUrl WRITE setWebUrl)
    Q_PROPERTY(bool allowsBridge READ allowsBridge WRITE setAllowsBridge)
    Q_PROPERTY(bool scriptBridgeEnabled READ allowsBridge WRITE setAllowsBridge)
    Q_PROPERTY(bool stopCache READ stopCache WRITE setStopCache)
    // Set when an address from outside the app opened the page: an app link, a scanned code, a push,
    // a link in a chat message, a banner or launch advertisement of the server (not the app itself).
    Q_PROPERTY(bool openedFromOutside READ openedFromOutside WRITE setOpenedFromOutside)
    // The share model as a map of its fields ("shareTitle", "shareDescription", "shareMediaUrl",
    // "detailUrl"); an empty map shows no share button.
    Q_PROPERTY(QVariantMap shareModel READ shareModel WRITE setShareModel)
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
    bool openedFromOutside() const { return m_openedFromOutside; }
    // Whether a page's address is the one the app opened (its query and fragment aside); a page
    // the page itself navigated to asks as one from outside does.
    bool isOpenedAddress(const QUrl& pageUrl) const;
    void setOpenedFromOutside(bool on) { m_openedFromOutside = on; }
    QVariantMap shareModel() const { return m_shareModel; }
    void setShareModel(const QVariantMap& model);

    // Loads the page (on the main queue) when an address is set: an http or https address only,
    // with the cookie on the platform's hosts; the stored scroll offset returns when it loaded.
    void reloadWithWebUrl();
    platform::WebView* webView() const { return m_webView; }

    // The address with the app's parameters, as setWebUrl stores it.
    static QString addressWithAppParameters(const QString& url);
    // Whether a page at `url` may have the bridge and the cookie: http or https without user
    // info, on the main server's own host and port, or on one of the platform's named hosts
    // (subdomains included; the loopback names only as the main server itself).
    static bool isAppPage(const QUrl& url);
    // Whether a page at `url` is one of the platform's pages, which alone get the bridge: an app page
    // (isAppPage) that, on the main server, lies under its page paths ("/pages/", "/ks-api/static/").
    // Anything else the main server answers (stored objects, debug pages, operations) is no page of
    // the platform's, whatever its type.
    static bool isPlatformPage(const QUrl& url);
    // Whether a page at `url` may talk to this screen through the bridge.
    bool bridgeAllowedFor(const QUrl& url) const;

    // The user-defaults key of an address's stored scroll offset (a hash, never the address).
    static QString scrollOffsetKey(const QString& address);
    static double storedScrollOffset(const QString& address);
    static void storeScrollOffset(const QString& address, double offset);

    // The fixed doctor-introduction page of the platform's web server.
    static QString kestovaDetailUrl();
    // Pushes that page (without the cache, the tab bar hidden) on `nav`.
    static void showKestovaDetailViewFromNavigationController(platform::NavigationController* nav);

    // A message the page posted through the bridge (after the host check). Returns false when the
    // message was refused: an unknown name or arguments of the wrong shape.
    // On a page opened from outside, a message that stores something for the user (today the
    // self-test result) is only checked here and put to the user first; it is carried out when the
    // user confirms. Messages that only show something (pictures, a doctor's page) are not asked about.
    // One request of the page's is pending at a time: while the user is asked about one, or it is
    // being stored, every further message is refused, so what the user reads is what is stored.
    virtual bool didReceiveBridgeMessage(const QString& name, const QJsonValue& body);
    bool hasPendingBridgeRequest() const;
    // How long the confirmation takes no tap after it appeared (ms).
    static constexpr int kConfirmTapGuardMs = 500;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    void shareAction();
    void restoreScrollOffset();
    bool confirmSelfTestResult(const QJsonObject& body);
    void askToStoreSelfTestResult(const DiseaseTestResultModel& result, const QString& testName);
    void tellPageSelfTestOutcome(bool stored);
    QString m_webUrl;
    bool m_allowsBridge = true;
    bool m_stopCache = false;
    bool m_openedFromOutside = false;
    // The page's self-test result: one entry, so a second try after an unknown outcome stores it once.
    kqrequest::Entry m_selfTestEntry;
    QPointer<platform::AlertController> m_confirmAlert;   // the question put to the user
    bool m_awaitingAnswer = false;                        // ... until its answer is handled
    bool m_selfTestSubmitting = false;
    bool m_selfTestNameQuery = false;   // the self-test list is asked for the name to show
    void submitSelfTestResult(const DiseaseTestResultModel& result);
    QVariantMap m_shareModel;
    platform::WebView* m_webView = nullptr;
};
