/*
 * Draws the month's check-in ladder, performs the check-in and plays the reward animation. The
 * stored record is drawn first, then the details reply replaces m_model and the grid is rebuilt by
 * refreshData(). A successful check-in adds the reward to the totals in memory, and
 * finishCheckIn() marks the slot as claimed and stores the record once the animation ends.
 * Animation callbacks share m_reward and compare m_drawing with the number they started with, so a
 * rebuild of the grid stops them. The views must be set up before anything is drawn.
 */
#include "plan/CheckInViewController.h"

#include "plan/PlanStore.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/CFormat.h"
#include "plan/PlanNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QAbstractButton>
#include <QPointer>
#include <cmath>

namespace {
// Banner height as a share of the screen width: 320 points wide gives 134 high. The labels and the
// grid below are placed from the same product.
constexpr double kBannerRatio = 0.41875;
const QColor kGreen(38, 177, 125);
const QColor kGrey(153, 153, 153);


// The text is escaped because the label reads the result as markup. It is also inserted last, so a
// percent sign followed by a digit in it is not taken for a placeholder.
QString span(const QString& text, const QColor& color, int px) {
    return QStringLiteral("<span style=\"color:%1; font-size:%2px\">%3</span>")
        .arg(color.name()).arg(px).arg(text.toHtmlEscaped());
}
} // namespace

// A claimed slot has a single icon, so done wins over large. For kind 2 the result is
// checkin_present, checkin_present_L when large, and checkin_done_present in both cases once
// claimed. A slot outside the ladder or without a known kind gives an empty name.
QString CheckInViewController::getCheckInImage(const CheckInDetailsModel& m, qint64 index, bool large) {
    const CurrentMonthSignedDetails* s = m.slot(index);
    if (!s) return {};
    struct Icons { const char* small; const char* large; const char* claimed; };
    static const Icons kinds[] = {
        {"checkin_diamond", "checkin_diamond_L", "checkin_done_diamond"},
        {"checkin_present", "checkin_present_L", "checkin_done_present"},
        {"checkin_mysteryprize", "checkin_mysteryprize_L", "checkin_done_mysteryprize"},
    };
    // Kinds count from 1 and the array from 0; this check keeps the index below within 0 to 2.
    if (s->rewardType < 1 || s->rewardType > 3) return {};
    const Icons& icons = kinds[s->rewardType - 1];
    return QString::fromLatin1(s->done ? icons.claimed : (large ? icons.large : icons.small));
}

// Checks in without naming a date and hands the reward on as JSON. An empty success block is
// accepted, and the caller decides whether a failure is shown.
void CheckInViewController::checkInActionWithSuccessBlock(SuccessBlock success, FailureBlock failure, bool showsFailure) {
    plan::service::checkIn(std::nullopt, showsFailure,
        [success = std::move(success)](const CheckInReward& r) { if (success) success(r.toJson()); }, std::move(failure));
}

// The same request for a given date, with showsFailure fixed to true.
void CheckInViewController::checkInActionWithDataString(const QString& date, SuccessBlock success, FailureBlock failure) {
    plan::service::checkIn(date, true,
        [success = std::move(success)](const CheckInReward& r) { if (success) success(r.toJson()); }, std::move(failure));
}

CheckInViewController::CheckInViewController(QObject* parent) : platform::ViewController(parent) {}
CheckInViewController::~CheckInViewController() {
    // Off the ladder the button has no parent to free it.
    if (m_checkInButton && !m_checkInButton->parent()) delete m_checkInButton;
}

// The order matters: loadCachedData() may draw at once, and refreshData() uses both the button
// made here and the labels and grid made by setUp().
void CheckInViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), Qt::white);
    setTitle(QStringLiteral("每日签到"));
    QPointer<CheckInViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    // Starts without a parent; refreshData() puts it on today's slot when that slot is still open.
    m_checkInButton = new platform::Button();
    QObject::connect(m_checkInButton, &QAbstractButton::clicked, this, [this] { checkIn(); });
    setUp();
    loadCachedData();
    queryData();
}

