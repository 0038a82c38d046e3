#include "chat/KQMessageBubbleView.h"
#include "chat/ChatStore.h"
#include "ui/theme/KQTheme.h"

#include "ui/voice/KQVoiceHelper.h"
#include "core/storage/KQCacheHelper.h"
#include "core/storage/KQImageCache.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/services/AudioEngine.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "ui/route/KQSchemeRoute.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <qdrawutil.h>

namespace {

// The voice icon's four pictures: own messages, then the other side's.
const char* const kVoiceFrames[2][4] = {
    {"senderVoiceNodePlaying000", "senderVoiceNodePlaying001", "senderVoiceNodePlaying002", "senderVoiceNodePlaying003"},
    {"receiverVoiceNodePlaying000", "receiverVoiceNodePlaying001", "receiverVoiceNodePlaying002", "receiverVoiceNodePlaying003"},
};

} // namespace

KQMessageBubbleView::KQMessageBubbleView(const KQMessage& message, const QRectF& frame, QWidget* parent)
    : QWidget(parent), m_message(message), m_frame(frame), m_mine(chatstore::isMyMessage(message)) {
    platform::View::setFrame(this, frame);
    setAttribute(Qt::WA_TranslucentBackground);
    m_bubbleImage = m_mine ? platform::imageNamed(QStringLiteral("weChatBubble_Sending_Solid"))
                           : platform::imageNamed(QStringLiteral("weChatBubble_Receiving_Solid"));
    setupBubble();
}

KQMessageBubbleView::~KQMessageBubbleView() {
    if (m_player) {
        m_player->onFinished = nullptr;
        m_player->stop();
    }
}

QFont KQMessageBubbleView::textFont() {
    QFont f(QStringLiteral("Lantinghei SC"));
    f.setPixelSize(17);
    return f;
}

QString KQMessageBubbleView::unsupportedText() { return QStringLiteral("暂不支持该消息格式,请更新版本！"); }

QString KQMessageBubbleView::linkedHtml(const QString& text, const QColor& color) {
    static const QRegularExpression kLink(QStringLiteral(R"((?:https?://|www\.)[^\s<>"'，。）)]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype at = 0;
    auto it = kLink.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        const QString link = m.captured();
        const QString href = link.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + link : link;
        html += QStringLiteral("<a href=\"%1\" style=\"color:#007aff\">%2</a>")
                    .arg(QString::fromUtf8(QUrl(href).toEncoded()).toHtmlEscaped(), link.toHtmlEscaped());
        at = m.capturedEnd();
    }
    html += text.mid(at).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), html);
}

void KQMessageBubbleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_bubbleImage.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_mine ? kqtheme::appGreen() : QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(rect()).adjusted(m_mine ? 0 : 6, 0, m_mine ? -6 : 0, 0), 6, 6);
        return;
    }
    // Stretched with the tail's cap insets (top, left, bottom, right).
    const QMargins caps = m_mine ? QMargins(6, 27, 13, 6) : QMargins(13, 27, 6, 6);
    const qreal dpr = m_bubbleImage.devicePixelRatio();
    qDrawBorderPixmap(&p, rect(), caps, m_bubbleImage,
                      QRect(QPoint(0, 0), (QSizeF(m_bubbleImage.size()) / dpr).toSize()), caps);
}

void KQMessageBubbleView::setupBubble() {
    switch (m_message.contentType) {
    case KQMessage::Text: setupText(true); break;
    case KQMessage::Picture: setupPicture(); break;
    case KQMessage::Voice: setupVoice(); break;
    default: setupText(false); break;
    }
}

