/*
 * Shows one chat message as a table cell: time, avatar, bubble, and the marks for sending, failure
 * and unplayed voice. The static geometry functions give the cell height and the bubble frame from
 * the message alone; the constructor sizes the cell with them and then places the parts, so a
 * change to one size usually needs a matching change in the others. After that, showSending and
 * showSendResult move the cell through a send. The cell does not write to the store itself: taps
 * and changed messages go to its owner through blocks, which may be unset.
 */
#include "chat/KQMessageBubbleCell.h"
#include "chat/ChatStore.h"

#include "chat/KQMessageBubbleView.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <cmath>

namespace {

double bubbleScreenWidth() { return kqtheme::screenWidth(); }

QLabel* bubbleCellLabel(QWidget* parent, const QFont& font, const QColor& color, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(align);
    return l;
}

// Shared by the cell height and setupTip, so that both wrap the text alike. On a screen 375 wide
// the text gets at most 325; with 10 of padding on each side the box is 345, which leaves 15 free
// at either edge.
QSizeF bubbleTipTextSize(const QString& text) {
    return KQUtils::sizeForText(text, bubbleScreenWidth() - 50, ThemeFont::ThemeFont14());
}

} // namespace

// ---- geometry ------------------------------------------------------------------------------

double KQMessageBubbleCell::lableHeight(const QString& text) {
    // The 130 must be the same here and in labelWidth, or height and width would belong to
    // different line breaks. On a screen 375 wide the text gets 245, the bubble 274 with its 29 of
    // padding, and it ends 41 before the far edge. The floor of 30 keeps a bubble for empty or
    // very short text.
    return std::max(30.0, KQUtils::sizeForText(text, bubbleScreenWidth() - 130, KQMessageBubbleView::textFont()).height());
}

double KQMessageBubbleCell::labelWidth(const QString& text) {
    return std::max(30.0, KQUtils::sizeForText(text, bubbleScreenWidth() - 130, KQMessageBubbleView::textFont()).width());
}

// Grows with the length: up to 5 seconds gives 86, 35 seconds gives 30 / 60 * 86 + 86 = 129, and
// more than 60 seconds stays at 172.
double KQMessageBubbleCell::voiceWidth(double length) {
    if (length <= 5) return 86;
    if (length <= 60) return (length - 5) / 60 * 86 + 86;
    return 172;
}

QString KQMessageBubbleCell::voiceLengthText(double length) {
    // Rounds to whole seconds, so 7.6 is shown as 8''.
    return platform::cformat("%.0f", length) + QStringLiteral("''");
}

// The frame is in cell coordinates. The top of 25 leaves room for the time label, which is 15
// high, and the 60 at the side leaves room for the avatar.
QRectF KQMessageBubbleCell::bubbleFrameForMessage(const KQMessage& m) {
    const bool mine = chatstore::isMyMessage(m);
    const double W = bubbleScreenWidth();
    double width = 0, height = 0;
    switch (m.contentType) {
    case KQMessage::Text:
        width = labelWidth(KQUtils::trimString(m.content)) + 29;
        height = lableHeight(KQUtils::trimString(m.content)) + 20;
        break;
    case KQMessage::Picture:
        width = 129;
        height = 197;
        break;
    case KQMessage::Voice:
        width = voiceWidth(m.voiceLength);
        height = 50;
        break;
    case KQMessage::Tip:
        // An own tip has no bubble, as setupTip draws it. A tip from someone else falls through
        // and, like a video, gets the text for unsupported messages.
        if (mine) return QRectF(0, 0, 0, 0);
        [[fallthrough]];
    default:
        width = labelWidth(KQMessageBubbleView::unsupportedText()) + 29;
        height = lableHeight(KQMessageBubbleView::unsupportedText()) + 20;
        break;
    }
    // For a bubble 129 wide on a screen 375 wide, an own message starts at 375 - 60 - 129 = 186
    // and another's at 60.
    return QRectF(mine ? W - 60 - width : 60, 25, width, height);
}

bool KQMessageBubbleCell::isLastConclusion(const KQMessage& m) {
    // These checks need no query, so the store is asked only for a final opinion that someone else
    // sent.
    if (m.messageType != 3 || m.messageId.isEmpty() || chatstore::isMyMessage(m)) return false;
    const auto last = chatstore::queryLastConclusionMessageWithRecordId(m.recordId);
    // Only the newest opinion of the record counts. When a newer one is stored, an older cell
    // loses its closing line the next time it is built, and its height shrinks with it.
    return last && last->messageId == m.messageId;
}

