/*
 * Builds two home table rows and runs the sliding strip inside one of them. In the strip,
 * setNoticeModelList fills two slot buttons, startNoticeAnimation moves both up by one strip
 * height, and slideFinished puts the slot that left back underneath with a new text. A slot's y
 * position tells which one is in view, so these steps compare it exactly with 0, h and -h. The
 * plan row needs its daily data id before setIntelligenceModel, which decides on the ask button.
 * Contact through that button or through an executed action ends in markDayDone.
 */
#include "home/NimbHomeNoticeRows.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/HealthActionModel.h"
#include "chat/ChatService.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "home/NimbHomeCells.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/model/HealthActionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <cmath>

namespace {
// The platform's fixed page that introduces its doctors.
QString doctorIntroductionUrl() { return KQWebHost::getMainUrl() + QStringLiteral("/page/share/doctor/introduce.html"); }
} // namespace

// ---- notice strip ----------------------------------------------------------------------------

FlashNoticeView::FlashNoticeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FlashNoticeView"));
    // A widget clips its children: the waiting slot below stays out of view.
    m_first = home::plainButton(this);
    m_first->setObjectName(QStringLiteral("firstNoticeButton"));
    m_second = home::plainButton(this);
    m_second->setObjectName(QStringLiteral("secondNoticeButton"));
    m_firstLabel = home::rowLabel(m_first, 15, QColor(0x5D, 0x54, 0x64), Qt::AlignLeft | Qt::AlignVCenter);
    m_secondLabel = home::rowLabel(m_second, 15, QColor(0x5D, 0x54, 0x64), Qt::AlignLeft | Qt::AlignVCenter);
    for (QPushButton* b : {m_first, m_second}) connect(b, &QPushButton::clicked, this, [this] { noticeButtonAction(); });
    m_first->setGeometry(0, 0, width(), height());
    m_second->setGeometry(0, height(), width(), height());
}

// The timer calls back into this view, so it is stopped before the view goes. m_timer is a
// QPointer and reads null once the timer has been deleted.
FlashNoticeView::~FlashNoticeView() {
    if (m_timer) m_timer->invalidate();
}

platform::Timer* FlashNoticeView::timer() const { return m_timer; }

void FlashNoticeView::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    for (QPushButton* b : {m_first, m_second}) b->resize(w, h);
    // The slot in view stays in view; the other waits just below.
    const bool secondShown = m_second->y() == 0 && m_first->y() != 0;
    // With h = 44 and the second slot in view, the first goes to 44 and the second to 0. In every
    // other case the first slot is the one shown.
    m_first->move(0, secondShown ? h : 0);
    m_second->move(0, secondShown ? 0 : h);
    m_firstLabel->setGeometry(0, 0, w, h);
    m_secondLabel->setGeometry(0, 0, w, h);
}

// tag is a running count, not an index, and is wrapped into the list: with 3 notices tag 3 gives
// notice 0, and the extra + n turns -1 into 2. The empty check keeps % n from dividing by zero and
// leaves the label's text as it was.
void FlashNoticeView::showNotice(QLabel* label, int tag) {
    if (m_list.isEmpty()) return;
    const int n = int(m_list.size());
    label->setText(m_list.at(((tag % n) + n) % n).noticeTitle);
}

