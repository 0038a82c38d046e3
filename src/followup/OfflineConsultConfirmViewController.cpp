/*
 * Shows the fees of an offline consultation and leads from agreement to the payment screen. The
 * controller loads the price form for its record id; until that succeeds the table has no data
 * source and there is no bottom bar. The reply supplies the fee cell, the total and the ids for
 * ordering, and the interface is then built from them. Tapping the button runs two requests in
 * turn: a lookup of the doctor's offline service for its price id, and the booking of an order
 * with it. The button stays disabled until chainEnded.
 */
#include "followup/OfflineConsultConfirmViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/route/ChatRoutes.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/model/ServicePriceModels.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <cmath>

namespace {
QColor confirmBackground() { return kqtheme::rgb(232, 236, 236); }

// Formats without decimals, so 1200.0 reads 1200元 and the fraction of 80.4 is not shown.
QString feeYuanText(double yuan) { return platform::cformat("%.0f元", yuan); }
} // namespace

// ---- the fee row ------------------------------------------------------------------------------------

OfflineConsultConfirmCell::OfflineConsultConfirmCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("OfflineConsultConfirmCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(confirmBackground());
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), cellHeight()));
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new platform::Label(text, contentView());
        l->setObjectName(name);
        l->setFont(ThemeFont::ThemeFont15());
        l->setTextColor(kqtheme::darkText());
        l->show();
        return l;
    };
    m_promptLabel = label(QStringLiteral("promptLabel"), QString());
    m_promptLabel->setNumberOfLines(0);
    // layoutSubviews pairs captions and values by index, so the order must match its values array,
    // and a caption added here without a value there would read past that array.
    const char* const captions[] = {"会诊时间", "会诊地点", "会诊费用", "其他费用", "合计"};
    for (const char* c : captions) {
        auto* l = label(QString(), QString::fromUtf8(c));
        l->setTextColor(kqtheme::rgb(110, 112, 114));
        m_captions.append(l);
    }
    m_dateLabel = label(QStringLiteral("dateLabel"), QStringLiteral("待定"));
    m_addressLabel = label(QStringLiteral("addressLabel"), QStringLiteral("待定"));
    m_inquiryFeeLabel = label(QStringLiteral("inquiryFeeLabel"), QString());
    m_otherFeeLabel = label(QStringLiteral("otherFeeLabel"), QString());
    m_totleFeeLabel = label(QStringLiteral("totleFeeLabel"), QString());
    m_totleFeeLabel->setTextColor(kqtheme::rgb(250, 171, 47));
    for (platform::Label* l : {m_dateLabel, m_addressLabel, m_inquiryFeeLabel, m_otherFeeLabel, m_totleFeeLabel})
        l->setTextAlignment(Qt::AlignRight);
    m_serverButton = new platform::Button(contentView());
    m_serverButton->setObjectName(QStringLiteral("serverButton"));
    m_serverButton->setTitle(QStringLiteral("有疑问？联系助手"));
    m_serverButton->setTitleColor(kqtheme::appGreen());
    m_serverButton->setTitleFont(ThemeFont::ThemeFont13());
    m_serverButton->show();
    QPointer<OfflineConsultConfirmCell> self(this);
    m_serverButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->serverAction();
    });
}

// Keeps a copy of the form and writes it into the labels. Time and place are optional: an absent
// one leaves the label's present text, which is 待定 (to be decided) from the constructor. The fees
// have no such check and are overwritten.
void OfflineConsultConfirmCell::setConsultInfo(const OfflinePriceForm& info) {
    m_info = info;
    if (info.consultationTime) m_dateLabel->setText(*info.consultationTime);
    if (info.consultationAddress) m_addressLabel->setText(*info.consultationAddress);
    m_inquiryFeeLabel->setText(feeYuanText(info.consultationFee));
    m_otherFeeLabel->setText(feeYuanText(info.logisticsFee));
    m_doctorName = info.invitedExpertName;
    m_promptLabel->setText(platform::cformat(
        "恭喜您，您邀请的%@医生已经同意您的线下会诊申请，对于本次会诊服务的价格，经过协商，具体费用明细如下：", m_doctorName));
    // The controller puts the same total() on the pay button, in the same format, so the row and
    // the button agree.
    m_totleFeeLabel->setText(feeYuanText(info.total()));
}

