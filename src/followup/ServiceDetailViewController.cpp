#include "followup/ServiceDetailViewController.h"

#include "doctor/Doctor.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

KESTOVA_REGISTER_SCREEN(ServiceDetailViewController)

ServiceDetailViewController::ServiceDetailViewController(QObject* parent) : platform::ViewController(parent) {}

ServiceDetailViewController* ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(const QString& doctorId,
                                                                                                         qint64 type) {
    auto* screen = new ServiceDetailViewController();
    screen->setDoctorId(doctorId);
    screen->setFromType(type);
    return screen;
}

ServiceDetailViewController* ServiceDetailViewController::inquiryServiceDetailViewControllerWithDoctorId(
    const QString& doctorId, const QString& webUrl, double inquiryPrice) {
    auto* screen = new ServiceDetailViewController();
    screen->setDoctorId(doctorId);
    screen->setFromType(2);
    screen->setWebUrl(webUrl);
    screen->setInquiryPrice(inquiryPrice);
    return screen;
}

void ServiceDetailViewController::inquiryAction() {
    KQInquiryHelper::createInquiryWithDoctor(Doctor::initWithDoctorId(m_doctorId, QString()), m_book);
}

void ServiceDetailViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("优质就医"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<ServiceDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_message = new platform::Label(view());
    m_message->setObjectName(QStringLiteral("serviceMessage"));
    m_message->setNumberOfLines(0);
    m_message->setFont(ThemeFont::ThemeFont15());
    m_message->setTextColor(QColor(74, 74, 74));
    m_message->setTextAlignment(Qt::AlignHCenter);
    m_message->setText(QStringLiteral("优质就医帮您快速安排线下就诊，该服务目前只对部分地区开放。"));
    m_message->show();
    m_book = new platform::Button(view());
    m_book->setObjectName(QStringLiteral("bookButton"));
    m_book->setTitle(QStringLiteral("立即预约"));
    m_book->setTitleColor(Qt::white);
    m_book->setTitleFont(ThemeFont::ThemeFont16());
    m_book->setBackgroundColor(QColor(38, 177, 125));
    m_book->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (!self) return;
        if (self->m_fromType == 2) self->inquiryAction();
        else self->bookAction();
    });
    m_book->show();
    if (m_fromType == 2) {
        navigationItem()->setTitle(QStringLiteral("在线咨询"));
        m_message->setText(QStringLiteral("图文在线咨询，医生将在24小时内回复。"));
        m_book->setTitle(platform::cformat("发起咨询(%.2f元)", m_inquiryPrice));
        // The service's page, when there is one, opens in the web page screen.
        if (!m_webUrl.isEmpty()) {
            navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] {
                if (!self || !self->navigationController()) return;
                platform::ViewController* web = platform::ScreenRegistry::shared().create(QStringLiteral("CommonWebViewController"));
                if (!web) return;
                web->setProperty("webUrl", self->m_webUrl);
                web->setHidesBottomBarWhenPushed(true);
                self->navigationController()->pushViewController(web, true);
            }, QStringLiteral("服务说明"), this));
        }
    }
}

void ServiceDetailViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    if (m_message) m_message->setFrame(QRectF(20, 40, W - 40, 80));
    if (m_book) m_book->setFrame(QRectF(0, H - 44, W, 44));
}

void ServiceDetailViewController::bookAction() {
    if (!navigationController()) return;
    platform::ViewController* search = platform::ScreenRegistry::shared().create(QStringLiteral("SearchedDoctorAndTeamViewController"));
    if (!search) return;
    search->setProperty("title", QStringLiteral("找医生"));
    search->setProperty("doctorId", m_doctorId);
    search->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(search, true);
}
