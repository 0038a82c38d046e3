#include "pay/PurchaseRehabilitationViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewHelpers.h"
#include <QJsonArray>
#include <QJsonObject>
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "shell/KQShellServices.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

KESTOVA_REGISTER_SCREEN(PurchaseRehabilitationViewController)

namespace {

QString planName(int serviceClass) {
    return (serviceClass == 12 || serviceClass == 14) ? QStringLiteral("康复计划(年)") : QStringLiteral("康复计划(季)");
}

// The shell's ways in (routes, home) open the purchase through these.
struct ShellHooks {
    ShellHooks() {
        KQShellServices& s = KQShellServices::shared();
        if (!s.purchaseRehabilitationVcFromHome)
            s.purchaseRehabilitationVcFromHome = [] { return new PurchaseRehabilitationViewController(); };
        if (!s.purchaseRehabilitationVcWithDoctorId)
            s.purchaseRehabilitationVcWithDoctorId = [](const QString& id, const QString& name, int type) -> platform::ViewController* {
                return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(id, name, type);
            };
        if (!s.purchaseRehabilitationVcWithDoctorTeamId)
            s.purchaseRehabilitationVcWithDoctorTeamId = [](const QString& id, const QString& name, int type) -> platform::ViewController* {
                return PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(id, name, type);
            };
    }
};
const ShellHooks shellHooks;

} // namespace

PurchaseRehabilitationViewController::PurchaseRehabilitationViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

PurchaseRehabilitationViewController* PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(
    const QString& doctorId, const QString& doctorName, qint64 doingServiceType) {
    auto* vc = new PurchaseRehabilitationViewController();
    vc->setDoctorId(doctorId);
    vc->setDoctorName(doctorName);
    vc->setDoingServiceType(doingServiceType);
    return vc;
}

PurchaseRehabilitationViewController* PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(
    const QString& teamId, const QString& teamName, qint64 doingServiceType) {
    auto* vc = new PurchaseRehabilitationViewController();
    vc->setDoctorTeamId(teamId);
    vc->setDoctorTeamName(teamName);
    vc->setDoingServiceType(doingServiceType);
    return vc;
}

QList<int> PurchaseRehabilitationViewController::offeredClasses() const {
    if (!m_teamId.isEmpty() && m_doctorId.isEmpty()) return {14, 15};
    return {12, 13};
}

void PurchaseRehabilitationViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("定制康复管理服务"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<PurchaseRehabilitationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_who = new platform::Label(view());
    m_who->setObjectName(QStringLiteral("purchaseFor"));
    m_who->setFont(ThemeFont::ThemeFont16());
    m_who->setTextColor(kqtheme::darkText());
    if (!m_doctorId.isEmpty()) m_who->setText(QStringLiteral("服务医生：%1").arg(m_doctorName));
    else if (!m_teamId.isEmpty()) m_who->setText(QStringLiteral("服务团队：%1").arg(m_teamName));
    else m_who->setText(QStringLiteral("请先选择服务医生"));
    m_who->show();
    m_state = new platform::Label(view());
    m_state->setObjectName(QStringLiteral("purchaseState"));
    m_state->setFont(ThemeFont::ThemeFont13());
    m_state->setTextColor(QColor(153, 153, 153));
    m_state->setNumberOfLines(0);
    if (m_doing == 2) m_state->setText(QStringLiteral("您正在进行该服务，重新购买后将终止当前服务。"));
    else if (m_doing == 1) m_state->setText(QStringLiteral("您正在进行其他医生的服务，购买后将切换到当前选择。"));
    m_state->show();
    for (int c : offeredClasses()) {
        auto* option = new platform::Button(view());
        option->setObjectName(QStringLiteral("planOption%1").arg(c));
        option->setTag(c);
        option->setTitle(planName(c));
        option->setTitleFont(ThemeFont::ThemeFont15());
        option->setTitleColor(kqtheme::darkText());
        option->setTitleColor(Qt::white, platform::ControlState::Selected);
        option->setBackgroundColor(Qt::white);
        option->setBackgroundColor(kqtheme::appGreen(), platform::ControlState::Selected);
        option->setCornerRadius(4);
        option->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->selectClass(b->tag()); });
        option->show();
        m_options.append(option);
    }
    m_buy = new platform::Button(view());
    m_buy->setObjectName(QStringLiteral("purchaseButton"));
    m_buy->setTitle(QStringLiteral("立即购买"));
    m_buy->setTitleColor(Qt::white);
    m_buy->setTitleFont(ThemeFont::ThemeFont16());
    m_buy->setBackgroundColor(kqtheme::appGreen());
    m_buy->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->purchaseAction(); });
    m_buy->setEnabled(!m_doctorId.isEmpty() || !m_teamId.isEmpty());
    m_buy->show();
    selectClass(offeredClasses().value(0));
    loadOffer();
}

