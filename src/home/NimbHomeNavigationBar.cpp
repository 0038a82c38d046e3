/*
 * Draws the bar at the top of the home screen and switches it between a resting look, with scan
 * and message buttons, and a search look with a cancel button. m_searched holds the mode:
 * beginning to edit sets it, cancelling clears it, and applyMode brings the widgets in line after
 * each change. Message notifications lead either to a fresh count or straight to showMessageBadge,
 * which draws the badge. Messages and scanning ask for a login first when there is no current
 * user.
 */
#include "home/NimbHomeNavigationBar.h"

#include "chat/KQMessageCenterManager.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/ChatRoutes.h"
#include "core/util/KQViewOwners.h"
#include "home/NimbHomeCells.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "core/route/QrcodeRoutes.h"
#include "ui/app/KQAppFrame.h"
#include "ui/app/KQStartupIdle.h"
#include "ui/badges/KQBadgeView.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
// The geometry is copied once from the parent, so the parent must already have its final size.
// Calling this after the icon is created puts the button above it, where it receives the taps.
QPushButton* overlayButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    b->setGeometry(parent->rect());
    return b;
}
} // namespace

NimbHomeNavigationBar::NimbHomeNavigationBar(QWidget* parent) : QWidget(parent) {
    const double W = home::screenWidth();
    // Side slots scale with the screen: at a width of 375 each takes 65 and the field the 245
    // between them.
    const int s = int(W * 65 / 375);
    resize(int(W), 64);
    // These two events are not read for a number, so the count is requested again;
    // UnreadCountChanged carries one and is drawn directly.
    notify::observe<MessagesReceived>(this, [this] { refreshMessageBadge(); });
    notify::observe<MessagesReadConfirmed>(this, [this] { refreshMessageBadge(); });
    // The count the message centre owns, whoever had it counted.
    notify::observe<UnreadCountChanged>(this, [this](const UnreadCountChanged& n) { showMessageBadge(n.count); });

    m_field = new platform::TextField(this);
    m_field->setObjectName(QStringLiteral("searchTextField"));
    m_field->setGeometry(s, 28, int(W) - 2 * s, 28);
    QFont f(QStringLiteral("Lantinghei SC"));
    f.setPixelSize(13);
    m_field->setFont(f);
    m_field->setReturnKeyType(platform::ReturnKeyType::Search);
    // The clear button's icon comes from the style's image files, whose reading loads the
    // image-format plugins: the first screen shows no clear button (the field is empty), so it
    // is added once start-up has settled.
    QPointer<platform::TextField> field(m_field);
    // The guarded pointer covers a bar destroyed before start-up settles.
    KQStartupIdle::afterStartup([field] {
        if (field)
            field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    });
    m_field->setDelegate(this);
    m_field->setFocusPolicy(Qt::ClickFocus);   // search mode starts with a tap, never with the window's first focus
    m_field->setPlaceholder(QStringLiteral("搜索医院，医生，资讯，疾病"));
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("searchIconView"));
    icon->setFixedSize(30, 30);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(platform::imageNamed(QStringLiteral("search_icon_white")));
    m_field->setLeftView(icon, platform::TextFieldViewMode::Always);

    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("searchCancelButton"));
    m_cancel->setFlat(true);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:#26B17D;font-size:15px;}"));
    // QRect::right() is the last pixel inside, hence the + 1: at a width of 375 the slot starts at
    // 310 and ends at the screen edge. The message view takes the same slot, and applyMode shows
    // one of the two.
    m_cancel->setGeometry(m_field->geometry().right() + 1, 20, s, 44);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { searchCancelButtonAction(); });

    m_messageView = new QWidget(this);
    m_messageView->setGeometry(m_field->geometry().right() + 1, 20, s, 44);
    m_messageImage = new QLabel(m_messageView);
    m_messageImage->setScaledContents(true);
    m_messageImage->setPixmap(platform::imageNamed(QStringLiteral("home_navibar_message")));
    m_messageImage->setGeometry((s - 26) / 2, 9, 26, 26);
    // The badge sits on the icon's top-right corner but is drawn in the slot around it: inside the
    // 26-point icon it would be cut to a sliver.
    m_messageImage->setProperty("kq_badgeAnchor", true);
    connect(overlayButton(m_messageView), &QPushButton::clicked, this, [this] { messageAction(); });

    m_swepView = new QWidget(this);
    m_swepView->setGeometry(0, 20, s, 44);
    auto* swep = new QLabel(m_swepView);
    swep->setScaledContents(true);
    swep->setPixmap(platform::imageNamed(QStringLiteral("home_navigationbar_swep")));
    swep->setGeometry((s - 24) / 2, 10, 24, 24);
    // Kept because getSwepCoachMark measures the icon.
    m_swepImage = swep;
    connect(overlayButton(m_swepView), &QPushButton::clicked, this, [this] { swepButtonAction(); });
    // The side views were created after the field and would lie above it; in search mode the field
    // reaches across the left slot.
    m_field->raise();
    m_cancel->raise();
    // Comes last because it touches the field, the cancel button and both side views, which must
    // exist by now.
    applyMode();
}