// Copies the list, so the caller's may go away afterwards. One notice only fills the first slot;
// two or more also fill the waiting slot and start the first slide right away, not after the first
// interval. An empty list stops the timer and leaves positions and texts alone.
void FlashNoticeView::setNoticeModelList(const QList<FlashNoticeModel>* list) {
    m_list = list ? *list : QList<FlashNoticeModel>();
    const int h = height();
    if (!m_list.isEmpty()) {
        m_first->move(0, 0);
        m_firstTag = 0;
        showNotice(m_firstLabel, 0);
    }
    if (m_list.size() > 1) {
        m_second->move(0, h);
        m_secondTag = 1;
        showNotice(m_secondLabel, 1);
        startNoticeAnimation();
        // A timer that already runs is kept when a new list arrives; a second one would start two
        // slides per interval.
        if (!m_timer) m_timer = platform::Timer::scheduled(kSlideInterval, true, [this] { startNoticeAnimation(); }, this);
    }
    if (m_list.isEmpty() && m_timer) {
        // Clearing the pointer lets the next list with several notices schedule a new timer, while
        // the old object is deleted later from the event loop.
        m_timer->invalidate();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

// Picks the targets from the first slot's y. With h = 44 and the first slot in view, it goes from
// 0 to -44 and the second from 44 to 0; with the first slot waiting at 44 the two swap parts. At
// any other y the targets equal the present positions.
void FlashNoticeView::startNoticeAnimation() {
    const int h = height();
    int firstTo = m_first->y(), secondTo = m_second->y();
    if (m_first->y() == 0) {
        firstTo = -h;
        secondTo = 0;
    } else if (m_first->y() == h) {
        firstTo = 0;
        secondTo = -h;
    }
    const int firstFrom = m_first->y(), secondFrom = m_second->y();
    // The view can be destroyed while a slide is running, so both callbacks check this pointer
    // first.
    QPointer<FlashNoticeView> self(this);
    platform::Animation::run(
        kSlideDuration,
        [self, firstFrom, firstTo, secondFrom, secondTo](double p) {
            if (!self) return;
            // At p = 0.5 and h = 44 the slots stand at -22 and 22. At p = 1 the sum is exactly the
            // target, which slideFinished relies on when it tests for -h.
            self->m_first->move(0, int(std::lround(firstFrom + (firstTo - firstFrom) * p)));
            self->m_second->move(0, int(std::lround(secondFrom + (secondTo - secondFrom) * p)));
        },
        [self] { if (self) self->slideFinished(); }, this, QEasingCurve::Linear);
}

// Gives the slot that slid out the tag after the one now in view. With 3 notices the slots start
// at 0 and 1; the first then takes 2, and after the next slide the second takes 3, which
// showNotice wraps to notice 0.
void FlashNoticeView::slideFinished() {
    const int h = height();
    if (m_first->y() == -h) {
        m_first->move(0, h);
        m_firstTag = m_secondTag + 1;
        showNotice(m_firstLabel, m_firstTag);
    }
    if (m_second->y() == -h) {
        m_second->move(0, h);
        m_secondTag = m_firstTag + 1;
        showNotice(m_secondLabel, m_secondTag);
    }
}

// Reads the labels, not the list, so after the list is emptied it still gives the last text shown.
QString FlashNoticeView::visibleNoticeTitle() const {
    if (m_first->y() == 0) return m_firstLabel->text();
    if (m_second->y() == 0) return m_secondLabel->text();
    return QString();
}

// ---- flash notice row ------------------------------------------------------------------------

NimbHomeFlashNoticeCell::NimbHomeFlashNoticeCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeFlashNoticeCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth(), H = cellHeight();
    // Sizes are given for a 375 wide screen and scaled to the real width: at W = 750 the left
    // margin of 18 becomes 36.
    const auto s = [W](double n) { return n * W / 375; };
    home::fillRowBackground(contentView(), Qt::white);
    auto* logo = new platform::ImageView(platform::imageNamed(QStringLiteral("home_flashnotice_logo")), contentView());
    logo->setContentMode(platform::ContentMode::ScaleToFill);
    logo->setGeometry(int(s(18)), int((H - s(28)) / 2), int(s(25)), int(s(28)));
    auto* divider = new QWidget(contentView());
    home::fillRowBackground(divider, QColor(0xC7, 0xC7, 0xC7));
    // At W = 375 the line stands at x = 60 and is 44 - 14 = 30 high; qMax keeps at least one
    // pixel.
    divider->setGeometry(int(s(18) + s(25) + s(17)), int(s(7)), 1, qMax(1, int(H - 2 * s(7))));
    m_noticeView = new FlashNoticeView(contentView());
    m_noticeView->setGeometry(int(s(78)), 0, int(W - s(78)), int(H));
    KQUtils::addBottomLineForView(contentView());
}

double NimbHomeFlashNoticeCell::cellHeight() { return 44 * home::screenWidth() / 375; }

// The strip gets a list of one, so this call starts no slide and no timer.
void NimbHomeFlashNoticeCell::setHealthPlanModel(const HealthPlanModel* plan) {
    if (!plan) {
        m_noticeView->setNoticeModelList(nullptr);
        return;
    }
    m_notices = {FlashNoticeModel{plan->intelligenceCenter.content, QString()}};
    m_noticeView->setNoticeModelList(&m_notices);
}

// ---- plan centre row -------------------------------------------------------------------------

NimbHomePlanCenterCell::NimbHomePlanCenterCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomePlanCenterCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth(), H = cellHeight();
    resize(int(W), int(H));
    m_cardView = new QWidget(contentView());
    m_cardView->setObjectName(QStringLiteral("planCenterCard"));
    home::fillRowBackground(m_cardView, Qt::white);
    // The card is 102 - 12 = 90 high and leaves 6 of the row free above and below it.
    m_cardView->setGeometry(0, 6, int(W), int(H - 12));
    KQUtils::addBottomAndTopLineForView(m_cardView);
    const int cardH = m_cardView->height();

    m_headerImage = new platform::ImageView(m_cardView);
    m_headerImage->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_headerImage->setClipsToBounds(true);
    m_headerImage->setGeometry(15, 13, 50, 50);
    KQUtils::applyCornerAndBorderToView(m_headerImage, Qt::transparent, 4);
    m_nameLabel = home::rowLabel(m_cardView, 12, QColor(0x68, 0x68, 0x68), Qt::AlignCenter);
    m_nameLabel->setObjectName(QStringLiteral("planCenterDoctorName"));
    // The picture's centre is at x = 40, so a label 80 wide starting at 0 is centred under it, 2
    // below its lower edge.
    m_nameLabel->setGeometry(15 + 25 - 40, 13 + 50 + 2, 80, 15);
    // Made after the picture and the name, so it is stacked above them and receives the clicks.
    auto* left = home::plainButton(m_cardView);
    left->setObjectName(QStringLiteral("planCenterDoctorButton"));
    left->setGeometry(15, 0, 50, cardH);
    connect(left, &QPushButton::clicked, this, [this] { leftButtonAction(); });

    m_contentLabel = home::rowLabel(m_cardView, 14, QColor(0x68, 0x68, 0x68), Qt::AlignLeft | Qt::AlignVCenter);
    m_contentLabel->setObjectName(QStringLiteral("planCenterContent"));
    m_contentLabel->setWordWrap(true);
    // As high as the row, not the card: (90 - 102) / 2 = -6 lets it pass the card by 6 at both
    // ends, so the two share one vertical centre.
    m_contentLabel->setGeometry(80, (cardH - int(H)) / 2, int(W - 95), int(H));
    m_contentButton = home::plainButton(m_cardView);
    m_contentButton->setObjectName(QStringLiteral("planCenterContentButton"));
    m_contentButton->setGeometry(m_contentLabel->geometry());
    connect(m_contentButton, &QPushButton::clicked, this, [this] { contentButtonAction(); });

    m_rightButton = new platform::Button(m_cardView);
    m_rightButton->setObjectName(QStringLiteral("planCenterAskButton"));
    m_rightButton->setBackgroundColor(QColor(0x26, 0xB1, 0x7D));
    m_rightButton->setTitleColor(Qt::white);
    m_rightButton->setTitleFont(home::rowFont(15));
    m_rightButton->setCornerRadius(4);
    m_rightButton->setGeometry(int(W - 15 - 60), (cardH - 24) / 2, 60, 24);
    m_rightButton->hide();
    connect(m_rightButton, &QAbstractButton::clicked, this, [this] { rightButtonAction(); });

    notify::observe<HealthActionExecuted>(this, [this](const HealthActionExecuted& n) { actionDidExecute(n.action.actionId); });
}

