/*
 * Draws one order line as a table row, and the body of an order's detail as a cell that holds its
 * own table of such rows. Data comes in through the setters, which rewrite the labels and
 * recompute the height that the surrounding table asks for. A refund starts on a row, is confirmed
 * in an alert and, once accepted, is announced with OrderListChanged so that observing screens
 * reload. Sizes are scaled from a 375-wide layout, and the row heights 98 and 128 appear both in
 * the row and in the detail's heightForRow, so they have to change together.
 */
#include "pay/orders/OrderCells.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/ChatRoutes.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "pay/PayWidgets.h"
#include "platform/foundation/CFormat.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

namespace {

// Factor from the 375-wide layout to the current screen. On a screen 414 wide it is 1.104, and a
// 98-high row becomes about 108.2.
double orderScale() { return kqtheme::screenWidth() / 375.0; }

} // namespace

// ---- line ----

OrderListTableViewCell::OrderListTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Value1, reuseIdentifier, parent) {
    // Builds the subviews once; setOrderInfoVOModel fills them for each line. The frames are fixed
    // here, and only the row's height changes later, when the refund button needs room.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth(), s = orderScale();
    QWidget* c = contentView();
    m_picture = new platform::ImageView(c);
    m_picture->setObjectName(QStringLiteral("orderLinePicture"));
    platform::View::setFrame(m_picture, QRectF(24, 17 * s, 65 * s, 65 * s));
    QPointer<OrderListTableViewCell> self(this);
    new platform::TapGesture(m_picture, [self](platform::TapGesture&) { if (self) self->doctorHeadImageTap(); });
    // Text starts 12 to the right of the picture. At width 375 that gives x = 24 + 65 + 12 = 101
    // and w = 375 - 89 - 45 = 241.
    const double x = 24 + 65 * s + 12 * s, w = W - (24 + 65 * s) - 45 * s;
    m_goods = paywidgets::label(c, QString(), 15, kqtheme::rgb(153, 153, 153), QStringLiteral("orderLineGoods"));
    m_goods->setFrame(QRectF(x, 17 * s, w, 24 * s));
    m_name = paywidgets::label(c, QString(), 13, kqtheme::rgb(114, 114, 114), QStringLiteral("orderLineName"));
    m_name->setFrame(QRectF(x, 17 * s + 24 * s + 4 * s, w, 18 * s));
    m_service = paywidgets::label(c, QString(), 13, kqtheme::rgb(114, 114, 114), QStringLiteral("orderLineService"));
    // Below the goods and name labels: at scale 1, 17 + 24 + 4 + 18 + 4 = 67. The quantity shares
    // this line, and the refund button is placed from it too.
    const double serviceTop = 17 * s + 24 * s + 4 * s + 18 * s + 4 * s;
    m_service->setFrame(QRectF(x, serviceTop, w, 18 * s));
    m_quantity = paywidgets::label(c, QString(), 13, kqtheme::rgb(255, 76, 76), QStringLiteral("orderLineQuantity"));
    m_quantity->setFrame(QRectF(W - 55, serviceTop, 40, 18 * s));
    m_refund = new platform::Button(c);
    m_refund->setObjectName(QStringLiteral("orderLineRefund"));
    m_refund->setTitle(QStringLiteral("退单"));
    m_refund->setTitleColor(kqtheme::appGreen());
    m_refund->setTitleFont(ThemeFont::ThemeFont13());
    m_refund->setBackgroundColor(Qt::white);
    m_refund->setCornerRadius(5);
    m_refund->setBorderWidth(1);
    m_refund->setBorderColor(kqtheme::appGreen());
    // At scale 1 the button spans 67 + 18 + 5 = 90 to 115. That passes the end of a 98-high row,
    // which is why a refundable row is 128 high.
    m_refund->setFrame(QRectF(W - 75, serviceTop + 18 * s + 5 * s, 60, 25 * s));
    m_refund->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->chargebackButtonAction(); });
    m_paid = paywidgets::label(c, QString(), 12, kqtheme::rgb(255, 76, 76), QStringLiteral("orderLinePaid"));
    m_paid->setTextAlignment(Qt::AlignRight);
    m_paid->setFrame(QRectF(20, 15 * s, W - 40, 17 * s));
    m_original = paywidgets::label(c, QString(), 12, kqtheme::rgb(182, 182, 182), QStringLiteral("orderLineOriginal"));
    m_original->setTextAlignment(Qt::AlignRight);
    m_original->setFrame(QRectF(20, 15 * s + 17 * s + 7 * s, W - 40, 21 * s));
    platform::View::setFrame(this, QRectF(0, 0, W, 98 * s));
    KQUtils::addBottomLineForCell(this);
}

