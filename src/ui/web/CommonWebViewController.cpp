#include "ui/web/CommonWebViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQViewOwners.h"
#include "ui/share/KQShareModel.h"
#include "core/route/DoctorRoutes.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "core/model/ProfileModels.h"
#include "ui/app/KQUiHooks.h"
#include "ui/route/KQSchemeRoute.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/photo/KQPhotoBroswerViewController.h"

#include <kestova/BuildConfig.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <optional>

namespace {

// What a page may hand over through the bridge.
constexpr int kMaxBridgeImages = 50;
constexpr int kMaxBridgeIdLength = 64;

bool isHttpPage(const QUrl& u) {
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
           && !u.host().isEmpty() && u.userInfo().isEmpty();
}

bool isLoopbackName(const QString& host) {
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int effectivePort(const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); }

// A plain whole number as text ("21"), the only score a self-test has.
bool isWholeNumberText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,9}$"));
    return number.match(text).hasMatch();
}

// A self-test's name as the self-test list gave it, when the list names it.
std::optional<QString> selfTestNameIn(const QList<DiseaseSelfTestModel>& list, const QString& id) {
    for (const DiseaseSelfTestModel& m : list)
        if (m.selfExamInfoId == id && !m.examName.trimmed().isEmpty()) return m.examName.trimmed();
    return std::nullopt;
}

std::optional<QString> cachedSelfTestName(const QString& id) {
    return selfTestNameIn(model::Store::search<DiseaseSelfTestModel>(QStringLiteral("selfExamInfoId = ?"), {id}), id);
}

} // namespace

// The page starts below the navigation bar: a web page has no inset of its own to keep its top clear.
CommonWebViewController::CommonWebViewController(QObject* parent) : platform::ViewController(parent) {
    setEdgesForExtendedLayout(RectEdgeNone);
}

QString CommonWebViewController::addressWithAppParameters(const QString& url) {
    if (url.isEmpty()) return QString();
    const QString ide = KQUtils::channelType() == 1 ? QStringLiteral("ide=product") : QStringLiteral("ide=dev");
    const QString params = ide + QStringLiteral("&version=") + QString::fromUtf8(buildconfig::kShortVersion);
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + params;
}

bool CommonWebViewController::isAppPage(const QUrl& url) {
    if (!isHttpPage(url)) return false;
    const QString host = url.host().toLower();
    const QUrl main(KQWebHost::getMainUrl());
    if (isHttpPage(main) && main.host().toLower() == host && main.scheme() == url.scheme()
        && effectivePort(main) == effectivePort(url))
        return true;
    // A loopback page is the app's only as the main server itself: any other local service is not.
    if (isLoopbackName(host)) return false;
    return KQSchemeRoute::isPlatformUrl(url.toString());
}

bool CommonWebViewController::isPlatformPage(const QUrl& url) {
    if (!isAppPage(url)) return false;
    const QUrl main(KQWebHost::getMainUrl());
    if (url.host().toLower() != main.host().toLower() || effectivePort(url) != effectivePort(main)) return true;   // a platform host
    const QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    if (path.contains(QLatin1String("/../")) || path.contains(QLatin1Char('\\'))) return false;
    static const QLatin1String kPagePaths[] = {QLatin1String("/pages/"), QLatin1String("/ks-api/static/")};
    for (const QLatin1String& prefix : kPagePaths)
        if (path.startsWith(prefix)) return true;
    return false;
}

bool CommonWebViewController::bridgeAllowedFor(const QUrl& url) const { return m_allowsBridge && isPlatformPage(url); }

void CommonWebViewController::setShareModel(const QVariantMap& model) {
    m_shareModel = model;
    if (!isViewLoaded()) return;
    QPointer<CommonWebViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        m_shareModel.isEmpty() ? nullptr
                               : platform::BarButtonItem::withImageNamed(QStringLiteral("doctorDetailShareWhite"), [self] {
                                     if (self) self->shareAction();
                                 }, this));
}

QString CommonWebViewController::scrollOffsetKey(const QString& address) {
    return QStringLiteral("KQWebScrollOffset.")
           + QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex());
}