void OfflineConsultConfirmCell::serverAction() {
    route::open(this, SecretaryChatRoute{});
}

// Stacks the parts downwards, starting with the prompt because its wrapped height decides where
// the rest begins. With a prompt 40 points high the first row starts at 15 + 40 + 15 = 70, the
// five rows of 44 end at 290, and the button takes 300 to 330, inside the fixed height of 360.
void OfflineConsultConfirmCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = contentView()->width();
    const double promptHeight = KQUtils::heightForText(m_promptLabel->text(), W - 30, m_promptLabel->font());
    m_promptLabel->setFrame(QRectF(15, 15, W - 30, promptHeight));
    double y = 15 + promptHeight + 15;
    platform::Label* values[] = {m_dateLabel, m_addressLabel, m_inquiryFeeLabel, m_otherFeeLabel, m_totleFeeLabel};
    for (int i = 0; i < m_captions.size(); ++i) {
        platform::View::setFrame(m_captions.at(i), QRectF(15, y, 90, 44));
        values[i]->setFrame(QRectF(110, y, W - 125, 44));
        y += 44;
    }
    m_serverButton->setFrame(QRectF(15, y + 10, W - 30, 30));
}

// ---- the screen ---------------------------------------------------------------------------------------

OfflineConsultConfirmViewController::OfflineConsultConfirmViewController(QObject* parent) : platform::ViewController(parent) {
    setTitle(QStringLiteral("会诊确认"));
    setHidesBottomBarWhenPushed(true);
}

// The table refers to this object as data source and delegate; both are cleared in case the table
// outlives the controller.
OfflineConsultConfirmViewController::~OfflineConsultConfirmViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void OfflineConsultConfirmViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("会诊确认"));
    platform::View::setBackgroundColor(view(), confirmBackground());
    QPointer<OfflineConsultConfirmViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("confirmTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(confirmBackground());
    KQUtils::processTableView(m_tableView);
    m_tableView->show();
    queryConsultationInfo();
}

// The table keeps the full height and the bar lies over its lowest 60 points: in a view 700 high
// the bar starts at 640. Layout can run before the form arrives, so the bar may still be null.
void OfflineConsultConfirmViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    const double H = view()->height();
    if (m_tableView) platform::View::setFrame(m_tableView, QRectF(0, 0, W, H));
    if (m_bottomBar) {
        platform::View::setFrame(m_bottomBar, QRectF(0, H - 60, W, 60));
        m_aggreeButton->setFrame(QRectF(20, 10, W - 40, 40));
    }
}

void OfflineConsultConfirmViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Takes down the progress message of an order still being created; the request itself is not
    // cancelled here.
    platform::ProgressHUD::dismiss();
}

// Meant for one call per screen, since a success creates a new cell and a new bottom bar.
void OfflineConsultConfirmViewController::queryConsultationInfo() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<OfflineConsultConfirmViewController> self(this);
    followup::service::priceForm(m_recordId,
        [self](const OfflinePriceForm& form) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->m_sumPrice = form.total();
            self->m_cell = new OfflineConsultConfirmCell(self->m_tableView);
            self->m_cell->recordId = self->m_recordId;
            self->m_cell->setConsultInfo(form);
            // Replaces a doctor id given by the opener; agreeButton looks up the service with this
            // one.
            self->m_doctorId = form.invitedExpertId;
            self->m_consultationStreamFormId = form.consultationStreamFormId;
            self->m_cell->consultationStreamFormId = self->m_consultationStreamFormId;
            self->setupInterface();
        },
        [self](bool unreadable) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // This kind of failure gets no message here; the screen stays without its row and
            // button.
            if (unreadable) return;
            platform::ProgressHUD::showError(QStringLiteral("加载失败！"));
        });
}