// Ends the observation begun in the constructor, whose callback holds a bare this.
NimbHomePlanCenterCell::~NimbHomePlanCenterCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

QString NimbHomePlanCenterCell::contactedKey(const QString& dailyDataId) {
    // A server id never stands alone as a key: prefixed, with a separator.
    return QStringLiteral("NimbHomePlanCenterContacted|") + dailyDataId;
}

// Call it after setAsthmaPlanDailyDataId: the day id is read here, and setting it later does not
// update the button. The button needs type 1, a non-empty day id and no contacted mark for that
// day.
void NimbHomePlanCenterCell::setIntelligenceModel(const NimbHomeIntelligenceModel& card) {
    m_card = card;
    m_contentLabel->setText(card.content);
    m_headerImage->setImageWithURL(QUrl(card.doctorHeadUrl), platform::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_nameLabel->setText(card.doctorName);
    const bool open = card.type == 1 && !m_dailyDataId.isEmpty()
                      && !platform::UserDefaults::standard().contains(contactedKey(m_dailyDataId));
    setRightButtonTitle(open ? QStringLiteral("问医生") : QString());
}

// With a button the text ends at 80 + W - 170 = W - 90, 15 short of the button at W - 75; without
// one it ends at W - 20. The click area must follow the label each time, or it would no longer
// match the text.
void NimbHomePlanCenterCell::setRightButtonTitle(const QString& title) {
    const double W = home::screenWidth(), H = cellHeight();
    const int cardH = m_cardView->height();
    const int textWidth = int(title.isEmpty() ? W - 100 : W - 170);
    m_contentLabel->setGeometry(80, (cardH - int(H)) / 2, textWidth, int(H));
    m_contentButton->setGeometry(m_contentLabel->geometry());
    if (title.isEmpty()) {
        m_rightButton->hide();
        return;
    }
    m_rightButton->setTitle(title);
    m_rightButton->setGeometry(int(W - 15 - 60), (cardH - 24) / 2, 60, 24);
    m_rightButton->show();
    m_rightButton->raise();
}

// Without a doctor id there is no detail page to open, so the tap leads to the general
// introduction page.
void NimbHomePlanCenterCell::leftButtonAction() {
    if (!m_card.doctorId.isEmpty()) {
        route::open(this, DoctorDetailRoute{m_card.doctorId});
        return;
    }
    WebPageRoute intro{doctorIntroductionUrl()};
    intro.stopCache = true;
    route::open(this, intro);
}

void NimbHomePlanCenterCell::contentButtonAction() {
    if (m_card.doctorId.isEmpty() || m_formId.isEmpty()) return;
    // The plan's doctor conversation carries the plan's form id as its event id.
    chat::service::navigationWithEventId(m_formId, KQUtils::navigationControllerForView(this));
}

// The tap itself marks nothing; the callback handed to the helper does. It holds a QPointer
// because the row may be gone by the time it runs.
void NimbHomePlanCenterCell::rightButtonAction() {
    QPointer<NimbHomePlanCenterCell> self(this);
    KQInquiryHelper::healthPlanContactDoctor(m_formId, m_card.eventId, QString(),
                                             [self] { if (self) self->markDayDone(); }, nullptr, m_rightButton,
                                             KQUtils::navigationControllerForView(this));
}

// Without the empty check, an action with no id would equal an unset eventId and mark the day as
// done.
void NimbHomePlanCenterCell::actionDidExecute(const QString& actionId) {
    if (actionId.isEmpty() || actionId != m_card.eventId) return;
    markDayDone();
}

// Running it twice for one contact, from the helper's callback and from the notification, just
// writes the same value again. setIntelligenceModel tests whether the key exists and does not read
// the value. Without a day id nothing is stored and only the button goes.
void NimbHomePlanCenterCell::markDayDone() {
    if (!m_dailyDataId.isEmpty()) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setValue(contactedKey(m_dailyDataId), QStringLiteral("done"));
        defaults.synchronize();
    }
    setRightButtonTitle(QString());
}
