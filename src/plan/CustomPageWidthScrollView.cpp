/*
 * Lays out a horizontal row of cards that pages by the item width instead of the viewport width,
 * so that parts of the neighbours stay visible. A load method records the kind of filling, has
 * resetCards drop the old cards and set the content width to count times item width, then adds new
 * cards where placeCard puts them. The scroll view derives its page count from that content width,
 * so the width must be set before a page is scrolled to. Button clicks and card taps come back as
 * an index, which is looked up in the stored records and handed to the owner's callback.
 */
#include "plan/CustomPageWidthScrollView.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QAbstractButton>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
const QColor kCardText(74, 74, 74);
constexpr double kFlick = 300;   // points per second: a throw moves one page on
} // namespace

// The pager's scroll view spans the whole pager, so that the neighbouring cards show beside the
// current one; it pages by the pager's page width (narrower than itself) instead of its own.
class CardPagerScrollView : public platform::ScrollView {
public:
    CardPagerScrollView(CustomPageWidthScrollView* owner) : platform::ScrollView(owner), m_owner(owner) {}

    double pageWidth() const { return m_owner->m_itemWidth; }
    // The space left at either side of a centred page: a 375 wide pager with 300 wide pages gives
    // 37.5.
    double sideInset() const { return (width() - pageWidth()) / 2; }
    // The count is recovered from the content width, 900 / 300 = 3. Rounding matters because a
    // quotient just under 3 would be cut to 2 by the plain int conversion.
    int pageCount() const { return pageWidth() > 0 ? int(std::lround(contentSize().width() / pageWidth())) : 0; }
    // The offset that centres a page. With 300 wide pages and an inset of 37.5, page 0 rests at
    // -37.5 and page 2 at 562.5, so a negative offset is normal here.
    double offsetOfPage(int page) const { return page * pageWidth() - sideInset(); }
    int currentPage() const {
        // An empty pager reports page 0. The early return also protects the clamp below, whose
        // upper bound would be -1 and so less than its lower bound, which std::clamp does not
        // allow.
        if (pageWidth() <= 0 || pageCount() == 0) return 0;
        // The inverse of offsetOfPage: (562.5 + 37.5) / 300 = 2. It works from the target offset,
        // not from the contentOffset that the drag code uses.
        const int page = int(std::lround((targetContentOffset().x() + sideInset()) / pageWidth()));
        return std::clamp(page, 0, pageCount() - 1);
    }
    void scrollToPage(int page, bool animated) {
        // Without cards there is no page to clamp to, so the offset is left as it is. Page numbers
        // outside the range end at the first or last card.
        if (pageCount() == 0) return;
        setContentOffset(QPointF(offsetOfPage(std::clamp(page, 0, pageCount() - 1)), 0), animated);
    }

protected:
    bool claimDrag(const QPointF&, const QPointF& delta) override {
        // A mainly vertical drag is refused and left to others; an exact diagonal still counts as
        // horizontal. Refusing when there are no pages also keeps a zero page width out of the
        // division in claimedDragEnded.
        if (pageCount() == 0 || std::abs(delta.x()) < std::abs(delta.y())) return false;
        m_dragStart = contentOffset().x();
        return true;
    }
    void claimedDragMoved(const QPointF& delta) override {
        // The delta counts from the start of the drag, so it is subtracted from the saved offset
        // and not from the current one. The clamp stops the drag at the centred first and last
        // cards, without overshoot.
        const double lo = offsetOfPage(0), hi = offsetOfPage(std::max(0, pageCount() - 1));
        setContentOffset(QPointF(std::clamp(m_dragStart - delta.x(), lo, hi), 0));
    }
    void claimedDragEnded(const QPointF&, const QPointF& velocity) override {
        const double at = (contentOffset().x() + sideInset()) / pageWidth();
        double page = std::round(at);
        // Released at 1.2, a slow drag settles on page 1, a velocity above 300 goes up to page 2
        // and one below -300 goes down to page 1. The 1e-6 absorbs rounding errors: at
        // 2.0000000001 a plain ceil would jump to page 3 although the pager rests on page 2.
        if (velocity.x() > kFlick) page = std::ceil(at - 1e-6);
        else if (velocity.x() < -kFlick) page = std::floor(at + 1e-6);
        scrollToPage(int(page), true);
    }
    // A tap on a card that has no button of its own (a team card).
    void touchTapped(const QPointF& viewportPos) override {
        // Card frames are in content coordinates, so the scroll offset is added to the touch point
        // first. A tap in the margin between two cards matches no frame and does nothing.
        const QPointF p = viewportPos + contentOffset();
        for (int i = 0; i < m_owner->m_cards.size(); ++i) {
            if (platform::View::frame(m_owner->m_cards[i]).contains(p)) {
                m_owner->cardTapped(i);
                return;
            }
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        platform::ScrollView::resizeEvent(e);
        // The side inset depends on the pager's width and has to follow it. It lets the first and
        // last pages rest in the centre: the scroll range then runs exactly from offsetOfPage(0)
        // to offsetOfPage of the last page.
        const double inset = sideInset();
        setContentInset(platform::EdgeInsets::make(0, inset, 0, inset));
    }

private:
    CustomPageWidthScrollView* m_owner;
    double m_dragStart = 0;
};

CustomPageWidthScrollView::CustomPageWidthScrollView(const QRectF& frame, double itemWidth, QWidget* parent)
    : QWidget(parent), m_itemWidth(itemWidth) {
    const double W = kqtheme::screenWidth();
    // The default gap is a quarter of what the item width leaves of 375, scaled to the screen: an
    // item width of 300 on a 375 wide screen gives 18.75.
    m_margin = (375 - itemWidth) * 0.25 * W / 375;
    platform::View::setFrame(this, frame);
    m_scroll = new CardPagerScrollView(this);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setFrame(QRectF(0, 0, frame.width(), frame.height()));
    // Set here as well as in resizeEvent, because Qt holds back the resize event of a widget that
    // has not been shown yet. The starting offset of -inset centres page 0.
    const double inset = (frame.width() - itemWidth) / 2;
    m_scroll->setContentInset(platform::EdgeInsets::make(0, inset, 0, inset));
    m_scroll->setContentOffset(QPointF(-inset, 0));
}

platform::ScrollView* CustomPageWidthScrollView::scrollView() const { return m_scroll; }
int CustomPageWidthScrollView::currentPage() const { return m_scroll->currentPage(); }
void CustomPageWidthScrollView::scrollToPage(int page, bool animated) { m_scroll->scrollToPage(page, animated); }

QRectF CustomPageWidthScrollView::placeCard(int i) const {
    // The margin is split between both sides, so cards stay centred in their pages. With item
    // width 300 and margin 18.75, card 1 starts at 309.375 and is 281.25 wide.
    return QRectF(i * m_itemWidth + m_margin / 2, 0, m_itemWidth - m_margin, height());
}

void CustomPageWidthScrollView::resetCards(int count) {
    // Deletion is deferred because a callback run from a card's own button may load new cards; the
    // button must outlive its click handler.
    for (QWidget* c : m_cards) c->deleteLater();
    m_cards.clear();
    // The content size comes before the scroll, since scrollToPage reads the page count from it.
    // With a count of 0 the scroll is a no-op.
    m_scroll->setContentSize(QSizeF(count * m_itemWidth, m_scroll->height()));
    m_scroll->scrollToPage(0, false);
}

void CustomPageWidthScrollView::loadDoctors(const QList<AttentionDoctorModel>& doctors) {
    m_filling = Filling::Doctors;
    m_doctors = doctors;
    resetCards(int(doctors.size()));
    const double s = kqtheme::screenWidth() / 375;
    const double cardW = m_itemWidth - m_margin;
    QPointer<CustomPageWidthScrollView> self(this);
    for (int i = 0; i < doctors.size(); ++i) {
        const AttentionDoctorModel& d = doctors.at(i);
        auto* card = new platform::RoundedView(m_scroll->contentView());
        card->setBackgroundColor(Qt::white);
        card->setCornerRadius(10);
        card->setMasksToBounds(true);
        platform::View::setFrame(card, placeCard(i));
        // Ring and photo share a centre, 80.5 units down, so the 95 wide ring leaves a rim of 4
        // units around the 87 wide photo.
        auto* ring = new platform::RoundedView(card);
        ring->setBackgroundColor(QColor(155, 155, 155, 128));
        ring->setCornerRadius(95 * s / 2);
        platform::View::setFrame(ring, QRectF((cardW - 95 * s) / 2, 33 * s, 95 * s, 95 * s));
        auto* photo = new platform::ImageView(card);
        photo->setCornerRadius(87 * s / 2);
        photo->setClipsToBounds(true);
        photo->setImageWithURL(QUrl(d.headUrl), platform::ImageView::namedImage(QStringLiteral("placeholederImage")));
        platform::View::setFrame(photo, QRectF((cardW - 87 * s) / 2, 37 * s, 87 * s, 87 * s));
        auto line = [&](const QString& text, double top, double h, int size) {
            auto* l = new platform::Label(card);
            l->setText(text);
            l->setFont(ThemeFont::fontWithSize(size));
            l->setTextColor(kCardText);
            l->setTextAlignment(Qt::AlignHCenter);
            l->setFrame(QRectF(0, top, cardW, h));
        };
        line(d.name, 141 * s, 22 * s, 16);
        line(d.clinicLevel + QLatin1Char(' ') + d.drLabel, 173 * s, 20 * s, 14);
        line(d.hospitalName, 203 * s, 20 * s, 14);
        auto button = [&](const QString& title, double top, std::function<void()> action) {
            auto* b = new platform::Button(card);
            b->setTitle(title);
            b->setTitleColor(Qt::white);
            b->setBackgroundColor(kqtheme::appGreen());
            b->setTitleFont(ThemeFont::fontWithSize(16));
            b->setCornerRadius(5);
            b->setFrame(QRectF((cardW - 205 * s) / 2, top, 205 * s, 36 * s));
            // The card is the connection's context, so the connection ends when the card is
            // destroyed.
            QObject::connect(b, &QAbstractButton::clicked, card, std::move(action));
            return b;
        };
        // The button carries the index, not the record; selectDoctorAction looks it up in
        // m_doctors at the time of the click. The guarded pointer covers a pager that is already
        // gone.
        button(QStringLiteral("让%1医生管理您的哮喘").arg(d.name), 278 * s, [self, i] { if (self) self->selectDoctorAction(i); })
            ->setTag(100 + i);
        button(QStringLiteral("使用平台推荐医生"), 330 * s, [self] { if (self) self->selectAppDoctorAction(); });
        // Qt keeps a child hidden when it is added to a parent that is already visible, so cards
        // loaded later need the explicit show.
        card->show();
        m_cards << card;
    }
}

QString CustomPageWidthScrollView::provideServiceStringOf(const DoctorTeamModel& team) {
    // A text of the team's own wins over the list. Services "A" and "B" without such a text give
    // "AB", and a team with neither gives an empty string.
    if (!team.provideServices.isEmpty() && team.provideServiceString.isEmpty()) return team.provideServices.join(QString());
    return team.provideServiceString;
}

void CustomPageWidthScrollView::loadDoctorTeams(const QList<DoctorTeamModel>& teams) {
    m_filling = Filling::Teams;
    m_teams = teams;
    // The joined services text is kept on the team record, as the card shows it.
    for (DoctorTeamModel& t : m_teams) t.provideServiceString = provideServiceStringOf(t);
    resetCards(int(m_teams.size()));
    const double W = kqtheme::screenWidth(), s = W / 375;
    const double cardW = m_itemWidth - m_margin;
    // Keeps the texts clear of the photo at the right: on a 375 wide screen a 281.25 wide card
    // gets texts about 180 wide, ending near 195, while the photo starts at 219.25.
    const double textW = cardW - W * 86 / 320;
    for (int i = 0; i < m_teams.size(); ++i) {
        const DoctorTeamModel& t = m_teams.at(i);
        auto* card = new platform::RoundedView(m_scroll->contentView());
        card->setBackgroundColor(Qt::white);
        card->setCornerRadius(10);
        card->setBorderWidth(0.5);
        card->setBorderColor(QColor(218, 218, 218));
        card->setMasksToBounds(true);
        card->setProperty("tag", 100 + i);
        platform::View::setFrame(card, placeCard(i));
        auto* photo = new platform::ImageView(card);
        photo->setCornerRadius(50 * s / 2);
        photo->setClipsToBounds(true);
        photo->setImageWithURL(QUrl(t.headUrl), platform::ImageView::namedImage(QStringLiteral("placeholederImage")));
        platform::View::setFrame(photo, QRectF(cardW - 62 * s, 12 * s, 50 * s, 50 * s));
        auto* name = new platform::Label(card);
        name->setText(t.name);
        name->setFont(ThemeFont::fontWithSize(14));
        name->setTextColor(kCardText);
        name->setFrame(QRectF(15, 12 * s, textW, 15 * s));
        auto* intro = new platform::Label(card);
        intro->setText(QStringLiteral("简介：%1").arg(t.introduce));
        intro->setFont(ThemeFont::fontWithSize(11));
        intro->setTextColor(QColor(155, 155, 155));
        intro->setNumberOfLines(3);
        const double introTop = 12 * s + 15 * s + W * 12 / 320;
        // Starts with height 0 and lets sizeToFit find the real one. Text, font, line limit and
        // width must be set before that, and the services line below is placed from the measured
        // bottom.
        intro->setFrame(QRectF(15, introTop, textW, 0));
        intro->sizeToFit();
        const double introBottom = introTop + intro->height();
        auto* services = new platform::Label(card);
        services->setText(QStringLiteral("团队服务：%1").arg(t.provideServiceString));
        services->setFont(ThemeFont::fontWithSize(13));
        services->setTextColor(QColor(104, 104, 104));
        services->setFrame(QRectF(15, introBottom + W * 12 / 320, textW, 15 * s));
        // Presses fall through the texts to the pager, which tells a tap from a swipe.
        for (QWidget* w : card->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->show();
        m_cards << card;
    }
}

void CustomPageWidthScrollView::loadImages(const QStringList& imageNames) {
    m_filling = Filling::Images;
    resetCards(int(imageNames.size()));
    for (int i = 0; i < imageNames.size(); ++i) {
        auto* image = new platform::ImageView(m_scroll->contentView());
        image->setContentMode(platform::ContentMode::ScaleToFill);
        image->setImageNamed(imageNames.at(i));
        const QRectF page = placeCard(i);
        const QPixmap pixmap = platform::ImageView::namedImage(imageNames.at(i));
        // The height is the picture's own in logical units: 600 pixels at a device pixel ratio of
        // 2 give 300. The width is stretched to the card's, and a picture that cannot be loaded
        // takes the full page height.
        const double h = pixmap.isNull() ? page.height() : pixmap.height() / pixmap.devicePixelRatio();
        platform::View::setFrame(image, QRectF(page.x(), 0, page.width(), h));
        image->show();
        m_cards << image;
    }
}

void CustomPageWidthScrollView::cardTapped(int index) {
    // Doctor cards act through their buttons and pictures have no action, so a tap on either ends
    // here.
    if (m_filling == Filling::Teams) doctorTeamAction(index);
}

void CustomPageWidthScrollView::selectDoctorAction(int index) {
    // The callback runs before the pop-up is dismissed. The dismissal happens even when the index
    // is out of range or no callback is set.
    if (index >= 0 && index < m_doctors.size() && selectDoctorBlock) selectDoctorBlock(m_doctors.at(index));
    KQPopupViewManager::sharedInstance().popView();
}

void CustomPageWidthScrollView::selectAppDoctorAction() {
    if (selectAppDoctorBlock) selectAppDoctorBlock();
    KQPopupViewManager::sharedInstance().popView();
}

void CustomPageWidthScrollView::doctorTeamAction(int index) {
    if (index >= 0 && index < m_teams.size() && selectDoctorTeamBlock) selectDoctorTeamBlock(m_teams.at(index));
}