// Each height is the bubble's top of 25, its own height and a gap below: a picture is 25 + 197 +
// 20 = 242, voice 25 + 50 + 20 = 95, and text 25 + (label + 20) + 10 = label + 55. Keep these in
// step with bubbleFrameForMessage, or bubbles overlap the next row.
double KQMessageBubbleCell::cellHeightForMessage(const KQMessage& m) {
    double h = 0;
    switch (m.contentType) {
    case KQMessage::Text: h = lableHeight(KQUtils::trimString(m.content)) + 55; break;
    case KQMessage::Picture: h = 242; break;
    case KQMessage::Voice: h = 95; break;
    case KQMessage::Tip:
        if (chatstore::isMyMessage(m)) {
            // The tip box is the text plus 20, and 10 stays free beneath it.
            h = bubbleTipTextSize(m.content).height() + 30;
            break;
        }
        [[fallthrough]];
    default: h = lableHeight(KQMessageBubbleView::unsupportedText()) + 55; break;
    }
    // Room for the line of text and the rule that setupConclusion places, measured from the bottom
    // of the cell.
    if (isLastConclusion(m)) h += 60;
    return h;
}

// ---- building ------------------------------------------------------------------------------

KQMessageBubbleCell::KQMessageBubbleCell(const KQMessage& message, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("KQMessageBubbleCell"), parent),
      m_message(message), m_mine(chatstore::isMyMessage(message)) {
    // An own message that a closed app left new or sending never went out: it shows as failed,
    // with the resend button, and only the user sends it again.
    if (m_mine && !m_message.canSend && m_message.contentType != KQMessage::Tip
        && (m_message.sendStatus == KQMessage::StatusNew || m_message.sendStatus == KQMessage::StatusSending))
        m_message.sendStatus = KQMessage::StatusFailed;
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = bubbleScreenWidth();
    // The size must be set before setupInterface runs, because setupConclusion reads height() to
    // find the bottom.
    resize(int(W), int(cellHeightForMessage(message)));
    contentView()->setGeometry(rect());

    m_cellButton = new platform::Button(platform::Button::ButtonType::Custom, contentView());
    m_cellButton->setObjectName(QStringLiteral("cellButton"));
    m_cellButton->setGeometry(contentView()->rect());
    m_cellButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { cellSelectAction(); });

    m_timeLabel = bubbleCellLabel(this, platform::Font::system(12), Qt::white, Qt::AlignCenter);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    // Without this Qt would not paint the Window colour set below, and the white text would have
    // no grey behind it.
    m_timeLabel->setAutoFillBackground(true);
    QPalette pal = m_timeLabel->palette();
    pal.setColor(QPalette::Window, QColor(115, 115, 115, int(0.4 * 255)));
    m_timeLabel->setPalette(pal);
    // The time label, spinner, resend button and unread dot all start hidden; the later steps show
    // only those the message needs.
    m_timeLabel->hide();

    m_indicatorView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, this);
    m_indicatorView->setObjectName(QStringLiteral("sendingIndicator"));
    m_indicatorView->setStyle(platform::ActivityIndicator::Style::Gray);
    m_indicatorView->hide();

    m_sendFailureButton = new platform::Button(platform::Button::ButtonType::Custom, this);
    m_sendFailureButton->setObjectName(QStringLiteral("sendFailureButton"));
    m_sendFailureButton->setImage(platform::imageNamed(QStringLiteral("sendFailure")));
    m_sendFailureButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { reSendMessageAction(); });
    m_sendFailureButton->hide();

    m_voiceUnreadView = new QWidget(this);
    m_voiceUnreadView->setObjectName(QStringLiteral("voiceUnreadView"));
    platform::View::setBackgroundColor(m_voiceUnreadView, Qt::red);
    m_voiceUnreadView->hide();

    setupInterface();
    // An own tip is a centred box with no sender to show.
    if (!(m_mine && m_message.contentType == KQMessage::Tip)) setupHeaderImageView();
}

KQMessageBubbleCell::~KQMessageBubbleCell() = default;