void CheckInViewController::setUp() {
    const double W = kqtheme::screenWidth();
    m_scroll = new platform::ScrollView(view());
    // The height is the sum of the parts below: 0.41875 W for the banner plus 5/7 W for the grid
    // makes 1.1330357 W, and the fixed 79 + 60 leave one point of the 140 to spare. Change it
    // together with those frames.
    m_scroll->setContentSize(QSizeF(W, W * 1.1330357 + 140));
    QWidget* content = m_scroll->contentView();
    m_header = new QWidget(content);
    // Tall enough for the second line: a widget shows nothing outside its parent.
    platform::View::setFrame(m_header, QRectF(0, 0, W, kBannerRatio * W + 60));
    m_banner = new platform::ImageView(m_header);
    m_banner->setImageNamed(QStringLiteral("checkin_banner"));
    platform::View::setFrame(m_banner, QRectF(0, 0, W, kBannerRatio * W));
    m_doneLabel = new platform::Label(m_header);
    // 4 points taller than the text line so the larger figures are not clipped.
    platform::View::setFrame(m_doneLabel, QRectF(0, kBannerRatio * W + 13, W, 22));
    m_doneLabel->setTextAlignment(Qt::AlignHCenter);
    m_doneLabel->setFont(ThemeFont::fontWithSize(15));
    m_doneLabel->setTextColor(kGrey);
    m_doneLabel->hide();
    m_coinsLabel = new platform::Label(m_header);
    platform::View::setFrame(m_coinsLabel, QRectF(0, kBannerRatio * W + 38, W, 22));
    m_coinsLabel->setTextAlignment(Qt::AlignHCenter);
    m_coinsLabel->setFont(ThemeFont::fontWithSize(17));
    m_coinsLabel->hide();
    m_checkInView = new QWidget(content);
    // Room for five rows of seven, enough for 31 slots. Five rows take 5 * ((W - 96) / 7 + 25),
    // about 5/7 W + 56, so the 60 covers them. checkInAnimation() repeats the top offset of this
    // frame.
    platform::View::setFrame(m_checkInView, QRectF(0, kBannerRatio * W + 79, W, W * 5 / 7 + 60));
}

void CheckInViewController::viewDidLayoutSubviews() {
    // The scroll view exists only after setUp(), so a layout pass before that does nothing.
    if (m_scroll) platform::View::setFrame(m_scroll, QRectF(0, 0, view()->width(), view()->height()));
}

// Without a stored row the grid stays empty until the details reply arrives.
void CheckInViewController::loadCachedData() {
    const auto stored = plan::storedRowOfUser<CheckInDetailsModel>(KQUtils::currentUserId());
    if (!stored) return;
    m_model = stored;
    refreshData();
}

// Success replaces the whole record and redraws. Failure leaves the record already drawn in place;
// an unreadable reply raises no message here. Both callbacks hold a QPointer because the screen
// may be gone when the reply comes.
void CheckInViewController::queryData() {
    QPointer<CheckInViewController> self(this);
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    plan::service::checkInDetails(
        [self](const CheckInDetailsModel& m) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->m_model = m;
            self->refreshData();
        },
        [self](bool unreadable) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (!unreadable) KQUtils::showHudError(QStringLiteral("获取数据失败"));
        });
}

void CheckInViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (!m_auto) return;
    // At every appearance: a check-in that failed is tried again the next time the screen shows.
    // Nobody asked for it, so a refusal shows nothing.
    QPointer<CheckInViewController> self(this);
    KQUtils::executeMainQueue([self] { if (self) self->checkIn(false); });
}

// Redraws the record in memory; it neither reads the store nor asks the server.
void CheckInViewController::loginSuccess() { refreshData(); }