// The plans on offer with their prices, for the doctor or team chosen (or in general).
void PurchaseRehabilitationViewController::loadOffer() {
    QJsonObject params;
    if (!m_doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), m_doctorId);
    if (!m_teamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), m_teamId);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<PurchaseRehabilitationViewController> self(this);
    auto api = KQNetWorkApi::create(params, KQWebHost::queryRehabilitationServiceInfoUrl(), QStringLiteral("沐家端查询康复管理服务"));
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [self](const QJsonValue& data) {
            platform::ProgressHUD::dismiss();
            if (self) self->applyOffer(data);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("加载失败")); });
}

void PurchaseRehabilitationViewController::applyOffer(const QJsonValue& data) {
    const QJsonArray infos = data.toObject().value(QStringLiteral("infos")).toArray();
    for (const QJsonValue& v : infos) {
        const QJsonObject info = v.toObject();
        qint64 serviceClass = 0;
        if (!model::int64FromJson(info.value(QStringLiteral("serviceClass")), serviceClass) || !offeredClasses().contains(int(serviceClass)))
            continue;
        QString price, name;
        model::stringFromJson(info.value(QStringLiteral("discountPrices")), price);
        model::stringFromJson(info.value(QStringLiteral("serviceName")), name);
        if (!price.isEmpty()) m_prices.insert(int(serviceClass), price);
        if (!name.isEmpty()) m_names.insert(int(serviceClass), name);
    }
    refreshOptions();
}

void PurchaseRehabilitationViewController::refreshOptions() {
    for (platform::Button* b : m_options) {
        const int c = int(b->tag());
        const QString name = m_names.value(c, planName(c));
        const QString price = m_prices.value(c);
        b->setTitle(price.isEmpty() ? name : name + QStringLiteral("  ￥") + price);
    }
}

void PurchaseRehabilitationViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), top = 64;   // under the navigation bar
    if (m_who) m_who->setFrame(QRectF(15, top + 20, W - 30, 20));
    if (m_state) m_state->setFrame(QRectF(15, top + 45, W - 30, 36));
    for (int i = 0; i < m_options.size(); ++i) m_options[i]->setFrame(QRectF(15, top + 90 + i * 54, W - 30, 44));
    if (m_buy) m_buy->setFrame(QRectF(0, H - 44, W, 44));
}

void PurchaseRehabilitationViewController::selectClass(int serviceClass) {
    m_selected = serviceClass;
    for (platform::Button* b : m_options) b->setSelected(b->tag() == serviceClass);
}

void PurchaseRehabilitationViewController::purchaseAction() {
    purchaseRehabilitationServiceWithDoctorId(m_doctorId, m_teamId, m_selected, m_buy, navigationController());
}

void PurchaseRehabilitationViewController::purchaseRehabilitationServiceWithDoctorId(const QString& doctorId,
                                                                                     const QString& doctorTeamId,
                                                                                     int serviceClass, platform::Button* button,
                                                                                     platform::NavigationController* nav) {
    QPointer<platform::Button> pressed(button);
    QPointer<platform::NavigationController> stack(nav ? nav : KQUtils::displayedNavigationController());
    if (pressed) pressed->setEnabled(false);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QJsonObject params;
    if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
    if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    if (serviceClass > 0) params.insert(QStringLiteral("serviceClass"), serviceClass);
    auto api = KQNetWorkApi::create(params, KQWebHost::createRehabilitationOrderUrl(), QStringLiteral("定制康复管理服务"));
    api->setRequestMethod(QRNRequestMethodPost);
    api->requestWithSuccessBlock(
        [pressed, stack](const QJsonValue& data) {
            if (pressed) pressed->setEnabled(true);
            // "createOrder" is the order booked for the plan; it waits for payment when "needPay" says so.
            const QJsonObject order = data.toObject().value(QStringLiteral("createOrder")).toObject();
            qint64 needPay = 0;
            model::int64FromJson(order.value(QStringLiteral("needPay")), needPay);
            if (needPay != 0) {
                platform::ProgressHUD::dismiss();
                platform::ViewController* confirm = platform::ScreenRegistry::shared().create(QStringLiteral("ConfirmOrderViewController"));
                if (!confirm) return;
                if (!stack) { delete confirm; return; }
                confirm->setProperty("serviceName", QStringLiteral("康复计划"));
                confirm->setProperty("orderData", order.toVariantMap());
                confirm->setHidesBottomBarWhenPushed(true);
                stack->pushViewController(confirm, true);
                return;
            }
            KQUtils::executeMainQueue([stack] {
                platform::ProgressHUD::dismiss();
                if (stack) stack->popToRootViewControllerAnimated(true);
            }, 0.6);
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("定制失败"));
        });
}
