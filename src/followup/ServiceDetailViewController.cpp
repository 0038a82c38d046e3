#include "followup/ServiceDetailViewController.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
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
    screen->setType(type);
    return screen;
}

void ServiceDetailViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("门诊服务"));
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
    m_message->setText(m_type == 1 || m_doctorId.isEmpty()
                           ? QStringLiteral("去医院服务帮您快速安排就医，该功能目前只对部分地区开放。")
                           : QStringLiteral("该医生的门诊服务"));
    m_message->show();
}

void ServiceDetailViewController::viewDidLayoutSubviews() {
    if (m_message) m_message->setFrame(QRectF(20, 40, view()->width() - 40, 80));
}