void OfflineConsultConfirmViewController::setupInterface() {
    m_bottomBar = new QWidget(view());
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    platform::View::setBackgroundColor(m_bottomBar, Qt::white);
    KQUtils::addBottomAndTopLineForView(m_bottomBar);
    m_aggreeButton = new platform::Button(m_bottomBar);
    m_aggreeButton->setObjectName(QStringLiteral("aggreeButton"));
    m_aggreeButton->setBackgroundColor(kqtheme::appGreen());
    m_aggreeButton->setTitleColor(Qt::white);
    m_aggreeButton->setTitle(platform::cformat("同意并支付 %.0f元", m_sumPrice));
    KQUtils::applyCornerAndBorderToView(m_aggreeButton);
    QPointer<OfflineConsultConfirmViewController> self(this);
    m_aggreeButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->agreeButton(); });
    m_aggreeButton->show();
    m_bottomBar->show();
    m_bottomBar->raise();
    // The bar is new and has no frame yet, so the layout is run by hand instead of waiting for the
    // next pass.
    viewDidLayoutSubviews();
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

double OfflineConsultConfirmViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return m_cell ? m_cell->height() : 0;
}

// Ends a run of the agree chain. A path that stopped without this call would leave the button
// disabled while the screen lives.
void OfflineConsultConfirmViewController::chainEnded() {
    if (m_aggreeButton) m_aggreeButton->setEnabled(true);
}

// First link of the chain, which finds the price id. The enabled check and the disabling below
// keep a second tap from starting another order while one is under way.
void OfflineConsultConfirmViewController::agreeButton() {
    if (!m_aggreeButton || !m_aggreeButton->isEnabled()) return;
    platform::ProgressHUD::show(QStringLiteral("正在创建订单"));
    m_aggreeButton->setEnabled(false);
    QPointer<OfflineConsultConfirmViewController> self(this);
    followup::service::doctorServices(m_doctorId, InquiryServiceModel::kClassOffline,
        [self](const QList<InquiryServiceModel>& services) {
            // The error message stands outside the self check, so the user learns of the failure
            // even after leaving; the button is touched only if the screen still exists.
            if (services.isEmpty()) {
                KQUtils::showHudError(QStringLiteral("查询医生线下会诊服务失败"));
                if (self) self->chainEnded();
                return;
            }
            // Without a price id there is nothing to book, so the chain ends here and the progress
            // display is taken down by hand.
            if (services.first().doctorServicePriceId.isEmpty()) {
                platform::ProgressHUD::dismiss();
                if (self) self->chainEnded();
                return;
            }
            if (self) self->createOrder(services.first().doctorServicePriceId);
        },
        [self](bool) {
            KQUtils::showHudError(QStringLiteral("查询医生线下会诊服务失败"));
            if (self) self->chainEnded();
        });
}

// Second link of the chain. It expects a non-empty price id, which agreeButton has checked, and
// the form id that came with the fees.
void OfflineConsultConfirmViewController::createOrder(const QString& priceId) {
    QPointer<OfflineConsultConfirmViewController> self(this);
    followup::service::orderBooking(priceId, std::nullopt, m_consultationStreamFormId,
        [self](const ConfirmOrderModel& order) {
            if (!self) return;
            // Enabled before the payment opens, so the button works again when the user comes back
            // from there.
            self->chainEnded();
            platform::ProgressHUD::dismiss();
            if (!self->navigationController()) return;
            // The name passed on is the one set through setDoctorName; the expert name from the
            // form goes to the cell and does not replace it.
            route::open(self->navigationController(), ConfirmOrderRoute{.order = order, .serviceName = QStringLiteral("线下会诊"),
                                                                       .doctorName = self->m_doctorName});
        },
        [self](bool unreadable) {
            // Once the screen is gone, an unreadable reply passes without a message, while other
            // failures are still told.
            if (unreadable && !self) return;
            KQUtils::showHudError(QStringLiteral("创建订单失败"));
            if (self) self->chainEnded();
        }, m_entry);
}