// Fills the row for one line. Cells are reused, so each label is set or cleared here whatever the
// previous line left in it. setShowRefund has to be called first, because its flag is read here
// for the button and the height.
void OrderListTableViewCell::setOrderInfoVOModel(const OrderInfoVOModel& line) {
    m_line = line;
    const double s = orderScale();
    // Who serves: the team when there is one, else the doctor.
    QString who;
    // A team without a name leaves the text empty and the label hidden; it does not fall back to
    // the doctor, even when the line carries one.
    if (!line.doctorTeamId.isEmpty()) {
        if (!line.doctorTeamName.isEmpty()) who = QStringLiteral("服务团队: ") + line.doctorTeamName;
    } else if (!line.doctorId.isEmpty()) {
        if (!line.doctorName.isEmpty()) who = QStringLiteral("服务医生: ") + line.doctorName + QStringLiteral("医生");
    }
    m_name->setText(who);
    m_name->setVisible(!who.isEmpty());
    m_goods->setText(line.goodsName);
    m_service->setText(QString());
    m_quantity->setText(QString());
    m_quantity->setVisible(false);
    // Time is preferred to a count. A serviceTime of 3 with the unit 月 reads 服务时间：3月; with
    // serviceTime 0 and serviceNum 5 it reads 服务次数：5. If neither applies the label stays blank.
    // The quantity appears from 2 upwards, as X 2.
    if (payrules::showsServiceLine(line.serviceClass)) {
        if (line.serviceTime != 0) m_service->setText(platform::cformat("服务时间：%ld%@", line.serviceTime, line.serviceTimeUnit));
        else if (line.serviceNum >= 1) m_service->setText(platform::cformat("服务次数：%ld", line.serviceNum));
        if (line.orderNum >= 2) {
            m_quantity->setText(platform::cformat("X %ld", line.orderNum));
            m_quantity->setVisible(true);
        }
    }
    // Stays 0 when the price cannot be read as a number, which lets the coin amount below be shown
    // instead.
    double actual = 0, original = 0;
    model::doubleFromJson(line.actualPrice, actual);
    // The price before the discount, struck through, only where the line was paid for less: struck
    // through next to the same amount it claims a discount that was never given.
    const bool discounted = model::doubleFromJson(line.originalPrice, original) && std::abs(original - actual) >= 0.005;
    // The text is interpreted as markup for the strike-through, so the price is escaped before it
    // goes in.
    m_original->setAttributedText(QStringLiteral("<s>￥") + payrules::describe(line.originalPrice).toHtmlEscaped() + QStringLiteral("</s>"));
    m_original->setVisible(discounted);
    // An order settled in coins has no money amount: actual 0 with 50 coins reads 科思币50. With 0
    // coins and an empty price the label reads ￥0.
    if (actual == 0 && line.actualCoin > 0) m_paid->setText(platform::cformat("科思币%ld", line.actualCoin));
    else m_paid->setText(QStringLiteral("￥") + (payrules::describe(line.actualPrice).isEmpty() ? QStringLiteral("0") : payrules::describe(line.actualPrice)));
    const QString picture = !line.doctorTeamId.isEmpty() ? line.doctorTeamHeadUrl : line.doctorHeadUrl;
    m_picture->setImageWithURL(QUrl(picture), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    // The line must allow the refund and the owning table must have asked for the button. The
    // order list passes false, so its rows stay 98 high.
    const bool refundable = line.canRefund == 1 && m_showRefund;
    m_refund->setVisible(refundable);
    m_height = (refundable ? 128 : 98) * s;
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), m_height));
}

// Opens the page of whoever the row names, with the team first as in the label. A line with
// neither id leads to the general introduction of the doctors.
void OrderListTableViewCell::doctorHeadImageTap() {
    if (!m_line.doctorTeamId.isEmpty()) route::open(this, DoctorTeamDetailRoute{.doctorTeamId = m_line.doctorTeamId});
    else if (!m_line.doctorId.isEmpty()) route::open(this, DoctorDetailRoute{m_line.doctorId});
    else route::open(this, WebPageRoute{KQWebHost::getMainUrl() + QStringLiteral("/ks-api/static/doctor_intro.html")});
}

// Nothing is sent until the user confirms; index 1 is 确定, and other answers leave the order alone.
void OrderListTableViewCell::chargebackButtonAction() {
    QPointer<OrderListTableViewCell> self(this);
    platform::AlertController::showAlert(QString(), QStringLiteral("确定要退单吗？"), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [self](int index) { if (self && index == 1) self->sendRefund(); });
}

// Needs both models: the group id comes from setOrderModel, the line's ids from
// setOrderInfoVOModel. The callbacks capture nothing of the cell, so the result is still reported
// and announced if the row has been reused or destroyed meanwhile.
void OrderListTableViewCell::sendRefund() {
    platform::ProgressHUD::show(QStringLiteral("退单中"));
    pay::service::refundOrder(m_line.businessDataId, m_group.orderGroupId, m_line.orderId,
        [] {
            notify::post(OrderListChanged{});
            platform::ProgressHUD::showSuccess(QStringLiteral("退单成功！"));
        },
        [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("退单失败")); });
}

// ---- detail ----