double CommonWebViewController::storedScrollOffset(const QString& address) {
    const double y = platform::UserDefaults::standard().doubleForKey(scrollOffsetKey(address));
    return std::isfinite(y) && y > 0 ? y : 0;
}

void CommonWebViewController::storeScrollOffset(const QString& address, double offset) {
    if (address.isEmpty()) return;
    if (!std::isfinite(offset) || offset <= 0) platform::UserDefaults::standard().remove(scrollOffsetKey(address));
    else platform::UserDefaults::standard().setValue(scrollOffsetKey(address), offset);
}

QString CommonWebViewController::kestovaDetailUrl() { return KQWebHost::getMainUrl() + QStringLiteral("/nimb/kestovaDetail.html"); }

void CommonWebViewController::showKestovaDetailViewFromNavigationController(platform::NavigationController* nav) {
    if (!nav) return;
    auto* web = new CommonWebViewController;
    web->setWebUrl(kestovaDetailUrl());
    web->setStopCache(true);
    web->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(web, true);
}

void CommonWebViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), Qt::white);
    QPointer<CommonWebViewController> self(this);
    if (!navigationItem()->leftBarButtonItem())
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this));
    if (!m_shareModel.isEmpty()) setShareModel(m_shareModel);
    m_webView = new platform::WebView(view());
    m_webView->setObjectName(QStringLiteral("commonWebView"));
    m_webView->setBridge([self](const QUrl& u) {
                             if (!self || !self->bridgeAllowedFor(u)) return false;
                             // A page the page itself went to is no longer what the app opened.
                             if (!self->isOpenedAddress(u)) self->m_openedFromOutside = true;
                             return true;
                         },
                         [self](const QString& name, const QJsonValue& body) {
                             if (self) self->didReceiveBridgeMessage(name, body);
                         });
    QObject::connect(m_webView, &platform::WebView::titleChanged, this, [self](const QString& t) {
        if (!self || !self->title().isEmpty() || self->m_webView == nullptr) return;
        // Until the document names itself the engine reports its address as the title: not a title.
        const QUrl u = self->m_webView->url();
        if (t == u.toString() || t == u.toString(QUrl::RemoveScheme).mid(2)) return;
        self->setTitle(t);
    });
    QObject::connect(m_webView, &platform::WebView::loadFinished, this, [self](bool ok) {
        if (self && ok) self->restoreScrollOffset();
    });
    // A page that cannot be shown says so, with a way to try again or to leave.
    m_webView->setFailureTexts(QStringLiteral("加载失败"), QStringLiteral("重试"), QStringLiteral("返回"));
    QObject::connect(m_webView, &platform::WebView::backRequested, this, [self] {
        if (!self) return;
        platform::NavigationController* nav = self->navigationController();
        if (!nav) nav = KQUtils::navigationControllerForView(self->view());
        if (nav) nav->popViewControllerAnimated(true);
    });
    m_webView->show();
    platform::View::setFrame(m_webView, QRectF(0, 0, view()->width(), view()->height()));
    if (!m_webUrl.isEmpty()) reloadWithWebUrl();
}

void CommonWebViewController::viewDidLayoutSubviews() {
    // The page fills the view (which starts below the bar); a subclass that places it overrides this.
    if (m_webView) platform::View::setFrame(m_webView, QRectF(0, 0, view()->width(), view()->height()));
}

void CommonWebViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (!m_webView || !m_webView->isEngineLoaded()) return;
    storeScrollOffset(loadedAddress(), m_webView->verticalScrollOffset());
}

void CommonWebViewController::restoreScrollOffset() {
    const double y = storedScrollOffset(loadedAddress());
    if (y <= 0 || !m_webView) return;
    m_webView->evaluateJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(qint64(y)), {});
}

