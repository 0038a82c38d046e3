/*
 * Lets the user pick pain sites on a front or back picture of the chest and hands the chosen names
 * to a delegate. There is one button per site, and it moves between two panes: the strip on top
 * when chosen, the picture when not. A tap or a turn of the picture first changes the state, then
 * calls setSelectButtons, which lays out both panes from the button lists. Choices reach the
 * delegate only through save.
 */
#include "inquiry/ChestPiainSiteViewController.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>

namespace {
const QColor kSiteColor(154, 204, 79);
const QColor kPromptGrey(153, 153, 153);
constexpr double kStripTop = 74;
constexpr double kStripHeight = 120;
constexpr double kBodyTop = kStripTop + kStripHeight;
// Index in siteNames() of the one site drawn on the back picture.
constexpr int kBackSite = 5;
}   // namespace

// The position in this list is the identity of a site: m_siteButtons, sitePosition and kBackSite
// use the same index, so reordering or inserting a name means changing all of them.
const QStringList& ChestPiainSiteViewController::siteNames() {
    static const QStringList names{QStringLiteral("胸骨后方"), QStringLiteral("左或右下胸部"), QStringLiteral("心前区"),
                                   QStringLiteral("胸骨中下段"), QStringLiteral("胸骨两旁"), QStringLiteral("胸背部")};
    return names;
}

ChestPiainSiteViewController::ChestPiainSiteViewController(QObject* parent) : platform::ViewController(parent) {}

platform::Button* ChestPiainSiteViewController::siteButton(int index) const {
    return index >= 0 && index < m_siteButtons.size() ? m_siteButtons.at(index) : nullptr;
}

// The selected state of the turn button is the only record of the side shown. Before the views
// exist the answer is false, meaning the front.
bool ChestPiainSiteViewController::isBackShown() const { return m_turnOverButton && m_turnOverButton->isSelected(); }

void ChestPiainSiteViewController::viewDidLoad() {
    // Starts from the stored texts, so setPainSites has to be called before the view loads.
    m_selectArray = m_painSites;
    m_unSelectArray.clear();
    m_selectButtons.clear();
    m_unSelectButtons.clear();
    // Has to run before the loop below, which takes the site buttons it creates by index.
    setUpMainViews();
    // A site counts as chosen when any stored text names it (a text may name several sites).
    const QStringList& names = siteNames();
    for (int i = 0; i < names.size(); ++i) {
        platform::Button* button = m_siteButtons.at(i);
        bool chosen = false;
        for (const QString& text : m_painSites)
            if (text.contains(names.at(i))) chosen = true;
        button->setSelected(chosen);
        if (chosen) {
            m_selectButtons << button;
        } else {
            m_unSelectArray << names.at(i);
            m_unSelectButtons << button;
        }
    }
    setSelectButtons();
}

void ChestPiainSiteViewController::setUpMainViews() {
    const double W = kqtheme::screenWidth();
    const double H = kqtheme::screenHeight();
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("胸痛部位"));
    QPointer<ChestPiainSiteViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->goBack(); }, this, this));
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->save(); }, QStringLiteral("保存"), this));

    m_selectView = new QWidget(view());
    m_selectView->setObjectName(QStringLiteral("selectView"));
    platform::View::setFrame(m_selectView, QRectF(0, kStripTop, W, kStripHeight));
    platform::View::setBackgroundColor(m_selectView, Qt::white);
    m_selectPromptLabel = new platform::Label(QStringLiteral("可点击已选择部位进行删除"), m_selectView);
    m_selectPromptLabel->setFrame(QRectF(15, 10, W - 30, 20));
    m_selectPromptLabel->setTextAlignment(Qt::AlignCenter);
    m_selectPromptLabel->setFont(ThemeFont::ThemeFont15());
    m_selectPromptLabel->setTextColor(kPromptGrey);

    m_unSelectView = new QWidget(view());
    m_unSelectView->setObjectName(QStringLiteral("unSelectView"));
    platform::View::setFrame(m_unSelectView, QRectF(0, kBodyTop, W, H - kBodyTop));
    m_unselectPromptLabel = new platform::Label(QStringLiteral("请根据图示，选出疼痛的部位"), m_unSelectView);
    m_unselectPromptLabel->setFrame(QRectF(15, 10, W - 30, 20));
    m_unselectPromptLabel->setTextAlignment(Qt::AlignCenter);
    m_unselectPromptLabel->setFont(ThemeFont::ThemeFont15());
    m_unselectPromptLabel->setTextColor(kPromptGrey);

    m_chestImageView = new platform::ImageView(m_unSelectView);
    m_chestImageView->setObjectName(QStringLiteral("chestImageView"));
    m_chestImageView->setContentMode(platform::ContentMode::ScaleToFill);

    // Appended in the order of siteNames(), which keeps button and name indexes equal.
    for (const QString& name : siteNames()) m_siteButtons << createButton(name);

    // A child of view() and created after both panes, so it stays above the picture. A radius of
    // 25 on a 50 point square makes it a circle.
    m_turnOverButton = new platform::Button(view());
    m_turnOverButton->setObjectName(QStringLiteral("turnOverButton"));
    m_turnOverButton->setFrame(QRectF(W - 65, H - 75, 50, 50));
    m_turnOverButton->setCornerRadius(25);
    m_turnOverButton->setTitle(QStringLiteral("背部"));
    m_turnOverButton->setTitleColor(Qt::white);
    m_turnOverButton->setBackgroundColor(QColor(98, 106, 110));
    m_turnOverButton->setTitleFont(ThemeFont::ThemeFont14());
    m_turnOverButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->turnOverButtonAction();
    });
}