OrderDetailTableViewCell::OrderDetailTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // Builds the number and state line, the nested table, the total and the secretary button. The
    // table's frame here is provisional, since setOrderModel sizes it and places what lies below.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth(), s = orderScale();
    QWidget* c = contentView();
    paywidgets::label(c, QStringLiteral("订单编号:"), 14, kqtheme::rgb(74, 74, 74))->setFrame(QRectF(20, 0, 60, 37 * s));
    // The number on the caption's line (a text view would start it at its top margin), selectable
    // so that it can be copied.
    auto* number = paywidgets::label(c, QString(), 14, kqtheme::rgb(74, 74, 74), QStringLiteral("orderNumberText"));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    number->setFrame(QRectF(80, 0, W - 100, 37 * s));
    m_number = number;
    m_state = paywidgets::label(c, QString(), 14, kqtheme::appGreen(), QStringLiteral("orderStateLabel"));
    m_state->setTextAlignment(Qt::AlignRight);
    m_state->setFrame(QRectF(W / 2, 0, W / 2 - 20, 40 * s));
    auto* hairline = new QWidget(c);
    platform::View::setBackgroundColor(hairline, kqtheme::rgb(228, 228, 228));
    platform::View::setFrame(hairline, QRectF(0, 40 * s - 0.5, W, 0.5));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, c);
    m_table->setObjectName(QStringLiteral("orderLinesTable"));
    // The nested table is given the full height of its lines, so the outer table does the
    // scrolling.
    m_table->setScrollEnabled(false);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    platform::View::setFrame(m_table, QRectF(0, 40 * s, W, 98 * s));
    m_total = paywidgets::label(c, QString(), 12, kqtheme::rgb(114, 114, 114), QStringLiteral("orderTotalLabel"));
    m_total->setTextAlignment(Qt::AlignRight);
    m_secretary = new platform::Button(c);
    m_secretary->setObjectName(QStringLiteral("orderSecretaryButton"));
    m_secretary->setBackgroundColor(Qt::white);
    m_secretary->setImage(kqtheme::imageNamed(QStringLiteral("order_detail_secretary")));
    KQUtils::addTopLineForView(m_secretary);
    QPointer<OrderDetailTableViewCell> self(this);
    m_secretary->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->secretaryButtonAction(); });
    // Comes last because setOrderModel uses the table, labels and button made above. An empty
    // order gives the cell a valid layout and height from the start.
    setOrderModel(OrderListModel());
}

QString OrderDetailTableViewCell::orderNumberText() const { return m_number->text(); }

// Stacks the parts from the top: 40 for the header, the lines, 34 for the total and 44 for the
// button, all scaled. With a lines height of 98 at scale 1 the cell is 40 + 98 + 34 + 44 = 216
// high. The group is stored before reloadData, because the table callbacks read m_group.
void OrderDetailTableViewCell::setOrderModel(const OrderListModel& m) {
    m_group = m;
    const double W = kqtheme::screenWidth(), s = orderScale();
    const double tableHeight = payrules::linesTableHeight(m.orderInfoVOs) * s;
    platform::View::setFrame(m_table, QRectF(0, 40 * s, W, tableHeight));
    m_total->setFrame(QRectF(20, 40 * s + tableHeight, W - 40, 34 * s));
    m_secretary->setFrame(QRectF(0, 40 * s + tableHeight + 34 * s, W, 44 * s));
    m_height = 40 * s + tableHeight + 34 * s + 44 * s;
    platform::View::setFrame(this, QRectF(0, 0, W, m_height));
    m_table->reloadData();
    m_number->setText(m.serialNumber);
    m_state->setText(payrules::orderStatusText(m.status));
    const QString amount = payrules::describe(m.actualPayment);
    // A missing amount is shown as a dash rather than as zero. A present one is escaped, since the
    // red colour is applied through markup.
    if (amount.isEmpty()) m_total->setText(QStringLiteral("合计: -"));
    else m_total->setAttributedText(QStringLiteral("合计: <span style=\"color:#ff4c4c\">￥") + amount.toHtmlEscaped() + QStringLiteral("</span>"));
}

// The order of the calls matters: the flag and the group go in before the line, whose setter
// decides on the refund button and the height.
platform::TableViewCell* OrderDetailTableViewCell::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<OrderListTableViewCell*>(table.dequeueReusableCell(QStringLiteral("OrderListTableViewCellIdentifier")));
    if (!cell) cell = new OrderListTableViewCell();
    cell->setShowRefund(true);
    cell->setOrderModel(m_group);
    cell->setOrderInfoVOModel(m_group.orderInfoVOs.value(path.row));
    return cell;
}

// Has to agree with the height the row computes for itself. Testing canRefund alone is enough here
// because cellForRow turns showRefund on.
double OrderDetailTableViewCell::heightForRow(platform::TableView&, platform::IndexPath path) {
    const OrderInfoVOModel line = m_group.orderInfoVOs.value(path.row);
    return (line.canRefund == 1 ? 128 : 98) * orderScale();
}

// A line leads to the description of its goods. The row is deselected first so that it is not left
// highlighted on return.
void OrderDetailTableViewCell::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    const QString url = m_group.orderInfoVOs.value(path.row).goodsDescriptionUrl;
    route::open(this, WebPageRoute{url});
}

void OrderDetailTableViewCell::secretaryButtonAction() {
    route::open(this, ChatRoute{QString(), 4});
}