void CommonWebViewController::reloadWithWebUrl() {
    QPointer<CommonWebViewController> self(this);
    platform::dispatch::async_main([self] {
        if (!self || !self->m_webView) return;
        const QUrl url(self->loadedAddress(), QUrl::StrictMode);
        if (!isHttpPage(url)) {
            // No address, or none of a web page: nothing to load, and the user is told.
            self->m_webView->loadUrl(url);
            return;
        }
        const NimbUser& user = NimbUser::sharedInstance();
        if (isAppPage(url) && user.isLoggedIn()) {
            self->m_webView->setCookie(url, QStringLiteral("kestova_uid"), user.userId());
            self->m_webView->setCookie(url, QStringLiteral("kestova_token"), user.accessToken());
        }
        self->m_webView->loadUrl(url, 15, self->m_stopCache);
    });
}

void CommonWebViewController::shareAction() {
    KQShareModel::shareInformation(KQShareModel::fromMap(m_shareModel), this);
}

bool CommonWebViewController::isOpenedAddress(const QUrl& pageUrl) const {
    const QUrl::FormattingOptions same = QUrl::RemoveFragment | QUrl::NormalizePathSegments | QUrl::StripTrailingSlash;
    const QString page = pageUrl.adjusted(same).toString(QUrl::RemoveQuery);
    for (const QString& opened : {m_webUrl, loadedAddress()})
        if (QUrl(opened).adjusted(same).toString(QUrl::RemoveQuery) == page) return true;
    return false;
}

bool CommonWebViewController::hasPendingBridgeRequest() const {
    // The question counts until its answer is handled (through its closing), or it is gone unanswered.
    return m_selfTestSubmitting || m_selfTestNameQuery || (m_awaitingAnswer && m_confirmAlert);
}

bool CommonWebViewController::didReceiveBridgeMessage(const QString& name, const QJsonValue& body) {
    // A second request while one is pending would put a new question over the one being read.
    if (hasPendingBridgeRequest()) return false;
    if (name == QLatin1String("selfTestResult")) {
        // A self-test page hands its finished result over; the app posts it.
        if (!body.isObject() || body.toObject().isEmpty()) return false;
        if (m_openedFromOutside) return confirmSelfTestResult(body.toObject());
        submitSelfTestResult(DiseaseTestResultModel::fromDictionary(body.toObject()));
        return true;
    }
    if (name == QLatin1String("showImages")) {
        // {"urls": [http(s) addresses], "index": the one to show first}
        const QJsonArray list = body.toObject().value(QStringLiteral("urls")).toArray();
        if (list.isEmpty() || list.size() > kMaxBridgeImages) return false;
        QStringList urls;
        for (const QJsonValue& v : list) {
            if (!v.isString() || !isHttpPage(QUrl(v.toString(), QUrl::StrictMode))) return false;
            urls << v.toString();
        }
        const QJsonValue indexValue = body.toObject().value(QStringLiteral("index"));
        const double index = indexValue.isUndefined() ? 0 : indexValue.toDouble(-1);
        if (index < 0 || index >= urls.size() || index != std::floor(index)) return false;
        if (!navigationController()) return false;
        // The page's pictures in the full-screen browser, on the tapped one.
        navigationController()->pushViewController(new KQPhotoBroswerViewController(urls, qint64(index)), true);
        return true;
    }
    if (name == QLatin1String("openDoctor")) {
        // {"doctorId": "<id>"}
        const QJsonValue id = body.toObject().value(QStringLiteral("doctorId"));
        if (!id.isString() || id.toString().trimmed().isEmpty() || id.toString().size() > kMaxBridgeIdLength) return false;
        if (!navigationController()) return false;
        return route::open(this, DoctorDetailRoute{id.toString().trimmed()}) != nullptr;
    }
    return false;
}

