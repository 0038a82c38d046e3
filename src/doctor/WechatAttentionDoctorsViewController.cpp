/*
 * Shows doctors as cards paged sideways over a dimmed background, with a page number and a close
 * button. viewDidLoad builds one card per entry of m_list, so the list has to be filled before the
 * view loads. eventFilter turns a drag into leftSwipe or rightSwipe, and pageTo slides the content
 * and then updates m_index, which layout and the page number read. A tap on an open service goes
 * to serviceAction, which fades the prompt out, dismisses it and then pushes the chosen screen.
 * The list query uses none of this state and just forwards its result to the caller's blocks.
 */
#include "doctor/WechatAttentionDoctorsViewController.h"

#include "core/util/KQViewOwners.h"
#include "doctor/DoctorService.h"
#include "core/route/FollowupRoutes.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/upload/KQOssHelper.h"
#include "core/route/PayRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"

#include <QEvent>
#include <cmath>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {
// Sizes here are written for a screen 320 wide and multiplied by this factor; on a width of 480 it
// is 1.5, so a card of 250 becomes 375.
double attentionScale() { return kqtheme::screenWidth() / 320.0; }

QLabel* attentionCardLabel(QWidget* parent, double size, const QColor& color, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Lantinghei SC"));
    // Qt needs a pixel size above zero, hence the lower bound of 1. The size is used as given,
    // without the screen factor.
    f.setPixelSize(qMax(1, int(size)));
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    return l;
}

void attentionServiceColour(QLabel* l, const QColor& c, double radius) {
    // Replaces the label's whole style sheet, including the colour set by attentionCardLabel, so
    // the white text has to be stated again.
    l->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border-radius:%2px;}").arg(c.name()).arg(radius));
}
} // namespace

void WechatAttentionDoctorsViewController::queryAttentionListWithParams(const QJsonObject& params, SuccessBlock success,
                                                                        FaliureBlock faliure) {
    // Both blocks are optional; the wrappers check them before calling, so an empty one just drops
    // the answer.
    doctor::service::queryAttentionPath(
        params, [success](const QList<AttentionDoctorModel>& list) { if (success) success(list); },
        [faliure](const QJsonValue& reply) {
            if (faliure) faliure(reply);
        });
}

// ---- card ------------------------------------------------------------------------------------

AttentionDoctorView::AttentionDoctorView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    // Stacks the parts downwards, each placed from the bottom of the one before, so a changed
    // height moves all that follows. QRect::bottom() is the last row inside the rectangle, hence
    // the + 1. At factor 1 the hospital name starts at y 22, the picture at 56, the name at 124,
    // the wide service button at 217 and the lower two at 314, ending at 349 within a card of 375.
    setGeometry(frame);
    const double s = attentionScale();
    const int c = frame.width();
    const QColor grey(0x72, 0x72, 0x72), dark(0x21, 0x21, 0x21);
    m_hospital = attentionCardLabel(this, 16, dark);
    m_hospital->setGeometry(int(5 * s), int(22 * s), int(c - 10 * s), int(16 * s));
    m_head = new QLabel(this);
    m_head->setScaledContents(true);
    m_head->setGeometry(int(c / 2.0 - 27 * s), m_hospital->geometry().bottom() + 1 + int(18 * s), int(54 * s), int(54 * s));
    m_head->setPixmap(platform::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_name = attentionCardLabel(this, 16, dark);
    m_name->setGeometry(0, m_head->geometry().bottom() + 1 + int(14 * s), c, int(16 * s));
    m_title = attentionCardLabel(this, 11, grey);
    m_title->setGeometry(0, m_name->geometry().bottom() + 1 + int(7 * s), c, int(11 * s));
    auto* invite = attentionCardLabel(this, 13, QColor(0x26, 0xB1, 0x7D), QStringLiteral("我真诚邀请您加入"));
    invite->setGeometry(0, m_title->geometry().bottom() + 1 + int(23 * s), c, int(13 * s));
    // Half of the label height of 35, which gives the service labels round ends.
    const double radius = 17.5 * s;
    m_serviceLabels[0] = attentionCardLabel(this, 14, Qt::white, QStringLiteral("哮喘康复计划"));
    m_serviceLabels[0]->setGeometry(int(c / 2.0 - 100 * s), invite->geometry().bottom() + 1 + int(23 * s), int(200 * s), int(35 * s));
    m_prompt = attentionCardLabel(this, 11, grey);
    m_prompt->setGeometry(0, m_serviceLabels[0]->geometry().bottom() + 1 + int(10 * s), c, int(11 * s));
    auto* caption = attentionCardLabel(this, 9, grey, QStringLiteral("其他服务"));
    // paintEvent finds this label by its object name to place the lines beside it, so both names
    // must stay the same.
    caption->setObjectName(QStringLiteral("caption"));
    caption->setGeometry(int(c / 2.0 - 19 * s), m_prompt->geometry().bottom() + 1 + int(16 * s), int(38 * s), int(9 * s));
    const int row = caption->geometry().bottom() + 1 + int(16 * s);
    m_serviceLabels[1] = attentionCardLabel(this, 14, Qt::white, QStringLiteral("在线咨询"));
    // In a card 250 wide the lower two labels cover 25 to 115 and 135 to 225, so their outer edges
    // line up with the wide label above, which runs from 25 to 225.
    m_serviceLabels[1]->setGeometry(int(c / 2.0 - 10 * s - 90 * s), row, int(90 * s), int(35 * s));
    m_serviceLabels[2] = attentionCardLabel(this, 14, Qt::white, QStringLiteral("优质就医"));
    m_serviceLabels[2]->setGeometry(int(c / 2.0 + 10 * s), row, int(90 * s), int(35 * s));
    for (int i = 0; i < 3; ++i) {
        attentionServiceColour(m_serviceLabels[i], QColor(0xCC, 0xCC, 0xCC), radius);
        // The label gives the look and an invisible button of the same geometry takes the click.
        // The button is created later, so it lies on top, and it stays disabled until
        // setAttentionDoctor finds the service open.
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setFlat(true);
        m_buttons[i]->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        m_buttons[i]->setGeometry(m_serviceLabels[i]->geometry());
        m_buttons[i]->setEnabled(false);
    }
}

void AttentionDoctorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), 10 * attentionScale(), 10 * attentionScale());
    // dotted lines beside the services caption
    if (auto* caption = findChild<QLabel*>(QStringLiteral("caption"))) {
        QPen pen(QColor(0x72, 0x72, 0x72), 0.5);
        // Qt counts dash lengths in pen widths, so 6 at a width of 0.5 means dashes and gaps of 3.
        pen.setDashPattern({6, 6});
        p.setPen(pen);
        const double y = caption->geometry().center().y();
        // In a card 250 wide the lines run from 25 to 100 and from 150 to 225, leaving the middle
        // free for the caption.
        const double x = m_serviceLabels[0]->x(), w = 75 * attentionScale();
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
        p.drawLine(QPointF(width() - x - w, y), QPointF(width() - x, y));
    }
}

void AttentionDoctorView::setAttentionDoctor(const AttentionDoctorModel& d) {
    m_doctor = d;
    const QString head = KQOssHelper::getRoundImageUrl(d.headUrl);
    // Without a picture address the placeholder from the constructor stays, and so it does when
    // the load yields a null pixmap.
    if (!head.isEmpty()) {
        // The picture may arrive after the card is gone; the guarded pointer then skips the
        // update.
        QPointer<QLabel> target(m_head);
        KQImageLoader::shared().load(QUrl(head), [target](QPixmap pm) { if (target && !pm.isNull()) target->setPixmap(pm); });
    }
    m_name->setText(d.name);
    m_title->setText(d.clinicLevel);
    m_hospital->setText(d.hospitalName);
    // A long hospital name shrinks to fit its label.
    QFont f = m_hospital->font();
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(d.hospitalName) > m_hospital->width()) f.setPixelSize(f.pixelSize() - 1);
    // The loop above stops at 8 pixels, so an extremely long name can still be wider than the
    // label.
    m_hospital->setFont(f);
    m_prompt->setText(d.drType == 1 ? QStringLiteral("“儿童哮喘通过有效管理可以康复”") : QStringLiteral("“成人哮喘通过有效管理可以远离发作”"));
    const double radius = 17.5 * attentionScale();
    const qint64 age = NimbUser::sharedInstance().age();
    // Under 15 the doctor type must be 1, from 15 on it must be 0. A user aged 14 can therefore
    // open the rehabilitation plan of a type 1 doctor, and at 15 that of a type 0 doctor.
    const bool ageFits = age < 15 ? d.drType == 1 : d.drType == 0;
    // The order matches m_serviceLabels and m_buttons: rehabilitation, inquiry, outpatient. Age
    // restricts the first one alone.
    const bool open[3] = {d.openRehabilitation && ageFits, d.openInquiry, d.openOutpatient};
    const QColor colours[3] = {QColor(0x26, 0xB1, 0x7D), QColor(0x2B, 0x9E, 0xDA), QColor(0xEF, 0xCF, 0x22)};
    for (int i = 0; i < 3; ++i) {
        attentionServiceColour(m_serviceLabels[i], open[i] ? colours[i] : QColor(0xCC, 0xCC, 0xCC), radius);
        // Keeps the colour readable as a property, since otherwise it exists just as text inside
        // the style sheet.
        m_serviceLabels[i]->setProperty("serviceColor", open[i] ? colours[i] : QColor(0xCC, 0xCC, 0xCC));
        m_buttons[i]->setEnabled(open[i]);
    }
}