platform::Button* ChestPiainSiteViewController::createButton(const QString& name) {
    auto* button = new platform::Button(m_unSelectView);
    button->setObjectName(name);
    button->setTitle(name);
    button->setTitleColor(kSiteColor);
    button->setBackgroundColor(Qt::white);
    button->setTitleFont(ThemeFont::ThemeFont15());
    KQUtils::applyCornerAndBorderToView(button, kSiteColor, 15);
    // The width is fixed here from the text plus 10 points, and both layouts read it back from the
    // frame. The origin is a placeholder until setSelectButtons places the button.
    const double w = std::ceil(QFontMetricsF(ThemeFont::ThemeFont15()).horizontalAdvance(name)) + 10;
    button->setFrame(QRectF(0, 0, w, 30));
    QPointer<ChestPiainSiteViewController> self(this);
    // The handler is the same in both panes, as the button keeps it when it changes parent.
    button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) {
        if (self) self->deleteSelectSite(b);
    });
    return button;
}

// Gives the top left corner inside m_unSelectView for a button of width w. Only x follows the
// screen width; y is fixed per site. With W 375 and w 70, site 0 is centred at x 152.5, site 1
// ends 40 points before the right edge at x 265, and site 2 ends 20 points left of the middle at x
// 97.5. The default case serves the back site.
QPointF ChestPiainSiteViewController::sitePosition(int index, double w) const {
    const double W = kqtheme::screenWidth();
    switch (index) {
    case 0: return {W / 2 - w / 2, 70};
    case 1: return {W - w - 40, 170};
    case 2: return {W / 2 - w - 20, 120};
    case 3: return {W / 2 - w / 2, 210};
    case 4: return {W / 2, 130};
    default: return {W / 2 - w / 2, 140};
    }
}

// Toggles a site in either direction: a tap on the picture chooses it, a tap in the strip takes it
// back. A button that is not a site button is ignored.
void ChestPiainSiteViewController::deleteSelectSite(platform::Button* button) {
    const int index = m_siteButtons.indexOf(button);
    if (index < 0) return;
    const QString name = siteNames().at(index);
    button->setSelected(!button->isSelected());
    if (button->isSelected()) {
        // Names and buttons are moved in parallel: the name lists hold the answer, the button
        // lists drive the layout. Appending makes the strip show newly picked sites last.
        m_unSelectArray.removeAll(name);
        m_selectArray << name;
        m_unSelectButtons.removeAll(button);
        m_selectButtons << button;
    } else {
        m_selectArray.removeAll(name);
        m_unSelectArray << name;
        m_selectButtons.removeAll(button);
        m_unSelectButtons << button;
    }
    setSelectButtons();
}

void ChestPiainSiteViewController::turnOverButtonAction() {
    m_turnOverButton->setSelected(!m_turnOverButton->isSelected());
    // Turning the picture changes no choice; the strip shows the chosen sites of both sides.
    setSelectButtons();
}

void ChestPiainSiteViewController::setSelectButtons() {
    const double W = kqtheme::screenWidth();
    m_selectX = 15;
    m_selectY = 40;
    for (platform::Button* chip : m_selectButtons) {
        const double w = platform::View::frame(chip).width();
        // Rows start at x 15 and may reach W - 30. With W 375 and chips of 70, 100, 75 and 70, the
        // first three start at 15, 100 and 215; the fourth would run from 305 to 375, past 345, so
        // it goes to x 15, y 80.
        if (m_selectX + w > W - 30) {
            m_selectY += 40;
            m_selectX = 15;
        }
        // Changing the parent moves the button out of the other pane and hides it, so show() has
        // to follow.
        chip->setParent(m_selectView);
        chip->setFrame(QRectF(m_selectX, m_selectY, w, 30));
        chip->show();
        m_selectX = m_selectX + w + 15;
    }

    const QPixmap picture = kqtheme::imageNamed(isBackShown() ? QStringLiteral("chest_back") : QStringLiteral("chest_forword"));
    m_chestImageView->setImage(picture);
    const QSizeF size = picture.deviceIndependentSize();
    // Scales the picture to the pane's width with its proportions kept: 400 by 600 becomes 345 by
    // 517.5 at W 375. A picture without width gives height 0 instead of a division by zero.
    const double height = size.width() > 0 ? size.height() * (W - 30) / size.width() : 0;
    platform::View::setFrame(m_chestImageView, QRectF(15, 40, W - 30, height));
    // Sent to the back so that it covers neither the prompt nor the site buttons.
    m_chestImageView->lower();

    const bool back = isBackShown();
    for (platform::Button* site : m_unSelectButtons) {
        const int index = m_siteButtons.indexOf(site);
        const double w = platform::View::frame(site).width();
        site->setParent(m_unSelectView);
        site->setFrame(QRectF(sitePosition(index, w), QSizeF(w, 30)));
        // True in two cases: the back site while the back is shown, or a front site while the
        // front is shown. This also shows a button again after setParent hid it.
        site->setVisible((index == kBackSite) == back);
        site->raise();
    }
}

// The delegate is told before the dismissal, also when nothing is chosen, so an earlier answer can
// be emptied. Without a delegate the screen just closes.
void ChestPiainSiteViewController::save() {
    const QStringList chosen = m_selectArray;
    if (m_delegate) m_delegate->didSelectChestPainSites(chosen);
    dismissViewControllerAnimated(true);
}

// Leaves without calling the delegate, so changes made since opening are dropped.
void ChestPiainSiteViewController::goBack() {
    dismissViewControllerAnimated(true);
}
