/*
 * Shows the user's balance and coins on two cards, one in front and the other peeking in from the
 * screen's edge. Loading the view builds both cards, fills them with the figures already held,
 * then asks for new ones and fills the labels again when the answer comes. Swipes exchange the
 * cards by changing frames, opacity and stacking order. The rows on the cards are buttons whose
 * tags buttonAction maps to the next screen.
 */
#include "pay/wallet/MyPropertyViewController.h"
#include "ui/theme/KQTheme.h"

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
#include "pay/wallet/CoinsDetailViewController.h"
#include "pay/wallet/CoinsExplainViewController.h"
#include "pay/wallet/RechargeViewController.h"
#include "pay/wallet/TransactionRecordViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLinearGradient>
#include <cmath>
#include <utility>
#include <QPainter>

namespace {

class PropertyGradientView : public QWidget {
public:
    explicit PropertyGradientView(QWidget* parent) : QWidget(parent) {}
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Built from the current height at each paint, so the colours always span the whole view
        // after a resize.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, kqtheme::appGreen());
        g.setColorAt(1, QColor::fromRgbF(0.545f, 0.906f, 0.843f));
        p.fillRect(rect(), g);
    }
};

} // namespace

MyPropertyViewController::MyPropertyViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QWidget* MyPropertyViewController::createCard(const QRectF& frame, const QString& circle, const QString& caption,
                                              double captionTop, platform::Label** figure) {
    // All sizes follow from the card's width. A width of 345 gives a circle of 193.2, placed 75.9
    // from the left and 54.1 from the top, on a gradient 303.6 high. The caption and figure are
    // children of the circle image, so their positions count from its corner. The new figure label
    // is handed back through the pointer, which must not be null.
    const double w = frame.width(), c = w * 0.56;
    auto* card = new platform::RoundedView(view());
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(4);
    card->setBorderWidth(0.5);
    card->setBorderColor(kqtheme::rgb(218, 218, 218));
    platform::View::setFrame(card, frame);
    auto* gradient = new PropertyGradientView(card);
    platform::View::setFrame(gradient, QRectF(0, 0, w, w * 0.88));
    auto* image = new platform::ImageView(gradient);
    image->setImage(kqtheme::imageNamed(circle));
    platform::View::setFrame(image, QRectF((w - c) / 2, c * 0.28, c, c));
    auto* cap = paywidgets::label(image, caption, 15, kqtheme::appGreen());
    cap->setTextAlignment(Qt::AlignHCenter);
    cap->setFrame(QRectF(0, c * captionTop, c, 15));
    *figure = paywidgets::label(image, QString(), 27, kqtheme::appGreen());
    (*figure)->setTextAlignment(Qt::AlignHCenter);
    (*figure)->setFrame(QRectF(0, c * 0.48, c, 27));
    // Qt keeps a child widget hidden if it is added to a parent that is already visible, hence the
    // explicit call.
    card->show();
    return card;
}

platform::Button* MyPropertyViewController::createCellWithCellName(QWidget* card, const QString& name, int tag, double top, double height) {
    auto* b = new platform::Button(card);
    b->setObjectName(QStringLiteral("propertyRow%1").arg(tag));
    // The tag is the row's only link to its action, so it must match a case in buttonAction.
    b->setTag(tag);
    b->setBackgroundColor(Qt::white);
    // Takes the width from the card, which therefore needs its frame before rows are added.
    b->setFrame(QRectF(0, top, card->width(), height));
    paywidgets::label(b, name, 14, kqtheme::darkText())->setFrame(QRectF(15, (height - 20) / 2, 70, 20));
    auto* arrow = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")), b);
    platform::View::setFrame(arrow, QRectF(card->width() - 15 - 8, (height - 14) / 2, 8, 14));
    KQUtils::addBottomLineForView(b);
    KQUtils::addHighlightViewToButton(b);
    // The guarded pointer turns null when the controller is destroyed, so a later tap does
    // nothing.
    QPointer<MyPropertyViewController> self(this);
    b->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* sender) { if (self) self->buttonAction(sender->tag()); });
    b->show();
    return b;
}

void MyPropertyViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("我的资产"));
    // Keeps the back gesture to drags that begin near the left edge, as a swipe to the right also
    // brings back the balance card.
    setInteractivePopMaxAllowedInitialDistanceToLeftEdge(50);
    const double w = kqtheme::screenWidth(), cw = w - 30;
    // On a screen 375 wide the card is 345 wide and spans 15 to 360. Its height factor of 1.38 is
    // 0.88 for the gradient plus 0.5 for the rows.
    m_balanceCard = createCard(QRectF(15, 79, cw, cw * 1.38), QStringLiteral("propertyBalanceCircle"), QStringLiteral("余额（元）"), 0.27, &m_balance);
    m_balanceCard->setObjectName(QStringLiteral("balanceCard"));
    // Starts at w - 8, so a strip of 8 shows at the right edge as a hint of the second card. The
    // factor 1.2 is 0.88 for the gradient plus 0.32 for the rows.
    m_coinCard = createCard(QRectF(w - 8, 79, cw, cw * 1.2), QStringLiteral("propertyKesiCoinCircle"), QStringLiteral("科思币（枚）"), 0.29, &m_coins);
    m_coinCard->setObjectName(QStringLiteral("kesiCoinCard"));
    platform::View::setAlpha(m_coinCard, 0.7);
    // The amounts under the balance circle, on either side of a divider.
    const double gradientBottom = cw * 0.88;
    auto* divider = new QWidget(m_balanceCard);
    platform::View::setBackgroundColor(divider, kqtheme::rgb(30, 148, 128));
    // Leaves 16 between the 24 high divider and the end of the gradient: for a card 345 wide,
    // 303.6 - 40 = 263.6.
    const double dividerTop = gradientBottom - 16 - 24;
    platform::View::setFrame(divider, QRectF(cw / 2 - 0.25, dividerTop, 0.5, 24));
    const QColor teal = kqtheme::rgb(30, 148, 128);
    // Captures by reference, which works because the lambda is used only within this method.
    auto place = [&](const QString& caption, platform::Label** figure, double x, const QString& name) {
        auto* cap = paywidgets::label(m_balanceCard, caption, 14, teal);
        cap->setTextAlignment(Qt::AlignHCenter);
        cap->setFrame(QRectF(x, dividerTop - 8 - 14, 120, 14));
        *figure = paywidgets::label(m_balanceCard, QString(), 14, teal, name);
        (*figure)->setTextAlignment(Qt::AlignHCenter);
        (*figure)->setFrame(QRectF(x, dividerTop + 10, 120, 14));
    };
    place(QStringLiteral("可用金额（元）"), &m_available, cw / 2 + 0.25 - 120, QStringLiteral("availableLabel"));
    place(QStringLiteral("  冻结金额（元）"), &m_frozen, cw / 2 - 0.25, QStringLiteral("frozenLabel"));
    m_balance->setObjectName(QStringLiteral("balanceLabel"));
    m_coins->setObjectName(QStringLiteral("kesiCoinLabel"));
    // Shares the space under the gradient evenly: for a card 345 wide, three rows of 57.5 or two
    // of 55.2. Another row needs a new divisor, or it falls outside the card.
    const double balanceRows = cw * 0.5 / 3, coinRows = cw * 0.32 / 2;
    createCellWithCellName(m_balanceCard, QStringLiteral("交易明细"), 0, gradientBottom, balanceRows);
    createCellWithCellName(m_balanceCard, QStringLiteral("充值"), 1, gradientBottom + balanceRows, balanceRows);
    createCellWithCellName(m_balanceCard, QStringLiteral("银行卡管理"), 2, gradientBottom + 2 * balanceRows, balanceRows);
    createCellWithCellName(m_coinCard, QStringLiteral("赚取金币"), 3, gradientBottom, coinRows);
    createCellWithCellName(m_coinCard, QStringLiteral("金币明细"), 4, gradientBottom + coinRows, coinRows);
    QPointer<MyPropertyViewController> self(this);
    // The handlers are named after the card that is swiped away, so a swipe to the left runs
    // balanceSwepAction and brings the coins forward.
    new platform::SwipeGesture(view(), platform::SwipeDirection::Left, [self](platform::SwipeGesture&) { if (self) self->balanceSwepAction(); });
    new platform::SwipeGesture(view(), platform::SwipeDirection::Right, [self](platform::SwipeGesture&) { if (self) self->kesiCoinSwepAction(); });
    auto* dots = new QWidget(view());
    platform::View::setFrame(dots, QRectF((w - 40) / 2, 89, 40, 10));
    auto dot = [dots](double x) {
        auto* d = new platform::RoundedView(dots);
        d->setBackgroundColor(Qt::white);
        d->setCornerRadius(5);
        platform::View::setFrame(d, QRectF(x, 0, 10, 10));
        return d;
    };
    m_leftDot = dot(0);
    m_rightDot = dot(30);
    platform::View::setAlpha(m_rightDot, 0.4);
    dots->show();
    // Fills the labels with the values held so far, so they are not blank while the query runs. It
    // writes to all four labels and must follow their creation.
    showFigures();
    queryFigures();
}

void MyPropertyViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_appeared) queryFigures();   // the first time, loading the view asked already
    m_appeared = true;
}

void MyPropertyViewController::queryFigures() {
    QPointer<MyPropertyViewController> self(this);
    ::navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    // The callback gets no result: it hides the indicator and reads the figures from the shared
    // user state again, whatever the outcome. The user may have left the screen by then, so the
    // guarded pointer is tested first.
    KQUtils::queryAccountBalanceWithCompleteBlock([self] {
        if (!self) return;
        ::navigationItem::hideIndicatorView(self->navigationItem());
        self->showFigures();
    });
}

void MyPropertyViewController::showFigures() {
    // Amounts have two decimals, so 1234.5 shows as 1234.50, while coins are rounded to whole
    // numbers. The total comes from its own getter and is not added up here from the available and
    // frozen parts.
    m_balance->setText(platform::cformat("%.2f", KQUtils::currentUserAllAmount()));
    m_available->setText(platform::cformat("%.2f", KQUtils::currentUserAccountBalance()));
    m_frozen->setText(platform::cformat("%.2f", KQUtils::currentUserExpectedIncome()));
    m_coins->setText(platform::cformat("%.0f", NimbUser::sharedInstance().ksCoin()));
}

void MyPropertyViewController::balanceSwepAction() {
    const double w = kqtheme::screenWidth(), cw = w - 30;
    // Mirrors the starting layout: on a screen 375 wide the balance card moves to -337 and, being
    // 345 wide, ends at 8, leaving a strip at the left edge.
    platform::View::setFrame(m_balanceCard, QRectF(-(w - 38), 79, cw, cw * 1.38));
    platform::View::setFrame(m_coinCard, QRectF(15, 79, cw, cw * 1.2));
    m_coinCard->raise();
    platform::View::setAlpha(m_balanceCard, 0.7);
    platform::View::setAlpha(m_coinCard, 1);
    platform::View::setAlpha(m_leftDot, 0.4);
    platform::View::setAlpha(m_rightDot, 1);
    // Raising a card puts it above its siblings, including the dots, which lie within the cards'
    // area. The dots' container must therefore be raised last.
    m_leftDot->parentWidget()->raise();
}

void MyPropertyViewController::kesiCoinSwepAction() {
    const double w = kqtheme::screenWidth(), cw = w - 30;
    // These frames repeat the ones in viewDidLoad, so a change to the layout has to be made there
    // and in both swipe handlers.
    platform::View::setFrame(m_balanceCard, QRectF(15, 79, cw, cw * 1.38));
    platform::View::setFrame(m_coinCard, QRectF(w - 8, 79, cw, cw * 1.2));
    m_balanceCard->raise();
    platform::View::setAlpha(m_balanceCard, 1);
    platform::View::setAlpha(m_coinCard, 0.7);
    platform::View::setAlpha(m_leftDot, 1);
    platform::View::setAlpha(m_rightDot, 0.4);
    m_leftDot->parentWidget()->raise();
}

void MyPropertyViewController::buttonAction(int tag) {
    switch (tag) {
    case 0: {
        auto* records = new TransactionRecordViewController(true, true);
        // Set before the push, so the screen has its type by the time it is shown.
        records->setType(0);
        paywidgets::push(this, records);
        break;
    }
    case 1:
        // Unlike the other cases, this one pushes nothing itself but hands over the navigation
        // controller.
        RechargeViewController::showRechargeViewInNavigationController(navigationController());
        break;
    case 2:
        paywidgets::push(this, new BankCardsViewController);
        break;
    case 3:
        paywidgets::push(this, new CoinsExplainViewController());
        break;
    case 4:
        paywidgets::push(this, new CoinsDetailViewController());
        break;
    // A tag without a case is ignored.
    default:
        break;
    }
}
