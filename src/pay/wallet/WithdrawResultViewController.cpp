/*
 * Shows the outcome of a submitted withdrawal and controls the way back from it. The text is put
 * together once, in viewDidLoad, from the bank name, card number and amount, so these have to be
 * set before the view loads. The back button and the edge swipe both call trimNavigationStack
 * first, while the done button goes straight to the root.
 */
#include "pay/wallet/WithdrawResultViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "pay/wallet/WithdrawViewController.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

WithdrawResultViewController::WithdrawResultViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void WithdrawResultViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("提现结果"));
    QPointer<WithdrawResultViewController> self(this);
    // The trim has to come before the pop; the other way round, the pop would land on the
    // submitted form.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self || !self->navigationController()) return;
        self->trimNavigationStack();
        self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    const double W = kqtheme::screenWidth();
    auto* title = paywidgets::label(view(), QStringLiteral("提现申请已提交"), 18, kqtheme::appGreen(), QStringLiteral("withdrawResultTitle"));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(15, 100, W - 30, 24));
    // Only the last four digits are shown: "12345678" gives "5678", and a number of four
    // characters or fewer appears whole.
    const QString tail = m_bankCardNumber.right(4);
    // The three values go in through a single arg() call, so a percent sign inside a bank name is
    // not mistaken for a later placeholder.
    const QString text = QStringLiteral("到账银行卡：%1 尾号%2\n提现金额：%3元\n预计到账时间：1-3个工作日").arg(m_bankCardName, tail, m_withdrawMoney);
    auto* detail = paywidgets::label(view(), text, 14, kqtheme::darkText(), QStringLiteral("withdrawResultDetail"));
    detail->setNumberOfLines(0);
    detail->setFrame(QRectF(30, 140, W - 60, 70));
    auto* done = paywidgets::greenButton(view(), QStringLiteral("完成"), QStringLiteral("withdrawResultDone"));
    done->setFrame(QRectF(15, 240, W - 30, 45));
    done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
    });
}

void WithdrawResultViewController::trimNavigationStack() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    // For a stack of wallet, form, result the index is 2 and the form is found at 1. An index of
    // -1 (not on the stack) or 0 (the root) has nothing below it to look at. The type check makes
    // a repeated call harmless: once the form is gone, the screen below no longer matches.
    const qsizetype at = stack.indexOf(this);
    if (at >= 1 && qobject_cast<WithdrawViewController*>(stack.at(at - 1)))
        KQUtils::skeletonPreviousNavigationController(nav);
}

bool WithdrawResultViewController::interactivePopShouldBegin(platform::NavigationController&) {
    // Runs as the swipe begins, so the screen uncovered is already the one below the form. A swipe
    // that is then abandoned does not bring the form back.
    trimNavigationStack();
    return true;
}