void KQMessageBubbleCell::setupInterface() {
    const KQMessage& m = m_message;
    // A date of 0 means no known send time, and tips carry no time label.
    if (m.sendDate != 0 && m.contentType != KQMessage::Tip) setTimeStamp(m.sendTime);
    // Returns before a bubble view is made, which is why viewWillVanish checks for one.
    if (m_mine && m.contentType == KQMessage::Tip) {
        setupTip();
        return;
    }
    const QRectF frame = bubbleFrameForMessage(m);

    if (m.contentType == KQMessage::Voice) {
        m_voiceLengthLabel = bubbleCellLabel(this, ThemeFont::ThemeFont14(), m_mine ? Qt::white : Qt::black, Qt::AlignCenter);
        m_voiceLengthLabel->setObjectName(QStringLiteral("voiceLengthLabel"));
        // The label lies over the bubble, so a tap on the seconds has to pass through it to the
        // bubble, which plays the clip.
        m_voiceLengthLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_voiceLengthLabel->setText(voiceLengthText(m.voiceLength));
        // For another's bubble of width 86, which spans 60 to 146, the label spans 86 to 166 and
        // its centred text falls at 126, near the bubble's right end. In an own bubble the text
        // sits in the first 50 on the left.
        platform::View::setFrame(m_voiceLengthLabel, m_mine ? QRectF(frame.x(), 25, 50, 50) : QRectF(frame.width(), 25, 80, 50));
        if (!m_mine && m.isPlayed == KQMessage::PlayUnplayed) {
            // Starts 6 beyond the bubble's right edge: 86 + 66 = 152 against 146. A radius of 4 on
            // a side of 8 makes it round.
            platform::View::setFrame(m_voiceUnreadView, QRectF(frame.width() + 66, 27, 8, 8));
            KQUtils::applyCornerAndBorderToView(m_voiceUnreadView, Qt::red, 4, 0);
            m_voiceUnreadView->show();
        }
    }

    if (m_mine) {
        // A square of 30 that ends 5 before the bubble and is centred on its height. The spinner
        // and the resend button can share it because showSending and showSendResult hide one when
        // they show the other.
        const QRectF spin(frame.x() - 35, frame.y() + frame.height() / 2 - 15, 30, 30);
        m_indicatorView->setFrame(spin);
        platform::View::setFrame(m_sendFailureButton, spin);
        if (m.sendStatus == KQMessage::StatusFailed || m.sendStatus == KQMessage::StatusSending) {
            m_sendFailureButton->setEnabled(true);
            m_sendFailureButton->show();
        }
    } else if (isLastConclusion(m)) {
        setupConclusion();
    }

    m_bubbleView = new KQMessageBubbleView(m, frame, this);
    // The pointer turns null when the cell is destroyed, so a block that fires late does nothing
    // instead of touching a dead cell.
    QPointer<KQMessageBubbleCell> self(this);
    m_bubbleView->imageSelectBlock = [self](const QString& address) {
        if (self && self->imageSelectBlock) self->imageSelectBlock(address);
    };
    m_bubbleView->voicePlayBlock = [self] {
        if (!self) return;
        self->m_voiceUnreadView->hide();
        // Only the first play changes the message and passes it on for storing; replays skip this
        // but still reach voicePlayBlock.
        if (self->m_message.isPlayed != KQMessage::PlayPlayed) {
            self->m_message.isPlayed = KQMessage::PlayPlayed;
            self->storeMessage();
        }
        if (self->voicePlayBlock) self->voicePlayBlock();
    };
    m_bubbleView->messageChangedBlock = [self](const KQMessage& changed) {
        if (!self) return;
        // Only the file path is taken over, so the id and send status that showSendResult may have
        // set since are not overwritten.
        self->m_message.voiceFilePath = changed.voiceFilePath;
        self->storeMessage();
    };
    // Above the content view, below the labels, the indicator, the resend button and the dot.
    m_bubbleView->stackUnder(m_timeLabel);
    // Each raise puts its widget on top of the earlier ones, so the unread dot ends up highest.
    m_timeLabel->raise();
    if (m_voiceLengthLabel) m_voiceLengthLabel->raise();
    m_indicatorView->raise();
    m_sendFailureButton->raise();
    m_voiceUnreadView->raise();

}

