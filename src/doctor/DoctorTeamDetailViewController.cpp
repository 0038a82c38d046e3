#include "doctor/DoctorTeamDetailViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQViewHelpers.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QUrl>

KESTOVA_REGISTER_SCREEN(DoctorTeamDetailViewController)

namespace {
constexpr double kTeamTopHeight = 150;
const QString kMemberCellId = QStringLiteral("DoctorCellID");

// Rows: 0 "团队简介", 1 the introduction, 2 "团队成员(n)", then the members.
constexpr int kFixedRows = 3;

QString countText(const QJsonValue& v) {
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    if (v.isString() && !v.toString().isEmpty()) return v.toString();
    return QStringLiteral("0");
}
} // namespace

DoctorTeamDetailViewController::DoctorTeamDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

DoctorTeamDetailViewController::~DoctorTeamDetailViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void DoctorTeamDetailViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    const double W = kqtheme::screenWidth();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    navigationItem()->setTitle(QStringLiteral("医生团队"));
    QPointer<DoctorTeamDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    auto* top = new QWidget(root);
    top->setObjectName(QStringLiteral("teamTopView"));
    platform::View::setBackgroundColor(top, kqtheme::appGreen());
    platform::View::setFrame(top, QRectF(0, 0, W, kTeamTopHeight));
    m_head = new platform::ImageView(top);
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setCornerRadius(36);
    m_head->setClipsToBounds(true);
    m_head->setFrame(QRectF(W / 2 - 36, 10, 72, 72));
    m_name = new platform::Label(top);
    m_name->setObjectName(QStringLiteral("teamName"));
    m_name->setFont(ThemeFont::ThemeFont17());
    m_name->setTextColor(Qt::white);
    m_name->setTextAlignment(Qt::AlignHCenter);
    m_name->setFrame(QRectF(15, 92, W - 30, 20));
    m_fans = new platform::Label(top);
    m_fans->setObjectName(QStringLiteral("teamFans"));
    m_fans->setFont(ThemeFont::ThemeFont14());
    m_fans->setTextColor(Qt::white);
    m_fans->setTextAlignment(Qt::AlignRight);
    m_fans->setFrame(QRectF(15, 122, W / 2 - 30, 14));
    m_served = new platform::Label(top);
    m_served->setObjectName(QStringLiteral("teamServed"));
    m_served->setFont(ThemeFont::ThemeFont14());
    m_served->setTextColor(Qt::white);
    m_served->setFrame(QRectF(W / 2 + 15, 122, W / 2 - 30, 14));
    top->show();

    m_table = new platform::TableView(platform::TableViewStyle::Plain);
    m_table->setObjectName(QStringLiteral("teamTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    platform::View::addSubview(root, m_table);
    m_table->setGeometry(0, int(kTeamTopHeight), root->width(), std::max(0, root->height() - int(kTeamTopHeight)));
    queryData();
}

void DoctorTeamDetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void DoctorTeamDetailViewController::queryData() {
    if (m_teamId.isEmpty()) return;
    m_loading = true;
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    const QJsonObject params{{QStringLiteral("doctorTeamId"), m_teamId}, {QStringLiteral("serviceClass"), m_serviceClass}};
    QPointer<DoctorTeamDetailViewController> self(this);
    KQNetWorkApi::startRequestWithParams(
        params, KQWebHost::queryDoctorTeamInfoUserUrl(), QStringLiteral("查询医生团队详情"), QRNRequestMethodGet, -1,
        [self](const QJsonValue& data, bool isCache) { if (self) self->replyArrived(data, isCache); },
        [self](const QJsonValue& reply) {
            if (!self) return;
            self->m_loading = false;
            // The spinner ends with a message, also when no reply came back at all.
            const QString message = reply.toObject().value(QStringLiteral("message")).toString();
            platform::ProgressHUD::showError(message.isEmpty() ? QStringLiteral("加载失败，请检查网络") : message);
        });
}

void DoctorTeamDetailViewController::replyArrived(const QJsonValue& data, bool isCache) {
    if (!isCache) {
        m_loading = false;
        platform::ProgressHUD::dismiss();
    }
    if (!data.isObject()) return;   // keep what the page shows
    const QJsonObject o = data.toObject();
    DoctorTeamModel team = DoctorTeamModel::ParseWithDict(o);
    team.teamId = m_teamId;
    m_team = team;
    m_rehabilitationParams = QJsonObject();
    for (const char* key : {"selectServiceClass", "selectServiceDiscountPrices", "selectServiceName", "selectServiceOpenSituation"})
        if (o.contains(QLatin1String(key))) m_rehabilitationParams.insert(QLatin1String(key), o.value(QLatin1String(key)));
    refreshDoctorData();
}

void DoctorTeamDetailViewController::refreshDoctorData() {
    if (!m_team) {
        if (m_head) m_head->hide();
        return;
    }
    m_name->setText(m_team->name);
    m_fans->setText(QStringLiteral("%1  粉丝").arg(countText(m_team->fansCount)));
    m_served->setText(QStringLiteral("%1  服务人数").arg(countText(m_team->servicePatientCount)));
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(m_team->headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_head->show();
    if (m_serviceView) m_serviceView->setDoctorTeam(*m_team);
    if (m_table) m_table->reloadData();
}

int DoctorTeamDetailViewController::numberOfRowsInSection(platform::TableView&, int) {
    return m_team ? kFixedRows + int(m_team->members.size()) : 0;
}

platform::TableViewCell* DoctorTeamDetailViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!m_team) return nullptr;
    if (ip.row >= kFixedRows) {
        auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kMemberCellId));
        if (!cell) cell = new SearchResultDoctorTableViewCell(kMemberCellId);
        const int i = ip.row - kFixedRows;
        if (i < m_team->members.size()) cell->setDoctor(m_team->members.at(i));
        return cell;
    }
    if (ip.row == 1) {
        auto* cell = new DoctorTeamIntroduceCell();
        cell->setIntroduce(m_team->introduce);
        return cell;
    }
    auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QString());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto* label = new platform::Label(cell->contentView());
    label->setObjectName(QStringLiteral("teamSectionTitle"));
    label->setFont(ThemeFont::ThemeFont14());
    label->setTextColor(kqtheme::darkText());
    label->setText(ip.row == 0 ? QStringLiteral("团队简介") : QStringLiteral("团队成员(%1)").arg(m_team->members.size()));
    label->setFrame(QRectF(15, 10, kqtheme::screenWidth() - 30, 34));
    label->show();
    return cell;
}

double DoctorTeamDetailViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (!m_team) return 0;
    if (ip.row == 0 || ip.row == 2) return 44;
    if (ip.row == 1) {
        DoctorTeamIntroduceCell measure;
        measure.setIntroduce(m_team->introduce);
        return measure.height();
    }
    const int i = ip.row - kFixedRows;
    return i < m_team->members.size() ? SearchResultDoctorTableViewCell::cellHeightForDoctor(m_team->members.at(i)) : 0;
}

double DoctorTeamDetailViewController::heightForHeader(platform::TableView&, int) {
    return m_fromType == 1 || m_fromType == 4 ? 0 : 54;
}

QWidget* DoctorTeamDetailViewController::viewForHeader(platform::TableView&, int) {
    if (m_fromType == 1 || m_fromType == 4) return nullptr;
    auto* band = new QWidget();
    platform::View::setFrame(band, QRectF(0, 0, kqtheme::screenWidth(), 54));
    platform::View::setBackgroundColor(band, kqtheme::rgb(232, 236, 236));
    auto* service = new DoctorTeamInquiryServiceView(band);
    service->setObjectName(QStringLiteral("teamServiceView"));
    service->move(0, 9);
    if (m_team) service->setDoctorTeam(*m_team);
    QPointer<DoctorTeamDetailViewController> self(this);
    service->setSelectBlock([self](platform::Button*, int) {
        if (!self || !self->m_team || !self->navigationController()) return;
        if (NimbUser::sharedInstance().userId().isEmpty()) {
            KQUtils::showLoginViewController();
            return;
        }
        auto* purchase = PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(
            self->m_teamId, self->m_team->name, self->m_team->doingRehabilitationServiceType);
        purchase->setHidesBottomBarWhenPushed(true);
        self->navigationController()->pushViewController(purchase, true);
    });
    service->show();
    m_serviceView = service;
    return band;
}

void DoctorTeamDetailViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (!m_team || ip.row < kFixedRows || !navigationController()) return;
    const int i = ip.row - kFixedRows;
    if (i >= m_team->members.size()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_team->members.at(i).doctorId);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}