// Rebuilds the grid from m_model and drops everything that belonged to the previous drawing. It
// returns early before setUp() has run, and with no record it leaves an empty grid.
void CheckInViewController::refreshData() {
    if (!m_checkInView) return;
    // Counted up before the views are deleted: callbacks of a running animation hold the older
    // number, find it changed and stop instead of touching deleted views.
    ++m_drawing;
    for (QWidget* w : m_animationViews) delete w;
    m_animationViews.clear();
    // The views it points to were just deleted; an empty card pointer also makes the animation's
    // check fail.
    m_reward = {};
    // The button is re-parented below; keep it out of the deletion of the old cells.
    m_checkInButton->setParent(nullptr);
    for (QObject* child : m_checkInView->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) delete w;
    }
    // These images went with their cells, so both lists start again from empty and stay in step
    // with the slot numbers.
    m_slotImages.clear();
    m_slotImageNames.clear();
    m_doneLabel->show();
    m_coinsLabel->show();
    if (!m_model) return;
    const CheckInDetailsModel& m = *m_model;
    const int n = m.slotCount();
    m_todayIndex = m.todayIndex();
    setCheckInDoneLabelAndGetCoinsLabel();
    const double W = kqtheme::screenWidth();
    // The 96 points are two margins of 15 and six gaps of 11. A width of 376 leaves 280, so each
    // of the seven cells is 40 wide.
    const double c = (W - 96) / 7;
    for (int i = 0; i < n; ++i) {
        auto* cellView = new QWidget(m_checkInView);
        // Seven to a row, each cell with 25 points below the icon for its number. With c = 40,
        // slot 9 is in column 2 of row 1, at x = 15 + 51 * 2 = 117 and y = 65.
        platform::View::setFrame(cellView, QRectF(15 + (c + 11) * (i % 7), (c + 25) * (i / 7), c, c + 25));
        auto* image = new platform::ImageView(cellView);
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        platform::View::setFrame(image, QRectF(0, 0, c, c));
        QString name;
        // The open slot of today carries the button. If today's index lies past the ladder no cell
        // matches, and the button stays without a parent and hidden.
        if (i == m_todayIndex && !m.done) {
            name = QStringLiteral("checkin");
            m_checkInButton->setParent(image);
            platform::View::setFrame(m_checkInButton, QRectF(0, 0, c, c));
            m_checkInButton->setEnabled(true);
            // Changing a widget's parent hides it, so it has to be shown again.
            m_checkInButton->show();
        } else {
            name = getCheckInImage(m, i, false);
        }
        if (!name.isEmpty()) image->setImageNamed(name);
        m_slotImages << image;
        // An empty name is kept too, so that the position in the list remains the slot index.
        m_slotImageNames << name;
        auto* label = new platform::Label(cellView);
        platform::View::setFrame(label, QRectF(0, c + 5, c, 10));
        label->setFont(ThemeFont::fontWithSize(10));
        label->setTextColor(QColor(204, 204, 204));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setText(QString::number(i + 1));
        cellView->show();
    }
}

QList<QWidget*> CheckInViewController::slotViews() const {
    QList<QWidget*> out;
    for (platform::ImageView* v : m_slotImages) out << v->parentWidget();
    return out;
}

QString CheckInViewController::slotImageNameAt(int index) const {
    return index >= 0 && index < m_slotImageNames.size() ? m_slotImageNames[index] : QString();
}

void CheckInViewController::setCheckInDoneLabelAndGetCoinsLabel() {
    if (!m_model) return;
    const CheckInDetailsModel& m = *m_model;
    m_coinsLabel->setAttributedText(span(QStringLiteral("获得"), kGrey, 14) +
                                    span(QString::number(m.signAccumulationKsCoin), kGreen, 17) +
                                    span(QStringLiteral("个科思币,"), kGrey, 14) +
                                    span(QString::number(m.signAccumulationKsExp), kGreen, 17) +
                                    span(QStringLiteral("个经验值"), kGrey, 14));
    // The object name carries the same sentence without markup.
    m_coinsLabel->setObjectName(platform::cformat("获得%ld个科思币,%ld个经验值", m.signAccumulationKsCoin, m.signAccumulationKsExp));
    const QString state = m.done ? QStringLiteral("今天已签到") : QStringLiteral("今天还未签到");
    const QString days = QString::number(m.accumulationDays);
    m_doneLabel->setAttributedText(span(state + QStringLiteral(",本月累计签到"), kGrey, 14) + span(days, kGreen, 17) +
                                   span(QStringLiteral("天"), kGrey, 14));
    m_doneLabel->setObjectName(platform::cformat("%@,本月累计签到%ld天", state, m.accumulationDays));
}