void KQMessageBubbleCell::setupTip() {
    // Record type 9 is drawn as green text in a green outline on a clear ground, the others as
    // white text on grey.
    const bool asthma = m_message.recordType == 9;
    m_tipBox = new QWidget(contentView());
    m_tipBox->setObjectName(QStringLiteral("tipBox"));
    auto* label = bubbleCellLabel(m_tipBox, ThemeFont::ThemeFont14(), asthma ? kqtheme::appGreen() : QColor(Qt::white),
                            Qt::AlignLeft | Qt::AlignTop);
    label->setObjectName(QStringLiteral("tipLabel"));
    label->setWordWrap(true);
    label->setText(m_message.content);
    const QSizeF size = bubbleTipTextSize(m_message.content);
    platform::View::setFrame(label, QRectF(10, 10, size.width(), size.height()));
    const double w = size.width() + 20, h = size.height() + 20;
    // Centred by its full width: text 200 wide gives a box of 220, which starts at (375 - 220) / 2
    // = 77.5 on a screen 375 wide.
    platform::View::setFrame(m_tipBox, QRectF((bubbleScreenWidth() - w) / 2, 0, w, h));
    platform::View::setBackgroundColor(m_tipBox, asthma ? platform::Color::clear() : QColor(204, 204, 204));
    KQUtils::applyCornerAndBorderToView(m_tipBox, asthma ? kqtheme::appGreen() : QColor(235, 235, 235), 4, 0.5);
    // The box was added after the button and would cover it; raised again, the button still gets a
    // tap on the tip.
    m_cellButton->raise();
}

void KQMessageBubbleCell::setupConclusion() {
    const double W = bubbleScreenWidth();
    // This height already includes the extra 60. A voice cell is 95 + 60 = 155 high: its bubble
    // ends at 75, the text runs from 103 to 125 and the rule lies at 134.
    const double bottom = height();
    m_conclusionLabel = bubbleCellLabel(contentView(), ThemeFont::ThemeFont14(), Qt::white, Qt::AlignCenter);
    m_conclusionLabel->setObjectName(QStringLiteral("conclusionLabel"));
    m_conclusionLabel->setText(QStringLiteral("医生已给出最终咨询意见，感谢您的咨询"));
    platform::View::setBackgroundColor(m_conclusionLabel, QColor(153, 153, 153));
    KQUtils::applyCornerAndBorderToView(m_conclusionLabel);
    platform::View::setFrame(m_conclusionLabel, QRectF((W - 290) / 2, bottom - 30 - 22, 290, 22));
    auto* line = new QWidget(contentView());
    line->setObjectName(QStringLiteral("conclusionLine"));
    platform::View::setBackgroundColor(line, platform::Color::lightGrayColor());
    platform::View::setFrame(line, QRectF(0, bottom - 20 - 1, W, 1));
}

void KQMessageBubbleCell::setupHeaderImageView() {
    const double W = bubbleScreenWidth();
    // The avatar is 50 wide and 5 from the screen edge, which leaves 5 between it and the bubble
    // that begins at 60.
    const QRectF frame(m_mine ? W - 55 : 5, 25, 50, 50);
    m_headerImageView = new platform::ImageView(this);
    m_headerImageView->setObjectName(QStringLiteral("headerImageView"));
    m_headerImageView->setFrame(frame);
    const QPixmap placeholder = platform::imageNamed(QStringLiteral("nimbPlaceholder"));
    const QString address = KQOssHelper::getRoundImageUrl(m_message.senderAvatar);
    // Without an address nothing is loaded and the placeholder stays; otherwise it is handed over
    // along with the address.
    if (address.isEmpty()) m_headerImageView->setImage(placeholder);
    else m_headerImageView->setImageWithURL(QUrl(address), placeholder);
    // Own messages and those of record type 4 get no button, so a tap on their avatar opens no
    // page.
    if (!m_mine && m_message.recordType != 4) {
        m_avatarButton = new platform::Button(platform::Button::ButtonType::Custom, this);
        m_avatarButton->setObjectName(QStringLiteral("avatarButton"));
        platform::View::setFrame(m_avatarButton, frame);
        QPointer<KQMessageBubbleCell> self(this);
        m_avatarButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
            if (self) self->openSenderPage();
        });
    }
}