void KQMessageBubbleView::setupText(bool supported) {
    const double w = m_frame.width(), h = m_frame.height();
    m_plainTextLabel = new QLabel(this);
    m_plainTextLabel->setObjectName(QStringLiteral("bubbleText"));
    m_plainTextLabel->setWordWrap(true);
    m_plainTextLabel->setFont(supported ? textFont() : platform::Font::system(17));
    const QColor color = m_mine ? QColor(Qt::white) : QColor(Qt::black);
    platform::View::setFrame(m_plainTextLabel, QRectF(m_mine ? 10 : 19, 10, w - 29, h - 20));
    m_plainTextLabel->setAlignment((m_plainTextLabel->height() > 30 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    if (!supported) {
        m_plainTextLabel->setTextFormat(Qt::PlainText);
        QPalette pal = m_plainTextLabel->palette();
        pal.setColor(QPalette::WindowText, color);
        m_plainTextLabel->setPalette(pal);
        m_plainTextLabel->setText(unsupportedText());
        return;
    }
    const QString text = KQUtils::trimString(m_message.content);
    m_plainTextLabel->setTextFormat(Qt::RichText);
    m_plainTextLabel->setText(linkedHtml(text, color));
    m_plainTextLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_plainTextLabel->setOpenExternalLinks(false);
    QPointer<KQMessageBubbleView> self(this);
    connect(m_plainTextLabel, &QLabel::linkActivated, this, [self](const QString& link) {
        if (self) self->openLink(link);
    });
    auto* press = new platform::LongPressGesture(m_plainTextLabel, [this](platform::LongPressGesture& g) {
        if (g.state() == platform::GestureState::Began) longTap();
    });
    Q_UNUSED(press);
}

void KQMessageBubbleView::openLink(const QString& link) {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (!nav) return;
    WebPageRoute page{link};
    // Only the platform's own pages may talk to the app.
    page.allowsBridge = KQSchemeRoute::isPlatformUrl(link);
    // A chat's text is outside input, as a push or a scanned code is: what its page asks to store
    // waits for the user.
    page.openedFromOutside = true;
    route::open(nav, page);
}

void KQMessageBubbleView::longTap() {
    if (!m_plainTextLabel || m_message.contentType != KQMessage::Text) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("bubbleCopyMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("复制"), this, [this] { copyItemClicked(); });
    menu->popup(mapToGlobal(rect().topLeft()));
}

void KQMessageBubbleView::copyItemClicked() {
    QApplication::clipboard()->setText(KQUtils::trimString(m_message.content));
}

// ---- pictures ------------------------------------------------------------------------------

void KQMessageBubbleView::setupPicture() {
    m_photoImageView = new platform::ImageView(this);
    m_photoImageView->setObjectName(QStringLiteral("bubblePhoto"));
    m_photoImageView->setFrame(QRectF(0, 0, m_frame.width(), m_frame.height()));
    // The whole picture, scaled to fit the bubble on a white ground: a picture of another shape
    // than the bubble (a QR code, a landscape photo) loses nothing at its edges.
    m_photoImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_photoImageView->setBackgroundColor(Qt::white);
    m_photoImageView->setClipsToBounds(true);
    m_photoImageView->setCornerRadius(3);
    m_photoImageView->setBorderWidth(0.5);
    m_photoImageView->setBorderColor(QColor(218, 218, 218));
    m_photoImageView->hide();

    auto* button = new platform::Button(platform::Button::ButtonType::Custom, this);
    button->setObjectName(QStringLiteral("bubbleImageButton"));
    platform::View::setFrame(button, QRectF(0, 0, m_frame.width(), m_frame.height()));
    button->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { imageButton(); });

    if (!m_message.imageFilePath.isEmpty()) {
        const QImage local = KQImageCache::sharedImageCache().imageFromCache(m_message.imageFilePath);
        if (!local.isNull()) {
            m_photoImageView->setImage(QPixmap::fromImage(local));
            m_photoImageView->show();
            return;
        }
    }
    m_spinner = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, this);
    m_spinner->setObjectName(QStringLiteral("bubbleSpinner"));
    m_spinner->setStyle(platform::ActivityIndicator::Style::Gray);
    m_spinner->setFrame(QRectF(m_frame.width() / 2 - 25, m_frame.height() / 2 - 25, 50, 50));
    m_spinner->startAnimating();
    QPointer<KQMessageBubbleView> self(this);
    const QUrl url(m_message.content);
    auto finish = [self](const QImage& image) {
        if (!self || !self->m_photoImageView) return;
        self->m_photoImageView->setImage(QPixmap::fromImage(image));
        self->m_photoImageView->show();
        if (self->m_spinner) {
            self->m_spinner->stopAnimating();
            self->m_spinner->deleteLater();
        }
    };
    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [finish] { finish(QImage()); });
        return;
    }
    KQImageLoader::shared().loadImage(url, finish);
}

void KQMessageBubbleView::imageButton() {
    if (imageSelectBlock) imageSelectBlock(m_message.content);
}

