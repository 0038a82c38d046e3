/*
 * Shows three cards for the kinds of visit and opens the matching screen, passing on the inquiry's
 * form id and doctor. Loading the view creates the widgets, the layout pass places them, and a tap
 * marks its card as selected and pushes the next screen. The mark is cleared when this screen is
 * about to appear again. The arrays of cards, tap buttons and labels share one index, which is
 * also the row in the text table.
 */
#include "inquiry/SelectVisitTypeViewController.h"

#include "core/route/FollowupRoutes.h"
#include "inquiry/FirstVisitViewController.h"
#include "inquiry/SimpleInquiryViewController.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QVariant>

namespace {
// Texts of one card, with the object name given to its tap button; the card itself uses the same
// name plus "View", as in "firstVisitButtonView".
struct VisitCard {
    const char* title;
    const char* subtitle;
    const char* objectName;
};
// The order is fixed: the tap handlers and the header's accessors use 0, 1 and 2 directly, so
// moving a row would put its text on another visit's action.
constexpr VisitCard kVisitCards[3] = {
    {"初诊", "基于症状进行咨询", "firstVisitButton"},
    {"复诊", "基于疾病进行咨询", "subsequentVisitButton"},
    {"简易问诊", "直接进行咨询", "simpleVisitButton"},
};
// From these the first card starts at 87 + 15 + 35 = 137, and each next one 82 + 35 = 117 lower,
// at 254 and 371.
constexpr double kCardWidth = 240, kCardHeight = 82, kCardGap = 35, kHintTop = 87, kHintHeight = 15;
} // namespace

SelectVisitTypeViewController::SelectVisitTypeViewController(QObject* parent) : platform::ViewController(parent) {
    // The screen draws its own bar in viewDidLoad, so the navigation controller's bar would be a
    // second one.
    setPrefersNavigationBarHidden(true);
}

SelectVisitTypeViewController::~SelectVisitTypeViewController() = default;

void SelectVisitTypeViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    const double W = kqtheme::screenWidth();
    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, 64), view());
    m_navigationView->setTitle(QStringLiteral("选择问诊类型"));
    // Shared by the back button and the three tap handlers; it turns null when the controller
    // goes, and the handlers then do nothing.
    QPointer<SelectVisitTypeViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationView->show();

    m_hint = new platform::Label(QStringLiteral("根据您的实际情况选择"), view());
    m_hint->setFont(ThemeFont::ThemeFont15());
    m_hint->setTextColor(kqtheme::rgb(102, 102, 102));
    m_hint->setTextAlignment(Qt::AlignHCenter);
    m_hint->show();

    // Each visit gets two buttons: a card that shows the look and the selected state, and a
    // transparent one on top that takes the tap. Neither cards nor taps have a frame yet;
    // viewDidLayoutSubviews sets it.
    for (int i = 0; i < 3; ++i) {
        auto* card = new platform::Button(view());
        card->setCornerRadius(10);
        card->setBorderWidth(0.4);
        card->setBorderColor(kqtheme::appGreen());
        card->setBackgroundColor(Qt::white, platform::ControlState::Normal);
        // The tint appears through setSelected alone, so the action methods and viewWillAppear
        // need not touch colours.
        card->setBackgroundColor(kqtheme::rgb(40, 163, 224, 0.1), platform::ControlState::Selected);
        card->setObjectName(QString::fromLatin1(kVisitCards[i].objectName) + QStringLiteral("View"));
        card->show();
        m_cards[i] = card;

        auto* title = new platform::Label(QString::fromUtf8(kVisitCards[i].title), card);
        title->setFont(ThemeFont::ThemeFont17());
        title->setTextColor(kqtheme::appGreen());
        title->setTextAlignment(Qt::AlignHCenter);
        // Lets mouse events pass through the label to what lies beneath, so the text is no dead
        // spot on the card.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->show();
        m_titles[i] = title;
        auto* subtitle = new platform::Label(QString::fromUtf8(kVisitCards[i].subtitle), card);
        subtitle->setFont(ThemeFont::ThemeFont14());
        subtitle->setTextColor(kqtheme::appGreen());
        subtitle->setTextAlignment(Qt::AlignHCenter);
        subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        subtitle->show();
        m_subtitles[i] = subtitle;

        // A sibling of the card rather than its child, raised so that it lies in front. It needs
        // the same frame as the card, or the touch area and the picture drift apart.
        auto* tap = new platform::Button(view());
        tap->setObjectName(QString::fromLatin1(kVisitCards[i].objectName));
        tap->setBackgroundColor(Qt::transparent);
        tap->show();
        tap->raise();
        m_taps[i] = tap;
    }
    // Wired one by one because each index leads to a different method.
    m_taps[0]->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->firstVisitAction(); });
    m_taps[1]->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->subsequentVisitAction(); });
    m_taps[2]->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->simpleVisitAction(); });
}