void KQMessageBubbleCell::openSenderPage() {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    // A cell outside a navigation controller has nowhere to push the page, so the tap is ignored.
    if (!nav) return;
    // For a message sent by a doctor team, senderId is the team's id and opens the team page;
    // otherwise it is taken as a doctor's id.
    route::push(nav, m_message.doctorTeamSendRecord
                          ? route::make(DoctorTeamDetailRoute{.doctorTeamId = m_message.senderId, .fromType = 4})
                          : route::make(DoctorProfileRoute{.doctorId = m_message.senderId}));
}

// ---- time label ----------------------------------------------------------------------------

void KQMessageBubbleCell::setTimeStamp(const QString& text) {
    m_timeLabel->setText(KQDateHelper::dateToMinuteFromDate(text));
    // The extra 8 leaves 4 on each side of the text, which is centred in the label.
    const double w = m_timeLabel->fontMetrics().horizontalAdvance(m_timeLabel->text()) + 8;
    platform::View::setFrame(m_timeLabel, QRectF((bubbleScreenWidth() - w) / 2, 0, w, 15));
    KQUtils::applyCornerAndBorderToView(m_timeLabel, Qt::transparent, 4, 0);
    showTimeLabel();
}

void KQMessageBubbleCell::setShowTimestamp(bool show) {
    // Kept in a member so that a later setTimeStamp, for instance after a send, does not bring
    // back a label the owner has turned off.
    m_showTimestamp = show;
    showTimeLabel();
    update();
}

void KQMessageBubbleCell::showTimeLabel() {
    // A message without a send time (one that never reached the server, a local greeting) has no
    // time to show: no empty grey box either.
    m_timeLabel->setVisible(m_showTimestamp && !m_timeLabel->text().isEmpty());
}

// ---- actions -------------------------------------------------------------------------------

void KQMessageBubbleCell::cellSelectAction() {
    if (cellSelectBlock) cellSelectBlock(this);
}

void KQMessageBubbleCell::viewWillVanish() {
    if (m_bubbleView) m_bubbleView->viewWillVanish();
}

void KQMessageBubbleCell::storeMessage() {
    // A message without an id has no key to be stored under, so its changes stay in this cell.
    if (!m_message.messageId.isEmpty() && messageChangedBlock) messageChangedBlock(m_message);
}

void KQMessageBubbleCell::showSending(const KQMessage& local) {
    // The whole message is replaced, so the cell carries on with the id and status under which the
    // send runs.
    m_message = local;
    // Disabled as well as hidden, so no second resend can start from this cell while one is
    // running.
    m_sendFailureButton->setEnabled(false);
    m_sendFailureButton->hide();
    m_indicatorView->show();
    m_indicatorView->startAnimating();
}

void KQMessageBubbleCell::showSendResult(bool success, const std::optional<KQMessage>& sent) {
    m_indicatorView->stopAnimating();
    m_indicatorView->hide();
    if (success) {
        // A send may succeed without a server copy; the cell then keeps its own values and only
        // clears the marks.
        if (sent) {
            m_message.sendStatus = sent->sendStatus;
            m_message.sendDate = sent->sendDate;
            m_message.sendTime = sent->sendTime;
            // An empty id in the answer must not wipe the known one, since storeMessage drops
            // messages without an id.
            if (!sent->messageId.isEmpty()) m_message.messageId = sent->messageId;
            if (!sent->recordId.isEmpty()) m_message.recordId = sent->recordId;
            // Lays the label out again for the server's time, as its width depends on the text.
            // With a date of 0 the label stays as it was.
            if (sent->sendDate != 0) setTimeStamp(sent->sendTime);
        }
        m_sendFailureButton->hide();
    } else {
        // Undoes what showSending did to the button, so the user can try again.
        m_sendFailureButton->setEnabled(true);
        m_sendFailureButton->show();
        m_message.sendStatus = KQMessage::StatusFailed;
    }
}

void KQMessageBubbleCell::reSendMessageAction() {
    QPointer<KQMessageBubbleCell> self(this);
    platform::AlertController::showAlert(QStringLiteral("重发该消息？"), QString(), QStringLiteral("取消"),
                                         {QStringLiteral("发送")}, [self](int index) {
                                             // Index 1 is the send button; cancelling does
                                             // nothing. The cell may be gone by the time the user
                                             // answers, hence the check of self.
                                             if (index == 1 && self && self->resendBlock) self->resendBlock(self);
                                         });
}