// ---- prompt ----------------------------------------------------------------------------------

WechatAttentionDoctorsViewController::WechatAttentionDoctorsViewController(QObject* parent) : platform::ViewController(parent) {}

void WechatAttentionDoctorsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setPrefersNavigationBarHidden(true);
    QWidget* root = view();
    root->setAttribute(Qt::WA_StyledBackground);
    // A style sheet without a selector also applies to child widgets, so the children below set a
    // transparent background to avoid dimming the area again.
    root->setStyleSheet(QStringLiteral("background:rgba(0,0,0,128);"));
    m_scrollView = new QWidget(root);
    m_scrollView->setStyleSheet(QStringLiteral("background:transparent;"));
    m_content = new QWidget(m_scrollView);
    m_scrollView->installEventFilter(this);
    const double s = attentionScale(), W = kqtheme::screenWidth();
    // c is the card width, m the side margin and g the gap. At width 320 they are 250, 35 and 19,
    // so cards start 269 apart and the next one begins at 304, showing 16 pixels at the right
    // edge.
    const double c = 250 * s, m = (W - c) / 2, g = m - 16 * s;
    for (int i = 0; i < m_list.size(); ++i) {
        auto* card = new AttentionDoctorView(QRectF(m + i * (c + g), 0, c, 375 * s).toRect(), m_content);
        card->setAttentionDoctor(m_list[i]);
        card->setProperty("tag", i);
        QPushButton* buttons[3] = {card->rehabilitationButton(), card->inquiryButton(), card->outpatientButton()};
        // i and k are captured by value, so each button keeps its own card and service number
        // after the loops end.
        for (int k = 0; k < 3; ++k) connect(buttons[k], &QPushButton::clicked, this, [this, i, k] { serviceAction(i, k); });
        // Filters the card as well as the area around it, so a drag can begin on either.
        card->installEventFilter(this);
        m_cards << card;
    }
    // Margins outside and gaps between: two cards at width 320 need 35 + 250 + 19 + 250 + 35 =
    // 589, which the formula gives as 2 * 269 + 70 - 19.
    m_content->resize(int(m_list.size() * (c + g) + 2 * m - g), int(375 * s));
    m_pageLabel = new QLabel(root);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setStyleSheet(QStringLiteral("background:transparent;color:white;"));
    m_closeButton = new QPushButton(root);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    m_closeButton->setIcon(platform::imageNamed(QStringLiteral("XX")));
    m_closeButton->setIconSize(QSize(30, 30));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeButtonAction(); });
    // The index has to be set before the page number is written from it.
    m_index = 0;
    setPageLabel();
}

void WechatAttentionDoctorsViewController::viewDidLayoutSubviews() {
    const QRect r = view()->rect();
    const double s = attentionScale();
    const int h = int(375 * s);
    // Centres the cards vertically: in a view 568 high with cards of 375 they start at 96. The
    // page number is placed from this geometry, so this line must come first.
    m_scrollView->setGeometry(0, (r.height() - h) / 2, r.width(), h);
    m_pageLabel->setGeometry(0, m_scrollView->geometry().bottom() + 1 + int(15 * s), r.width(), 30);
    m_closeButton->setGeometry(r.width() - 45, 30, 30, 30);
    // Puts the current card back in place after a layout pass. During a slide m_index still names
    // the card being left.
    scrollToIndex(m_index);
}

QString WechatAttentionDoctorsViewController::pageText() const {
    // The index counts from zero and the text from one, so index 0 of 3 cards gives "1/3".
    return QStringLiteral("%1/%2").arg(m_index + 1).arg(m_list.size());
}

void WechatAttentionDoctorsViewController::setPageLabel() {
    // The label exists from viewDidLoad on; an earlier call does nothing.
    if (!m_pageLabel) return;
    // The current number a little larger than the rest.
    m_pageLabel->setTextFormat(Qt::RichText);   // the app's own formatting of two numbers
    m_pageLabel->setText(QStringLiteral("<span style='font-size:21px'>%1</span><span style='font-size:18px'>/%2</span>")
                             .arg(m_index + 1).arg(m_list.size()));
}

void WechatAttentionDoctorsViewController::scrollToIndex(int i) {
    const double s = attentionScale(), W = kqtheme::screenWidth();
    const double c = 250 * s, g = (W - c) / 2 - 16 * s;
    // Jumps without animation. At width 320 card 2 puts the content at x -538, twice the spacing
    // of 269. Card width and gap must be computed as in viewDidLoad, or the cards would stop off
    // centre.
    if (m_content) m_content->move(int(-i * (c + g)), 0);
}

