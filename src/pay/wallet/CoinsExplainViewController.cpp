/*
 * Shows the rules for earning and spending coins as one fixed block of text, built once when the
 * view loads, with no request and no state.
 */
#include "pay/wallet/CoinsExplainViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/wallet/BankCardsViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/util/KQViewHelpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLinearGradient>
#include <cmath>
#include <utility>
#include <QPainter>

CoinsExplainViewController::CoinsExplainViewController(QObject* parent) : platform::ViewController(parent) {
    // Set in the constructor so that it already holds when the screen is pushed.
    setHidesBottomBarWhenPushed(true);
}

void CoinsExplainViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("赚取金币"));
    const double W = kqtheme::screenWidth();
    // The text is for display only: changing the rate of one coin to one yuan here alters no
    // calculation.
    auto* rules = paywidgets::label(view(), QStringLiteral("科思币规则\n\n1. 每日完成今日任务可获得科思币。\n2. 记录峰流速、用药和症状可获得科思币。\n"
                                                           "3. 科思币可在购买服务时抵扣，1科思币抵扣1元。\n4. 科思币不可提现、不可转赠。"),
                                    14, kqtheme::darkText(), QStringLiteral("coinRules"));
    // Zero removes the line limit, which the text with its own line breaks needs. The frame below
    // stays 200 high, so a longer text needs a taller one.
    rules->setNumberOfLines(0);
    rules->setFrame(QRectF(15, 84, W - 30, 200));
}
