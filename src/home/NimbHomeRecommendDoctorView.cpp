/*
 * Draws a pop-up with a rounded white card, three picture buttons and a close button, and leads
 * from a tap to the chosen screen. showInPopupManager creates the view and hands it to the shared
 * pop-up manager; the constructor derives the size and the children's places from the screen
 * width. A tap on a picture passes its tag to buttonAction, which pops the card and then pushes
 * the screen made for that tag.
 */
#include "home/NimbHomeRecommendDoctorView.h"

#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "core/route/QrcodeRoutes.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/theme/KQTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
// Fills only the rounded shape, so the area outside the corners stays unpainted.
class Card : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 6, 6);
        p.fillPath(path, Qt::white);
    }
};
} // namespace

NimbHomeRecommendDoctorView::NimbHomeRecommendDoctorView(QWidget* parent) : QWidget(parent) {
    const double W = kqtheme::screenWidth();
    // Proportions of a 320 wide screen: there the view is 250 by 295 and the card 265 high, which
    // leaves a strip of 30 above the card for the close button.
    resize(int(W * 250 / 320), int(W * 295 / 320));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setupInterface();
}

void NimbHomeRecommendDoctorView::setupInterface() {
    const double W = kqtheme::screenWidth();
    const double cardHeight = W * 265 / 320;
    m_backView = new Card(this);
    const int cardH = int(cardHeight);
    m_backView->setGeometry(0, height() - cardH, width(), cardH);   // its bottom edge on the pop-up's
    const char* pictures[3] = {"nimbhome_recommond_expert", "nimbhome_recommond_search", "nimbhome_recommond_qr"};
    const int bw = int(W * 200 / 320), bh = int(W * 36 / 320);
    const int cx = (m_backView->width() - bw) / 2;
    const int cy = m_backView->height() / 2;
    // At W = 320 the card's middle is 132 and a button is 36 high, so the tops are 64, 114 and
    // 164, an even step of 50.
    const int ys[3] = {int(cy - W * 32 / 320 - bh), cy - bh / 2, int(cy + W * 32 / 320)};
    for (int tag = 0; tag < 3; ++tag) {
        auto* b = new QPushButton(m_backView);
        b->setObjectName(QLatin1String(pictures[tag]));
        b->setFlat(true);
        b->setIcon(platform::imageNamed(QLatin1String(pictures[tag])));
        b->setIconSize(QSize(bw, bh));
        b->setGeometry(cx, ys[tag], bw, bh);
        // tag is captured by value, since the loop variable is gone when a click arrives.
        connect(b, &QPushButton::clicked, this, [this, tag] { buttonAction(tag); });
        m_buttons[tag] = b;
    }
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("nimbhome_recommond_close"));
    m_close->setFlat(true);
    m_close->setIcon(platform::imageNamed(QStringLiteral("nimbhome_recommond_close")));
    m_close->setGeometry(width() - 20, 5, 20, 20);
    connect(m_close, &QPushButton::clicked, this, [this] { closeAction(); });
}

QPushButton* NimbHomeRecommendDoctorView::buttonWithTag(int tag) const {
    return tag >= 0 && tag < 3 ? m_buttons[tag] : nullptr;
}

void NimbHomeRecommendDoctorView::closeAction() { KQPopupViewManager::sharedInstance().popView(); }

// After the pop only tag and locals are used, no member, so the rest does not depend on the card
// still existing. A tag outside 0 to 2 closes the pop-up and leaves screen null.
void NimbHomeRecommendDoctorView::buttonAction(int tag) {
    closeAction();
    // The three destinations belong to the doctor and QR subsystems; each does nothing while that
    // subsystem is not built in.
    platform::ViewController* screen = nullptr;
    if (tag == 0) {
        screen = route::make(ConsultDoctorRoute{.recommendDoctor = true});
    } else if (tag == 1) {
        SearchedDoctorAndTeamRoute search;
        search.forRehabilitation = true;
        screen = route::make(search);
    } else if (tag == 2) {
        screen = route::make(CodeScannerRoute{});
    }
    route::push(KQUtils::displayedNavigationController(), screen);
}

void NimbHomeRecommendDoctorView::showInPopupManager() {
    // The constructor has already set the size, so height() can be used for centring: a screen 595
    // high and a card 295 high give 150.
    auto* card = new NimbHomeRecommendDoctorView();
    auto& manager = KQPopupViewManager::sharedInstance();
    manager.setPositionY((kqtheme::screenHeight() - card->height()) / 2, false, true, 0);
    manager.pushView(card);
}