// One card further (or back) in 0.3 s; a swipe while the cards move is let go.
void WechatAttentionDoctorsViewController::pageTo(int i) {
    if (m_paging || !m_content || i < 0 || i >= m_list.size()) return;
    const double s = attentionScale(), W = kqtheme::screenWidth();
    const double c = 250 * s, g = (W - c) / 2 - 16 * s;
    const double from = m_content->x(), to = -i * (c + g);
    // Set before the animation starts and cleared in its completion, so just one slide runs at a
    // time.
    m_paging = true;
    QPointer<WechatAttentionDoctorsViewController> self(this);
    QPointer<QWidget> content(m_content);
    // p is the progress: sliding from 0 to -269, a value of 0.5 puts the content at -135 after
    // rounding.
    platform::Animation::run(0.3, [content, from, to](double p) {
        if (content) content->move(int(std::lround(from + (to - from) * p)), 0);
    }, [self, i] {
        if (!self) return;
        self->m_paging = false;
        // The index and page number change when the slide has finished, not when it begins.
        self->m_index = i;
        self->setPageLabel();
    }, this);
}

void WechatAttentionDoctorsViewController::leftSwipe() {
    // size() is signed, so an empty list gives -1 here and the swipe is ignored.
    if (m_index >= m_list.size() - 1) return;
    pageTo(m_index + 1);
}

void WechatAttentionDoctorsViewController::rightSwipe() {
    if (m_index <= 0) return;
    pageTo(m_index - 1);
}

bool WechatAttentionDoctorsViewController::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // Global coordinates keep press and release comparable whichever filtered widget reports
        // them, even if the content has moved in between.
        m_pressX = int(static_cast<QMouseEvent*>(e)->globalPosition().x());
    } else if (e->type() == QEvent::MouseButtonRelease) {
        const int dx = int(static_cast<QMouseEvent*>(e)->globalPosition().x()) - m_pressX;
        // A drag must exceed 30 pixels: -31 moves on to the next card, -30 does nothing. A mouse
        // event that a card leaves unhandled passes on to its parents, so the surrounding area can
        // report the same release again; pageTo drops that second call while the slide is running.
        if (dx < -30) leftSwipe();
        else if (dx > 30) rightSwipe();
    }
    // The swipe check does not consume the event, so the usual handling still takes place.
    return platform::ViewController::eventFilter(o, e);
}

void WechatAttentionDoctorsViewController::fadeOut(std::function<void()> then) {
    QPointer<QWidget> v(view());
    // Alpha falls from 1 to 0 within 0.1 s, and the given step is handed over as the completion,
    // so it follows the fade.
    platform::Animation::run(0.1, [v](double p) { if (v) platform::View::setAlpha(v, 1 - p); }, std::move(then), this);
}

void WechatAttentionDoctorsViewController::closeButtonAction() {
    QPointer<WechatAttentionDoctorsViewController> self(this);
    fadeOut([self] { if (self) self->dismissViewControllerAnimated(true); });
}

void WechatAttentionDoctorsViewController::serviceAction(int card, int service) {
    if (card < 0 || card >= m_list.size()) return;
    // A copy, because the blocks below run later, when this controller and its list may no longer
    // exist.
    const AttentionDoctorModel d = m_list[card];
    QPointer<WechatAttentionDoctorsViewController> self(this);
    fadeOut([self, d, service] {
        if (!self) return;
        // The inner block captures the doctor and the service number but not the controller, so it
        // does not depend on the dismissed screen still being there.
        self->dismissViewControllerAnimated(true, [d, service] {
            platform::ViewController* screen = nullptr;
            if (service == 0) {
                screen = route::make(PurchaseRehabilitationRoute{.doctorId = d.doctorId, .name = d.name});
            } else {
                // The second button passes 2 as the first route value and the third passes 0. The
                // web address and the price are added for the second button alone.
                ServiceDetailRoute detail{service == 1 ? 2 : 0, d.doctorId};
                if (service == 1) {
                    detail.webUrl = d.inquiryDescUrl;
                    detail.inquiryPrice = d.inquiryPrice;
                }
                screen = route::make(detail);
            }
            if (!screen) return;
            screen->setHidesBottomBarWhenPushed(true);
            // Looked up after the dismissal, so the new screen goes onto the navigation controller
            // that is displayed by then. If there is none, nobody takes the screen over and it has
            // to be deleted here.
            if (auto* nav = KQUtils::displayedNavigationController()) nav->pushViewController(screen, true);
            else screen->deleteLater();
        });
    });
}