// Needs the widgets from viewDidLoad, as it uses them without a null check. The width is read
// afresh on each pass, so the cards stay centred: at 375 points x is (375 - 240) / 2 = 67.5.
void SelectVisitTypeViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    platform::View::setFrame(m_navigationView, QRectF(0, 0, W, 64));
    platform::View::setFrame(m_hint, QRectF(0, kHintTop, W, kHintHeight));
    double y = kHintTop + kHintHeight + kCardGap;
    for (int i = 0; i < 3; ++i) {
        const QRectF frame((W - kCardWidth) / 2, y, kCardWidth, kCardHeight);
        m_cards[i]->setFrame(frame);
        m_taps[i]->setFrame(frame);
        // Labels are children of the card, so these positions count from its top left corner. The
        // subtitle starts at 20 + 17 + 14 = 51 and ends at 65, inside the card's 82.
        platform::View::setFrame(m_titles[i], QRectF(0, 20, kCardWidth, 17));
        platform::View::setFrame(m_subtitles[i], QRectF(0, 20 + 17 + 14, kCardWidth, 14));
        y += kCardHeight + kCardGap;
    }
}

void SelectVisitTypeViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Without this, the card chosen earlier would still look selected after coming back from its
    // screen.
    for (platform::Button* card : m_cards)
        if (card) card->setSelected(false);
}

namespace {
// A visit's screen of this inquiry and its doctor.
template <class Screen>
Screen* ofInquiry(Screen* screen, const QString& formId, const QString& doctorId, const QString& doctorName) {
    // Works for any screen class with these three setters, and returns the same pointer so that
    // the call can sit inside openNext.
    screen->setInquiryStreamFormId(formId);
    screen->setDoctorId(doctorId);
    screen->setDoctorName(doctorName);
    return screen;
}
} // namespace

// Nothing opens while the choice is on no stack.
void SelectVisitTypeViewController::openNext(platform::ViewController* next, bool animated) {
    // Takes charge of `next` in both cases: deleted here when there is no stack, otherwise handed
    // to the route. Callers must not use the pointer afterwards.
    if (!navigationController()) {
        delete next;
        return;
    }
    route::push(this, next, animated);
}

void SelectVisitTypeViewController::firstVisitAction() {
    // Selected before the push, so the tint is visible while the new screen slides in.
    m_cards[0]->setSelected(true);
    openNext(ofInquiry(new FirstVisitViewController, m_inquiryStreamFormId, m_doctorId, m_doctorName), true);
}

void SelectVisitTypeViewController::subsequentVisitAction() {
    m_cards[1]->setSelected(true);
    // This path gets its screen from a route value that carries the id and doctor, so the screen's
    // class need not be known here.
    openNext(route::make(SelectSubsequentVisitRoute{m_inquiryStreamFormId, m_doctorId, m_doctorName}), true);
}

void SelectVisitTypeViewController::simpleVisitAction() {
    m_cards[2]->setSelected(true);
    openNext(ofInquiry(new SimpleInquiryViewController, m_inquiryStreamFormId, m_doctorId, m_doctorName), true);
}