// On success the reward is added to the totals in memory only; finishCheckIn() stores them. A
// reply with ksCoin 5 and ksCoinRandom 3 raises the coin total by 8. The random parts are kept
// because the reward card is written later, in the middle of the animation.
void CheckInViewController::checkIn(bool showsFailure) {
    QPointer<CheckInViewController> self(this);
    plan::service::checkIn(std::nullopt, showsFailure,
        [self](const CheckInReward& r) {
            if (!self) return;
            if (self->m_completion) self->m_completion();
            self->m_randomCoin = r.ksCoinRandom;
            self->m_randomExp = r.ksExpRandom;
            if (self->m_model) {
                self->m_model->signAccumulationKsCoin += r.ksCoin + self->m_randomCoin;
                self->m_model->signAccumulationKsExp += r.ksExp + self->m_randomExp;
            }
            // Blocks a second tap while the animation runs; refreshData() enables the button again
            // if the slot is still open.
            self->m_checkInButton->setEnabled(false);
            self->checkInAnimation();
        },
        nullptr);
}

namespace {
// An image view of the animation, with the name of the image it shows kept beside it.
platform::ImageView* namedImageView(QWidget* parent, const QRectF& frame, const QString& name, double alpha) {
    auto* v = new platform::ImageView(parent);
    v->setContentMode(platform::ContentMode::ScaleAspectFit);
    v->setImageNamed(name);
    v->setProperty("imageName", name);
    platform::View::setFrame(v, frame);
    platform::View::setAlpha(v, alpha);
    // A child added to a parent that is already visible stays hidden until it is shown.
    v->show();
    return v;
}

QRectF squareAt(const QPointF& centre, double side) {
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

// Position and size move together in a straight line: p = 0 gives the first frame, p = 1 the
// second.
QRectF between(const QRectF& from, const QRectF& to, double p) {
    return QRectF(from.x() + (to.x() - from.x()) * p, from.y() + (to.y() - from.y()) * p,
                  from.width() + (to.width() - from.width()) * p, from.height() + (to.height() - from.height()) * p);
}
} // namespace

// Plays the steps as a chain in which each completion callback starts the next stage. The stages
// are written from last to first because each lambda captures the following one by value. Every
// callback first asks alive(), so a closed screen or a redrawn grid ends the chain, and
// finishCheckIn() is then not reached from it.
void CheckInViewController::checkInAnimation() {
    if (!m_model) return;
    const CheckInDetailsModel* m = &*m_model;
    // Today's slot may lie beyond a short ladder: then there is no card to show.
    if (!m->slot(m_todayIndex) || m_todayIndex >= m_slotImages.size()) {
        // The check-in itself has succeeded, so the record is still updated and stored.
        finishCheckIn();
        return;
    }
    platform::ImageView* slotImage = m_slotImages[int(m_todayIndex)];
    QWidget* slotCell = slotImage->parentWidget();
    // The fallback repeats the cell width computed in refreshData().
    const double c = slotCell->width() > 0 ? slotCell->width() : (kqtheme::screenWidth() - 96) / 7;
    // 1. The slot shows its kind's small icon while it is still open.
    const QString name = getCheckInImage(*m, m_todayIndex, false);
    const QString large = getCheckInImage(*m, m_todayIndex, true);
    slotImage->setImageNamed(name);
    const double W = kqtheme::screenWidth();
    // Turns the middle of the screen into coordinates of m_checkInView: the scrolled distance is
    // added and the top of the grid subtracted. On a 320 by 568 screen, unscrolled, y is 284 -
    // (134 + 79) = 71.
    const QPointF centre(W / 2, kqtheme::screenHeight() / 2 + m_scroll->contentOffset().y() - (kBannerRatio * W + 79));
    // Only the icon's square; the cell is 25 points taller because of its number.
    const QRectF slotFrame(slotCell->geometry().topLeft(), QSizeF(c, c));
    const QRectF cardFrame = squareAt(centre, 3 * c);
    // 2. The copies of the slot, the card with its text, and the stamp at three times and at the card's size.
    RewardViews& r = m_reward;
    r.slotCopy = namedImageView(m_checkInView, slotFrame, name, 1);
    r.largeCopy = namedImageView(m_checkInView, slotFrame, large, 0);
    r.card = namedImageView(m_checkInView, cardFrame, large, 0);
    r.text = new platform::Label(r.card);
    // The side of the largest square inside a circle as wide as the card, which keeps the text
    // clear of a round card's edge. With c = 40 the card is 120 wide, the side about 84.9 and the
    // inset about 17.6.
    const double side = 3 * c / std::sqrt(2.0);
    platform::View::setFrame(r.text, QRectF((3 * c - side) / 2, (3 * c - side) / 2, side, side));
    r.text->setTextColor(kGreen);
    r.text->setTextAlignment(Qt::AlignHCenter);
    r.text->setNumberOfLines(0);
    r.text->setFont(ThemeFont::fontWithSize(16));
    r.text->show();
    r.bigStamp = namedImageView(m_checkInView, squareAt(centre, 9 * c), QStringLiteral("checkin_done"), 0);
    r.stamp = namedImageView(m_checkInView, cardFrame, QStringLiteral("checkin_done"), 0);
    // The text label is left out because it is a child of the card and is deleted with it.
    m_animationViews = {r.slotCopy, r.largeCopy, r.card, r.bigStamp, r.stamp};

    QPointer<CheckInViewController> self(this);
    const int drawing = m_drawing;
    // A record redrawn meanwhile (a details reply) removed the views and holds the claim.
    auto alive = [self, drawing] { return self && self->m_drawing == drawing && self->m_reward.card; };
    auto step = [self](int n) { if (self && self->m_stepObserver) self->m_stepObserver(n); };
    const QPointF back = slotFrame.center();

    // 9. The card and the stamp shrink back onto the slot; the card fades, the stamp stays.
    auto flyBack = [self, alive, step, cardFrame, back, c] {
        if (!alive()) return;
        platform::Animation::run(0.6, [self, alive, cardFrame, back, c](double p) {
            if (!alive()) return;
            const QRectF to = squareAt(back, c);
            platform::View::setFrame(self->m_reward.card, between(cardFrame, to, p));
            platform::View::setFrame(self->m_reward.stamp, between(cardFrame, to, p));
            platform::View::setAlpha(self->m_reward.card, 1 - p);
        }, [self, alive, step] {
            if (!alive()) return;
            step(9);
            self->finishCheckIn();
        }, self.data());
    };
    // 6.-8. After a pause the big stamp fades in, drops onto the card, and the card's stamp takes its place.
    auto stampDrop = [self, alive, step, flyBack, centre, c] {
        if (!alive()) return;
        // No progress function: this run is just the pause before the stamp appears.
        platform::Animation::run(0.6, {}, [self, alive, step, flyBack, centre, c] {
            if (!alive()) return;
            platform::Animation::run(0.6, [self, alive](double p) {
                if (alive()) platform::View::setAlpha(self->m_reward.bigStamp, p);
            }, [self, alive, step, flyBack, centre, c] {
                if (!alive()) return;
                step(6);
                platform::Animation::run(0.8, [self, alive, centre, c](double p) {
                    // Shrinks from 9c to 3c, from 360 to 120 with c = 40. It ends exactly on the
                    // card's frame, so the change to the other stamp below does not show.
                    if (alive()) platform::View::setFrame(self->m_reward.bigStamp, squareAt(centre, 9 * c - 6 * c * p));
                }, [self, alive, step, flyBack] {
                    if (!alive()) return;
                    step(7);
                    platform::View::setAlpha(self->m_reward.bigStamp, 0);
                    platform::View::setAlpha(self->m_reward.stamp, 1);
                    step(8);
                    flyBack();
                }, self.data());
            }, self.data(), QEasingCurve::Linear);
        }, self.data());
    };
    // 5. The card turns over from the left and shows the reward.
    auto flip = [self, alive, step, stampDrop, cardFrame] {
        if (!alive()) return;
        // Shared by the progress and completion callbacks so that the reward is put on the card
        // once, even if no progress call falls in the second half.
        auto turned = std::make_shared<bool>(false);
        platform::Animation::run(0.8, [self, alive, cardFrame, turned](double p) {
            if (!alive()) return;
            if (p >= 0.5 && !*turned) {
                *turned = true;
                self->showRewardCard();
            }
            // The width goes from full to zero at the midpoint and back: p = 0.25 and p = 0.75
            // both give half. The picture is changed around the moment the card is edge-on, and
            // the fixed centre makes it look like a turn.
            const double w = cardFrame.width() * std::abs(1 - 2 * p);
            platform::View::setFrame(self->m_reward.card, QRectF(cardFrame.center().x() - w / 2, cardFrame.y(), w, cardFrame.height()));
        }, [self, alive, step, stampDrop, cardFrame, turned] {
            if (!alive()) return;
            if (!*turned) self->showRewardCard();
            // Sets the exact frame, whatever the last progress value was; flyBack starts from it.
            platform::View::setFrame(self->m_reward.card, cardFrame);
            step(5);
            stampDrop();
        }, self.data(), QEasingCurve::InOutQuad);
    };
    // 3.-4. The slot's copies move to the middle of the screen and grow; the card takes their place.
    platform::Animation::run(0.6, [self, alive, slotFrame, cardFrame](double p) {
        if (!alive()) return;
        platform::View::setFrame(self->m_reward.slotCopy, between(slotFrame, cardFrame, p));
        platform::View::setFrame(self->m_reward.largeCopy, between(slotFrame, cardFrame, p));
        platform::View::setAlpha(self->m_reward.slotCopy, 1 - p);
        platform::View::setAlpha(self->m_reward.largeCopy, p);
    }, [self, alive, step, flip] {
        if (!alive()) return;
        step(3);
        // The large copy now covers the same frame with the same picture as the card, so the swap
        // is not seen. From here on the card is the view that turns.
        platform::View::setAlpha(self->m_reward.largeCopy, 0);
        platform::View::setAlpha(self->m_reward.card, 1);
        step(4);
        flip();
    }, this);
}

// Gives the card its reverse side. Kind and amounts both come from today's slot, with the random
// parts kept by checkIn().
void CheckInViewController::showRewardCard() {
    if (!m_reward.card || !m_model) return;
    m_reward.card->setImageNamed(QStringLiteral("checkin_bg"));
    m_reward.card->setProperty("imageName", QStringLiteral("checkin_bg"));
    m_cardText = checkin::rewardText(*m_model, m_todayIndex, m_todayIndex, m_randomCoin, m_randomExp);
    if (m_reward.text) m_reward.text->setText(m_cardText);
}

// Turns the open record into a claimed one, stores it and clears the animation. m_todayIndex
// remains right afterwards: with 4 days and done false it is 4, and with 5 days and done true
// todayIndex() gives 5 - 1 = 4 again.
void CheckInViewController::finishCheckIn() {
    if (!m_model) return;
    CheckInDetailsModel& m = *m_model;
    m.done = true;
    m.accumulationDays += 1;
    if (m_todayIndex >= 0 && m_todayIndex < m.currentMonthSignedDetailsVOs.size()) {
        m.currentMonthSignedDetailsVOs[int(m_todayIndex)].done = true;
    }
    // Set before the row is stored, since loadCachedData() looks the record up by user.
    m.currentUserId = KQUtils::currentUserId();
    plan::replaceRowOfUser(m.currentUserId, m);
    if (m_todayIndex >= 0 && m_todayIndex < m_slotImages.size()) {
        // The slot was marked done above, so this returns the claimed icon; asked earlier it would
        // still give the open one.
        const QString name = getCheckInImage(m, m_todayIndex, false);
        m_slotImages[int(m_todayIndex)]->setImageNamed(name);
        m_slotImageNames[int(m_todayIndex)] = name;
    }
    for (QWidget* w : m_animationViews) delete w;
    m_animationViews.clear();
    // Drops the pointers to the views just deleted, so alive() fails for any callback still to
    // come.
    m_reward = {};
    // The grid is not rebuilt here, so the day count and the totals have to be written again.
    setCheckInDoneLabelAndGetCoinsLabel();
}