// A page that something outside the app opened may hand a result over only as the user's choice:
// the user sees what will be stored and stores it, or not. A result whose values no self-test has
// is refused without asking.
bool CommonWebViewController::confirmSelfTestResult(const QJsonObject& body) {
    const DiseaseTestResultModel result = DiseaseTestResultModel::fromDictionary(body);
    static const QRegularExpression idPattern(QStringLiteral("^-?[0-9A-Za-z_]{1,64}$"));
    if (!idPattern.match(result.selfExamInfoId).hasMatch()) return false;
    if (!result.examMark.isEmpty() && !isWholeNumberText(result.examMark)) return false;
    for (const DiseaseTestAnswerModel& a : result.questionList)
        if (!a.mark.isEmpty() && !isWholeNumberText(a.mark)) return false;
    if (!isViewLoaded()) return false;
    if (const std::optional<QString> name = cachedSelfTestName(result.selfExamInfoId)) {
        askToStoreSelfTestResult(result, *name);
        return true;
    }
    // The user is told which test they would store: without the list, the server's list names it.
    // A result of a test the list does not have is refused; the page hears that nothing was stored.
    const auto& querySelfTests = KQUiHooks::shared().querySelfTests;
    if (!querySelfTests) return false;
    m_selfTestNameQuery = true;
    QPointer<CommonWebViewController> self(this);
    querySelfTests(
        [self, result](const std::optional<QList<DiseaseSelfTestModel>>& list) {
            if (!self) return;
            self->m_selfTestNameQuery = false;
            if (list && !list->isEmpty()) {
                // The list screen shows the same rows: they are kept as it keeps them.
                model::Store::removeWhere<DiseaseSelfTestModel>();
                model::Store::saveAll(*list);
            }
            const std::optional<QString> name = list ? selfTestNameIn(*list, result.selfExamInfoId) : std::nullopt;
            if (name && self->isVisible()) self->askToStoreSelfTestResult(result, *name);
            else self->tellPageSelfTestOutcome(false);
        },
        [self](const QJsonValue& reply) {
            if (!self) return;
            self->m_selfTestNameQuery = false;
            // A refusal with its own message is shown by the central handling; anything else here.
            const bool refusedWithMessage =
                reply.isObject() && !reply.toObject().value(QStringLiteral("message")).toString().isEmpty();
            if (!refusedWithMessage) KQUtils::showHudError(QStringLiteral("加载健康自测失败！"));
            self->tellPageSelfTestOutcome(false);
        });
    return true;
}

// The question is fixed once shown, and a tap in its first moment is not taken as its answer.
void CommonWebViewController::askToStoreSelfTestResult(const DiseaseTestResultModel& result, const QString& testName) {
    QString message = QStringLiteral("此页面请求为您保存以下自测结果：\n%1").arg(testName);
    if (!result.examMark.isEmpty()) message += QStringLiteral("\n得分：%1").arg(result.examMark);
    if (!result.questionList.isEmpty()) message += QStringLiteral("\n答题：%1题").arg(result.questionList.size());
    message += QStringLiteral("\n确认后将保存到您的健康档案。");
    QPointer<CommonWebViewController> self(this);
    auto* alert = new platform::AlertController(QStringLiteral("保存自测结果"), message);
    alert->addAction(QStringLiteral("取消"), platform::AlertController::ActionStyle::Cancel);
    alert->addAction(QStringLiteral("确认保存"));
    alert->setTapGuard(kConfirmTapGuardMs);
    alert->setCompletion([self, result](int index) {
        if (!self) return;
        self->m_awaitingAnswer = false;
        if (index == 1) self->submitSelfTestResult(result);
        else self->tellPageSelfTestOutcome(false);
    });
    m_confirmAlert = alert;
    m_awaitingAnswer = true;
    alert->show();
}

// The result goes to the server, and the page hears the outcome once it is known (its
// kestovaSelfTestOutcome(stored), when it has one): it says "submitted" only for a stored result.
void CommonWebViewController::submitSelfTestResult(const DiseaseTestResultModel& result) {
    const auto& submit = KQUiHooks::shared().submitSelfTestResult;
    if (!submit) {
        tellPageSelfTestOutcome(false);
        return;
    }
    QPointer<CommonWebViewController> self(this);
    m_selfTestSubmitting = true;
    submit(result, m_selfTestEntry, [self](bool stored) {
        if (!self) return;
        self->m_selfTestSubmitting = false;
        self->tellPageSelfTestOutcome(stored);
    });
}

void CommonWebViewController::tellPageSelfTestOutcome(bool stored) {
    if (!m_webView) return;
    m_webView->evaluateJavaScript(
        stored ? QStringLiteral("window.kestovaSelfTestOutcome && window.kestovaSelfTestOutcome(true)")
               : QStringLiteral("window.kestovaSelfTestOutcome && window.kestovaSelfTestOutcome(false)"),
        nullptr);
}