NimbHomeNavigationBar::~NimbHomeNavigationBar() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void NimbHomeNavigationBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_searched ? QColor(Qt::white) : QColor(0x26, 0xB1, 0x7D));
}

// At a width of 375 the field spans 65 to 310 at rest and 15 to 310 in search mode. The right edge
// stays put, so the cancel button needs no new position. Set m_searched before calling; the final
// update() repaints the background, whose colour depends on it too.
void NimbHomeNavigationBar::applyMode() {
    const double W = home::screenWidth();
    const int s = int(W * 65 / 375);
    if (m_searched) {
        m_field->setGeometry(15, 28, int(W) - s - 15, 28);
        m_field->setStyleSheet(QStringLiteral("QLineEdit{background:rgba(255,255,255,26);border:0.5px solid #999999;border-radius:4px;color:#333333;}"));
        m_field->setPlaceholderColor(QColor(0x97, 0x97, 0x97));
    } else {
        m_field->setGeometry(s, 28, int(W) - 2 * s, 28);
        m_field->setStyleSheet(QStringLiteral("QLineEdit{background:rgba(0,0,0,26);border:none;border-radius:4px;color:white;}"));
        m_field->setPlaceholderColor(QColor(255, 255, 255, 128));
    }
    // Looked up by object name, so renaming the icon in the constructor would silently stop this
    // change.
    if (auto* icon = findChild<QLabel*>(QStringLiteral("searchIconView")))
        icon->setPixmap(platform::imageNamed(m_searched ? QStringLiteral("search_icon") : QStringLiteral("search_icon_white")));
    m_cancel->setVisible(m_searched);
    m_messageView->setVisible(!m_searched);
    m_swepView->setVisible(!m_searched);
    update();
}

void NimbHomeNavigationBar::refreshMessageBadge() {
    // The answer may arrive after the bar is gone, so the callback holds a guarded pointer instead
    // of this.
    QPointer<NimbHomeNavigationBar> self(this);
    KQMessageCenterManager::refreshUnreadCount([self](qint64 count) {
        if (self) self->showMessageBadge(count);
    });
}

// Counts from refreshMessageBadge and from UnreadCountChanged both end here, so the bar's badge
// and the app badge are refreshed together.
void NimbHomeNavigationBar::showMessageBadge(qint64 count) {
    m_badgeCount = count;
    auto badge = KQBadgeModel::badgeModelWithType(0);
    badge->badgeNumber = count;
    UIView::kq_showWithBadgeModel(m_messageImage, badge);
    // A tap on the badge is a tap on the message button.
    if (auto* bubble = UIView::kq_badgeValueView(m_messageImage))
        bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    KQAppFrame::refreshBadge();
}

void NimbHomeNavigationBar::textFieldDidBeginEditing(platform::TextField&) {
    // The return key leaves search mode on, so tapping the field again to edit the query comes
    // back here; the begin block must not run a second time.
    if (m_searched) return;
    m_searched = true;
    applyMode();
    if (m_beginBlock) m_beginBlock();
}

// Search mode and the text stay, so the query remains visible beside the cancel button. The text
// is passed on as it is, even when empty.
bool NimbHomeNavigationBar::textFieldShouldReturn(platform::TextField& field) {
    field.clearFocus();
    if (m_searchBlock) m_searchBlock(field.text());
    return false;
}

// The flag is cleared before applyMode reads it, and the block runs last, so its owner finds the
// bar already empty and at rest.
void NimbHomeNavigationBar::searchCancelButtonAction() {
    m_searched = false;
    m_field->clearFocus();
    m_field->setText(QString());
    applyMode();
    if (m_cancelBlock) m_cancelBlock();
}

void NimbHomeNavigationBar::messageAction() {
    if (KQUtils::currentUserId().isEmpty()) { KQUtils::showLoginViewController(); return; }
    route::open(this, NoticeCenterRoute{});
}

void NimbHomeNavigationBar::swepButtonAction() { openTwoDimensionCodeAction(KQUtils::navigationControllerForView(this)); }

// Takes the navigation stack from the caller, so the scanner can be opened without going through
// the bar's own button.
void NimbHomeNavigationBar::openTwoDimensionCodeAction(platform::NavigationController* nav) {
    if (KQUtils::currentUserId().isEmpty()) { KQUtils::showLoginViewController(); return; }
    route::open(nav, CodeScannerRoute{});
}

// At a width of 375 the icon lies at 20, 10 with a side of 24, and the margin of 5 makes the mark
// 34 square at 15, 5. With a window the corner is mapped into its coordinates while the size
// stays; without one the rectangle remains relative to the scan button's view.
KQCoachMarkModel NimbHomeNavigationBar::getSwepCoachMark(const QWidget* window) const {
    KQCoachMarkModel mark;
    QRectF r = QRectF(m_swepImage->geometry()).adjusted(-5, -5, 5, 5);
    if (window) r.moveTopLeft(QPointF(m_swepView->mapTo(window, r.topLeft().toPoint())));
    mark.rect = r;
    mark.caption = QStringLiteral("您有医生二维码吗，点击扫一扫");
    return mark;
}