// ---- voice ---------------------------------------------------------------------------------

void KQMessageBubbleView::setupVoice() {
    const double w = m_frame.width(), h = m_frame.height();
    auto* button = new platform::Button(platform::Button::ButtonType::Custom, this);
    button->setObjectName(QStringLiteral("bubbleVoiceButton"));
    platform::View::setFrame(button, QRectF(0, 0, w, h));
    button->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { voiceButton(); });

    for (int i = 0; i < 4; ++i) m_frames << platform::imageNamed(QString::fromLatin1(kVoiceFrames[m_mine ? 0 : 1][i]));
    const QPointF centre(m_mine ? w - 40 : 40, h / 2);
    const QRectF iconFrame(centre.x() - 10, centre.y() - 10, 20, 20);
    m_voiceImageView = new platform::ImageView(m_frames.value(3), this);
    m_voiceImageView->setObjectName(QStringLiteral("bubbleVoiceIcon"));
    m_voiceImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_voiceImageView->setFrame(iconFrame);
    m_voiceImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playingVoiceImageView = new platform::ImageView(m_frames.value(0), this);
    m_playingVoiceImageView->setObjectName(QStringLiteral("bubbleVoicePlaying"));
    m_playingVoiceImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_playingVoiceImageView->setFrame(iconFrame);
    m_playingVoiceImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation = new QTimer(this);
    m_animation->setInterval(200);   // four pictures per 0.8 s
    connect(m_animation, &QTimer::timeout, this, [this] {
        m_frameIndex = (m_frameIndex + 1) % 4;
        m_playingVoiceImageView->setImage(m_frames.value(m_frameIndex));
    });
}

bool KQMessageBubbleView::isPlaying() const { return m_player && m_player->isPlaying(); }

void KQMessageBubbleView::setAnimating(bool on) {
    if (!m_voiceImageView) return;
    m_voiceImageView->setHidden(on);
    m_playingVoiceImageView->setHidden(!on);
    m_frameIndex = 0;
    m_playingVoiceImageView->setImage(m_frames.value(0));
    if (on) m_animation->start();
    else m_animation->stop();
}

bool KQMessageBubbleView::isValidVoiceFile(const QString& key) const {
    return !key.isEmpty() && KQCacheHelper::sharedInstance().containsObjectForKey(key);
}

void KQMessageBubbleView::voiceButton() {
    if (isPlaying()) {
        stopPlaying();
        return;
    }
    if (isValidVoiceFile(m_message.voiceFilePath)) {
        playVoiceWithFile(m_message.voiceFilePath);
        return;
    }
    QPointer<KQMessageBubbleView> self(this);
    KQVoiceHelper::downloadVoiceWithFile(m_message.content, [self](const QString& key) {
        if (!self) return;
        self->m_message.voiceFilePath = key;
        if (self->messageChangedBlock) self->messageChangedBlock(self->m_message);
        if (!key.isEmpty()) self->playVoiceWithFile(key);
    });
}

void KQMessageBubbleView::playVoiceWithFile(const QString& key) {
    QPointer<KQMessageBubbleView> self(this);
    KQCacheHelper::sharedInstance().objectForKey(key, [self](const QString&, const QVariant& value) {
        const QByteArray data = value.toByteArray();
        if (data.isEmpty()) return;
        QMetaObject::invokeMethod(qApp, [self, data] {
            if (!self) return;
            // No proximity sensor here: playback stays on the speaker.
            self->m_player = platform::AudioEngines::createPlayer();
            if (!self->m_player) return;
            QPointer<KQMessageBubbleView> inner = self;
            self->m_player->onFinished = [inner](bool) {
                if (inner) inner->playbackEnded();
            };
            if (!self->m_player->play(data, 0.9)) {
                self->m_player.reset();
                return;
            }
            self->setAnimating(true);
            if (self->voicePlayBlock) self->voicePlayBlock();
        }, Qt::QueuedConnection);
    });
}

void KQMessageBubbleView::stopPlaying() {
    if (m_player) {
        m_player->onFinished = nullptr;
        m_player->stop();
    }
    setAnimating(false);
}

void KQMessageBubbleView::playbackEnded() { setAnimating(false); }

void KQMessageBubbleView::viewWillVanish() {
    if (isPlaying()) stopPlaying();
}
