/*
 * Runs a chat screen: it lays out the message list, input bar, media panel and recording overlay
 * and keeps them in step with the keyboard and the state of the session. Text, pictures and
 * recordings all end in packageSendableMessage, which hands them to the list, whose new cell does
 * the sending. Stored messages arrive through notifications, while getUnReadMessages asks the
 * server by record type and the replies set title, flags and countdown. Flags are changed first
 * and applied by a posted applyInputState, so a title that must outlast it has to be posted after
 * it.
 */
#include "chat/ChatViewController.h"
#include "chat/ChatStore.h"

#include "chat/ChatService.h"
#include "chat/ChatTableView.h"
#include "core/model/KQEventModel.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageInputView.h"
#include "chat/KQMessageMediaView.h"
#include "chat/voice/VoiceRecordDisplayView.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "platform/ui/screens/Animation.h"
#include "platform/foundation/Dispatch.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "ui/app/KQScreenHooks.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

ChatViewController::ChatViewController(QObject* parent) : platform::ViewController(parent) {}

// The timer's callback holds a plain this, so the timer has to be stopped before the object goes.
ChatViewController::~ChatViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stopTimer();
}

void ChatViewController::openSecretaryWithContent(const QString& content, platform::NavigationController* nav) {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    QPointer<platform::NavigationController> weakNav(nav);
    // Right after a login the pull that brings the assistant session may still be under way: the
    // lookup waits for (or makes) that pull. Should it fail, the chat opens under a placeholder and
    // each message looks for the real session again before it goes.
    chat::service::queryAssistantSessionId(QString(), [weakNav, content](const QString& sessionId) {
        platform::dispatch::async_main([weakNav, content, sessionId] {
            // The placeholder lasts until the MessageSent observer in viewDidLoad sees a type 4
            // message with a real session id.
            const QString eventId = sessionId.isEmpty() ? QStringLiteral("xms") : sessionId;
            auto* chat = new ChatViewController;
            chat->setRecordType(4);
            chat->setRecordId(eventId);
            chat->setQuickNoteMessage(content);
            chat->setIsChatFinished(false);
            chat->setHidesBottomBarWhenPushed(true);
            if (weakNav) weakNav->pushViewController(chat, true);
            else chat->deleteLater();
        });
    });
}

// ---- public state --------------------------------------------------------------------------

void ChatViewController::setRecordId(const QString& id) {
    m_recordId = id;
    // Before viewDidLoad there is no list yet and storing the id is enough: buildMessageList
    // passes it on and does the first load.
    if (!m_chatTableView) return;
    m_chatTableView->setRecordId(id);
    m_chatTableView->firstFetchMessageFromDataBase();
    getUnReadMessages();
}

void ChatViewController::setIsChatFinished(bool finished) {
    m_isChatFinished = finished;
    refreshInputViewStatus();
}

void ChatViewController::setIsChatNOStarted(bool notStarted) {
    m_isChatNOStarted = notStarted;
    refreshInputViewStatus();
}

bool ChatViewController::isCountingDown() const { return m_timer && m_timer->isValid(); }

bool ChatViewController::isInputOpen() const { return m_inputOpen; }

// ---- loading -------------------------------------------------------------------------------

void ChatViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setExtendedLayoutIncludesOpaqueBars(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    platform::View::setBackgroundColor(view(), Qt::white);
    QPointer<ChatViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    chat::service::markReadWithRecordId(m_recordId);
    // Kept apart from the shown title, because the countdown title is built from it again each
    // minute.
    m_titleString = title();
    if (m_recordType == 4) {
        m_titleString = QStringLiteral("zezu");
        chat::service::markReadWithRecordType(4);
    }

    m_messageMediaView = new KQMessageMediaView({0, 1}, view());
    m_messageMediaView->getImageBlock = [self](const KQMessage& message) {
        if (self) self->packageSendableMessage(message);
    };
    m_messageInputView = new KQMessageInputView(view());
    m_messageInputView->inputViewEventStateChangedBlock = [self](KQMessageInputView*, int event) {
        if (self) self->handleInputEvent(event);
    };
    m_messageInputView->heightChangedHandler = [self](double) {
        if (self) self->layoutChat();
    };
    m_contentView = new QWidget(view());
    m_contentView->setObjectName(QStringLiteral("chatContentView"));
    m_voiceRecordDisplayView = new VoiceRecordDisplayView(view());
    buildMessageList();
    // layoutChat tests the content view and the input bar for null but uses the media panel and
    // the recording overlay directly, so all four have to exist before its first run.
    layoutChat();
    refreshInputViewStatus();

    notify::observe<MessagesStored>(this, [self](const MessagesStored& n) {
        if (self) self->receiveNewMessage(n.messages);
    });
    notify::observe<MessageSent>(this, [self](const MessageSent& n) {
        if (!self) return;
        // An assistant chat opened under the placeholder takes the session its first message found.
        const KQMessage& sent = n.message;
        if (self->m_recordType == 4 && sent.recordType == 4 && !sent.recordId.isEmpty() && sent.recordId != self->m_recordId) {
            // Assigned directly rather than through setRecordId, which would load the first page
            // and query the server again.
            self->m_recordId = sent.recordId;
            if (self->m_chatTableView) self->m_chatTableView->setRecordId(sent.recordId);
        }
        self->sendIMNotification();
    });
    notify::observe<EventsReceived>(this, [self](const EventsReceived& n) {
        if (self) self->recieveEventNotification(n.events);
    });

    notify::observe<platform::KeyboardWillShow>(this, [self](const platform::KeyboardWillShow& keyboard) {
        if (!self) return;
        self->m_animationDuration = keyboard.duration;
        self->inputViewPositionChanged(keyboard.height);
    });
    notify::observe<platform::KeyboardWillHide>(this, [self] {
        if (self) self->inputViewPositionChanged(0);
    });
}

// The id and type go to the list before the first fetch, which queries by them. The stored page is
// shown first and the server is asked afterwards, so the screen has content while the reply is
// awaited.
void ChatViewController::buildMessageList() {
    m_chatTableView = new ChatTableView(m_contentView);
    m_chatTableView->setRecordId(m_recordId);
    m_chatTableView->setRecordType(m_recordType);
    QPointer<ChatViewController> self(this);
    m_chatTableView->dragBlock = [self] {
        if (self) self->contentViewTouched();
    };
    m_chatTableView->cellSelectBlock = [self](KQMessageBubbleCell* cell) {
        if (self && self->cellSelectBlock) self->cellSelectBlock(cell);
    };
    auto* tap = new platform::TapGesture(m_chatTableView->tableView(), [self](platform::TapGesture&) {
        if (self) self->contentViewTouched();
    });
    // Touches are still delivered to the cells, so a tap on a picture or a voice message acts
    // there besides closing the input.
    tap->setCancelsTouchesInView(false);
    m_chatTableView->firstFetchMessageFromDataBase();
    getUnReadMessages();
}

void ChatViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    layoutChat();
}

// Places everything from m_inputOpen, m_shownRaise and m_mediaShown, so it is called again
// whenever one of them changes. With m_topViewHeight 0, a view 600 high, a raise of 250 and an
// open bar of 50, the bar's top is at 300 and the list, starting at 64, gets 236.
void ChatViewController::layoutChat() {
    if (!m_contentView || !m_messageInputView) return;
    const double W = view()->width();
    const double H = view()->height();
    const double barHeight = std::max(kInputHeight, double(m_messageInputView->height()));
    double barTop;
    if (m_inputOpen) barTop = H - m_shownRaise - barHeight;
    else barTop = H + kInputHeight - barHeight;
    platform::View::setFrame(m_messageInputView, QRectF(0, barTop, W, barHeight));
    const double top = m_topViewHeight == 0 ? 64 : 0;
    // A closed bar takes no room from the list, which then reaches the bottom edge. The max below
    // keeps the height from going negative when the raise leaves no space.
    const double bottom = m_inputOpen ? barTop : H;
    platform::View::setFrame(m_contentView, QRectF(0, top, W, std::max(0.0, bottom - top)));
    if (m_chatTableView) m_chatTableView->setGeometry(m_contentView->rect());
    platform::View::setFrame(m_messageMediaView, QRectF(0, m_mediaShown ? H - kMediaHeight : H, W, kMediaHeight));
    const QSizeF size = VoiceRecordDisplayView::viewSize();
    platform::View::setFrame(m_voiceRecordDisplayView, QRectF((W - size.width()) / 2, (H - size.height()) / 2, size.width(), size.height()));
    m_voiceRecordDisplayView->raise();
}

// ---- appearance ----------------------------------------------------------------------------

void ChatViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (m_viewHeight == 0) {
        m_viewHeight = view()->height() - m_topViewHeight;
        if (m_chatTableView) m_chatTableView->scrollToBottomWithAnimation(false);
    }
    // Cleared after posting, so coming back to the screen does not announce the same note twice.
    if (!m_quickNoteMessage.isEmpty()) {
        notify::post(QuickNoteSelected{m_quickNoteMessage});
        m_quickNoteMessage.clear();
    }
}

void ChatViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (m_messageInputView) m_messageInputView->kqtextView()->resignFirstResponder();
    if (m_chatTableView) m_chatTableView->viewWillVanish();
    stopTimer();
}

// ---- input ---------------------------------------------------------------------------------

void ChatViewController::refreshInputViewStatus() {
    // Posted rather than run at once: callers can go on changing flags and the title in the same
    // turn, and applyInputState reads their final values.
    QPointer<ChatViewController> self(this);
    platform::dispatch::async_main([self] {
        if (self) self->applyInputState();
    });
}

// Not started wins over finished or preview, and the bar opens when none of the three flags is
// set. The plain title is written first on every run, so a countdown title has to be set again
// afterwards.
void ChatViewController::applyInputState() {
    setNavigationTitle(m_titleString);
    if (!m_messageInputView) return;
    if (m_isChatNOStarted) {
        m_inputOpen = false;
        m_messageInputView->kqtextView()->resignFirstResponder();
        m_messageInputView->kqtextView()->setEditable(false);
        m_messageInputView->hide();
        if (!m_noStartView) {
            m_noStartView = new QLabel(view());
            m_noStartView->setObjectName(QStringLiteral("chatNotStartedNotice"));
            m_noStartView->setAlignment(Qt::AlignCenter);
            QFont f = m_noStartView->font();
            f.setPixelSize(11);
            m_noStartView->setFont(f);
            m_noStartView->setStyleSheet(QStringLiteral("color: white; background: rgb(153,153,153); border-radius: 10px;"));
            m_noStartView->setText(QStringLiteral("患者未向您发起求助咨询"));
            platform::View::setFrame(m_noStartView, QRectF(60, 5, kqtheme::screenWidth() - 120, 20));
            m_noStartView->show();
        }
        layoutChat();
        return;
    }
    if (m_isChatFinished || m_isInPreviewMode) {
        m_inputOpen = false;
        m_messageInputView->kqtextView()->resignFirstResponder();
        m_messageInputView->kqtextView()->setEditable(false);
        m_messageInputView->hide();
        if (m_mediaShown) hideMediaView();
    } else {
        m_inputOpen = true;
        m_messageInputView->show();
        m_messageInputView->kqtextView()->setEditable(true);
    }
    layoutChat();
    if (m_chatTableView) m_chatTableView->scrollToBottomWithAnimation(true);
}

void ChatViewController::inputViewPositionChanged(double h) {
    // A repeated height is dropped. contentViewTouched passes 0 itself and the hiding keyboard
    // reports 0 as well, yet one move is run.
    if (h == m_inputViewPositionHeight) return;
    m_inputViewPositionHeight = h;
    // The bar moves with the keyboard, then the screen is laid out again; the list shows its
    // bottom at once and again once the bar has arrived.
    auto showBottom = [](ChatViewController* s) {
        // Going back to 0 leaves the offset alone, so closing the keyboard does not throw the user
        // to the bottom.
        if (!s->m_chatTableView || s->m_inputViewPositionHeight == 0) return;
        platform::TableView* table = s->m_chatTableView->tableView();
        const double content = table->contentSize().height();
        const double height = table->height();
        table->setContentOffset(QPointF(0, content > height ? content - height : 0), false);
    };
    // The move starts from the raise now on screen, which may be halfway through an earlier one.
    // From 0 to 260, a progress of 0.5 gives 130.
    const double from = m_shownRaise;
    // Each move takes a new number and stops acting once it is no longer the latest: when move 4
    // starts, the steps and the completion of move 3 return without effect.
    const int move = ++m_raiseMove;
    QPointer<ChatViewController> self(this);
    showBottom(this);
    platform::Animation::run(m_animationDuration > 0 ? m_animationDuration : 0.3, [self, from, h, move](double p) {
        if (!self || self->m_raiseMove != move) return;
        self->m_shownRaise = from + (h - from) * p;
        self->layoutChat();
    }, [self, move, showBottom] {
        if (!self || self->m_raiseMove != move) return;
        self->layoutChat();
        showBottom(self);
    }, this, QEasingCurve::InOutQuad);
}

void ChatViewController::contentViewTouched() {
    if (m_messageInputView) m_messageInputView->kqtextView()->resignFirstResponder();
    inputViewPositionChanged(0);
    hideMediaView();
}

// The panel takes its place at once; the bar is then animated up by the panel's height to sit on
// top of it.
void ChatViewController::showMediaView() {
    m_mediaShown = true;
    layoutChat();
    if (m_messageMediaView) m_messageMediaView->raise();
    inputViewPositionChanged(kMediaHeight);
}

// Leaves the bar's raise as it is. Callers that want the bar down pass 0 to
// inputViewPositionChanged themselves; when editing begins, the keyboard event sets the new
// height.
void ChatViewController::hideMediaView() {
    if (m_messageInputView) m_messageInputView->setMediaState(0);
    m_mediaShown = false;
    layoutChat();
}

void ChatViewController::handleInputEvent(int event) {
    VoiceRecordDisplayView* display = m_voiceRecordDisplayView;
    switch (event) {
    case KQInputViewEventStateSendText: {
        const QString text = KQUtils::trimString(m_messageInputView->kqtextView()->text());
        // Blank text is not sent and stays in the field; heightChanged(0) is called in both cases.
        if (!text.isEmpty()) {
            KQMessage message;
            message.content = text;
            message.contentType = KQMessage::Text;
            packageSendableMessage(message);
            m_messageInputView->kqtextView()->setText(QString());
        }
        m_messageInputView->heightChanged(0);
        break;
    }
    case KQInputViewEventStateBeginEditing: hideMediaView(); break;
    case KQInputViewEventStateRecordStart: {
        if (!display) break;
        display->setStartRecordState();
        QPointer<ChatViewController> self(this);
        // The return value tells whether recording began; the recorded message comes through the
        // block and goes the same way as typed text.
        const bool recording = display->startRecordWithCompeletionBlock([self](std::optional<KQMessage> message) {
            if (self && message) self->packageSendableMessage(*message);
        });
        if (!recording) {
            // Nothing records on this machine: say why instead of showing a silent overlay.
            display->hide();
            display->setCanSendMessage(false);
            platform::ProgressHUD::showError(display->recordFailureReason());
            break;
        }
        display->show();
        display->raise();
        display->setCanSendMessage(true);
        break;
    }
    case KQInputViewEventStateRecordFinish:
    case KQInputViewEventStateRecordCancel:
        if (!display) break;
        display->hide();
        display->setStartRecordState();
        display->stopRecord();
        display->setCanSendMessage(event == KQInputViewEventStateRecordFinish);
        break;
    // Dragging out and back in changes the prompt and the flag but does not stop the recording.
    case KQInputViewEventStateRecordDragExit:
        if (!display) break;
        display->setCancelRecordState();
        display->setCanSendMessage(false);
        break;
    case KQInputViewEventStateRecordDragEnter:
        if (!display) break;
        display->setStartRecordState();
        display->setCanSendMessage(true);
        break;
    case KQInputViewEventStateVoiceMode:
        hideMediaView();
        inputViewPositionChanged(0);
        break;
    case KQInputViewEventStateShowMedia:
        m_messageInputView->kqtextView()->resignFirstResponder();
        // Going to 0 first keeps the raise to kMediaHeight from being dropped as unchanged if the
        // keyboard had that same height. The second move takes over from this one through
        // m_raiseMove.
        inputViewPositionChanged(0);
        showMediaView();
        m_messageInputView->showVoiceButton(false);
        break;
    case KQInputViewEventStateHideMedia:
        hideMediaView();
        m_messageInputView->kqtextView()->becomeFirstResponder();
        break;
    default: break;
    }
}

// Completes a composed message with sender, session and state and hands it to the list, where
// createBubbleCell sees canSend and sends it. Without a list nothing is sent.
void ChatViewController::packageSendableMessage(KQMessage message) {
    const QString uid = KQUtils::currentUserId();
    message.currentUserId = uid;
    message.senderId = uid;
    message.recordId = m_recordId;
    message.recordType = m_recordType;
    message.canSend = true;   // composed here: this screen's cell sends it
    if (m_recordType == 4) message.recieverId = m_secretaryId;
    message.isRead = 1;
    message.sendStatus = KQMessage::StatusNew;
    if (m_chatTableView) m_chatTableView->addNewMessage(message);
}

// ---- arriving messages and events ----------------------------------------------------------

void ChatViewController::receiveNewMessage(const QList<KQMessage>& messages) {
    // Id, type and visibility are read here, before the hop, since the background block must not
    // touch the screen object.
    const QString sessionId = m_recordId;
    const qint64 kind = m_recordType;
    const bool shown = kqz_viewShown(this);
    QPointer<ChatViewController> self(this);
    platform::dispatch::async_background([self, messages, sessionId, kind, shown] {
        QList<KQMessage> sorted = messages;
        std::stable_sort(sorted.begin(), sorted.end(), [](const KQMessage& a, const KQMessage& b) { return a.sendDate < b.sendDate; });
        QList<KQMessage> mine;
        for (KQMessage m : sorted) {
            // Type 4 chats take any type 4 message whatever its session id, so one opened under
            // the placeholder still shows replies. Other chats go by id.
            if (kind == 4 ? m.recordType != 4 : m.recordId != sessionId) continue;
            m.canSend = false;   // stored messages never send themselves
            mine.push_back(m);
        }
        // Read confirmations go out for messages of this session, and only if the screen was
        // visible when they arrived.
        if (shown && !mine.isEmpty()) chat::service::confirmReadMessageList(mine);
        platform::dispatch::async_main([self, mine] {
            if (!self || !self->m_chatTableView || mine.isEmpty()) return;
            if (mine.size() == 1) self->m_chatTableView->addNewMessage(mine.first());
            else self->m_chatTableView->insertNewMessageList(mine);
        });
    });
}

void ChatViewController::sendIMNotification() {
    // The server is asked again after a message is sent while the status is 1, so that a change to
    // status 2 in its reply starts the countdown.
    if (m_followUpStatus == 1 && m_recordType == 3) getUnReadMessages();
}

void ChatViewController::recieveEventNotification(const QList<KQEventModel>& events) {
    if (events.isEmpty() || !isViewLoaded()) return;
    for (const KQEventModel& event : events) {
        // The first event with this id decides: status 3 closes the input, other values change
        // nothing, and later entries for the same id are not read.
        if (event.eventId != m_recordId) continue;
        if (event.eventStatus == 3) setIsChatFinished(true);
        return;
    }
}

// ---- session queries -----------------------------------------------------------------------

void ChatViewController::setNavigationTitle(const QString& title) {
    setTitle(title);
    navigationItem()->setTitle(title);
}

void ChatViewController::setLoading(bool on) {
    if (on) ::navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    else ::navigationItem::hideIndicatorView(navigationItem());
}

// Chooses between a full and a partial fetch. With stored messages and a cursor of, say, 5000 the
// request carries all = false and lastModifyTime = 5000. With no messages or no cursor it carries
// all = 1 and the loading indicator is shown, which the caller's reply and failure handlers have
// to hide.
void ChatViewController::syncParameters(std::function<void(QJsonObject)> then) {
    QPointer<ChatViewController> self(this);
    const QString sessionId = m_recordId;
    chatstore::queryMessageCountWithRecordId(sessionId, [self, sessionId, then](qint64 count) {
        if (!self) return;
        QJsonObject params;
        // Newer than what the conversation's lists brought; pushed rows do not count.
        const std::optional<qint64> cursor = count != 0 ? chatstore::queryPullCursorWithRecordId(sessionId) : std::nullopt;
        if (cursor) {
            params.insert(QStringLiteral("all"), false);
            params.insert(QStringLiteral("lastModifyTime"), *cursor);
        } else {
            params.insert(QStringLiteral("all"), 1);
            self->setLoading(true);
        }
        then(params);
    });
}

// Asks the server according to the record type: 3 and 6 go through syncParameters, 4 builds its
// own query, and other types ask nothing. Reply and failure both hide the indicator, even if it
// was not shown.
void ChatViewController::getUnReadMessages() {
    QPointer<ChatViewController> self(this);
    auto failure = [self](const QJsonValue&) {
        if (self) self->setLoading(false);
    };
    switch (m_recordType) {
    case 3:
        setNavigationTitle(m_titleString);
        syncParameters([self, failure](QJsonObject params) {
            if (!self) return;
            chat::service::followUpDetail(params, self->m_recordId,
                [self](const std::optional<FollowUpDetail>& detail) {
                    if (!self) return;
                    self->setLoading(false);
                    if (detail) self->followUpReply(*detail);
                },
                failure);
        });
        break;
    case 6:
        syncParameters([self, failure](QJsonObject params) {
            if (!self) return;
            chat::service::freeClinicDetail(params, self->m_recordId,
                [self](const std::optional<FreeClinicDetail>& detail) {
                    if (!self) return;
                    self->setLoading(false);
                    if (detail) self->freeClinicReply(*detail);
                },
                failure);
        });
        break;
    case 4: {
        // With no stored type 4 messages everything is fetched under the indicator; otherwise
        // unread ones are asked for from the cursor on, and the cursor may be empty.
        const bool unreadOnly = chatstore::getMessageCountWithRecordTypes({4}) > 0;
        std::optional<qint64> after;
        if (unreadOnly) {
            after = chatstore::queryPullCursorWithRecordId(m_recordId);
        } else {
            setLoading(true);
        }
        chat::service::secretaryMessages(unreadOnly, after,
            [self](const std::optional<SecretaryMessages>& detail) {
                if (!self) return;
                self->setLoading(false);
                if (detail) self->secretaryReply(*detail);
            },
            failure);
        break;
    }
    default: break;
    }
}

// Passes on the messages and takes the name whatever the status, then acts on it: 3 closes the
// chat, 2 runs the countdown, 1 opens the chat without one. Rows are not added here but in the
// MessagesStored observer.
void ChatViewController::followUpReply(const FollowUpDetail& detail) {
    if (!detail.messages.isEmpty()) chat::service::receiveMessages(detail.messages, true);
    if (detail.userName) m_titleString = *detail.userName;
    m_followUpStatus = detail.status;
    if (m_followUpStatus == 3) {
        setupFollowUpWithFinish(true);
    } else if (m_followUpStatus == 2) {
        if (!detail.surplusTime) return;
        m_surplusTime = *detail.surplusTime;
        // Each reply with a remaining time restarts the countdown; without stopping the old timer
        // two could run and the minutes would go twice as fast.
        stopTimer();
        if (m_surplusTime < 1) {
            setupFollowUpWithFinish(true);
            return;
        }
        // The title shows the minutes the server gave; each minute takes one off, and the input
        // closes when none is left.
        setupFollowUpWithFinish(false);
        m_timer = platform::Timer::scheduled(60, true, [this] { timerCounter(); }, this);
    } else if (m_followUpStatus == 1) {
        navigationItem()->setRightBarButtonItem(nullptr);
        chatstore::setEventStatus(2, m_recordId);
        setIsChatFinished(false);
        refreshInputViewStatus();
        QPointer<ChatViewController> self(this);
        platform::dispatch::async_main([self] {
            if (self) self->setNavigationTitle(self->m_titleString);
        });
    }
}

// Both outcomes also go to the store as the event status, 3 for finished and 2 for running. The
// running branch is entered again on each minute's tick, so what it does has to bear repeating.
void ChatViewController::setupFollowUpWithFinish(bool finished) {
    if (finished) {
        chatstore::setEventStatus(3, m_recordId);
        m_followUpStatus = 3;
        stopTimer();
        m_isChatFinished = true;
        navigationItem()->setRightBarButtonItem(nullptr);
        refreshInputViewStatus();
        return;
    }
    chatstore::setEventStatus(2, m_recordId);
    QPointer<ChatViewController> self(this);
    auto* end = new KQTitleBarButtonItem([self] {
        if (self) self->finishFollowUpAction();
    }, QStringLiteral("结束"), Qt::white, this);
    end->setObjectName(QStringLiteral("finishFollowUp"));
    navigationItem()->setRightBarButtonItem(end);
    m_isChatFinished = false;
    refreshInputViewStatus();
    // applyInputState, posted just above, writes the plain title, so the countdown title is posted
    // behind it. The flag is tested again because the chat may have ended in between.
    platform::dispatch::async_main([self] {
        if (self && !self->m_isChatFinished) self->showCountdownTitle();
    });
}

void ChatViewController::showCountdownTitle() {
    // Built from m_titleString, not from the current title, so the remaining time is not appended
    // over and over. A remainder of 135 minutes shows as 2 hours and 15 minutes.
    setNavigationTitle(QStringLiteral("%1(剩余%2时%3分)").arg(m_titleString).arg(m_surplusTime / 60).arg(m_surplusTime % 60));
}

// Counts whole minutes. From 2, the first tick leaves 1 and refreshes the title, and the second
// reaches 0 and closes the chat.
void ChatViewController::timerCounter() {
    m_surplusTime -= 1;
    if (m_surplusTime < 1) {
        stopTimer();
        setupFollowUpWithFinish(true);
        return;
    }
    setupFollowUpWithFinish(false);
}

void ChatViewController::stopTimer() {
    if (m_timer) m_timer->invalidate();
    m_timer = nullptr;
}

void ChatViewController::finishFollowUpAction() {
    QPointer<ChatViewController> self(this);
    platform::AlertController::showAlert(QStringLiteral("温馨提示"), QStringLiteral("确定结束随访？"), QStringLiteral("取消"),
                                         {QStringLiteral("立即结束")}, [self](int index) {
        // Index 1 is the confirming button; any other leaves the follow-up running.
        if (!self || index != 1) return;
        // The local state changes after the server has accepted the end; on failure the countdown
        // and the input stay as they are.
        chat::service::endFollowUp(self->m_recordId,
            [self] {
                if (self) self->setupFollowUpWithFinish(true);
            },
            [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("结束随访失败")); });
    });
}

// Status 1 opens the input, 2 and 3 close it, and any other value leaves the finished flag as it
// was.
void ChatViewController::freeClinicReply(const FreeClinicDetail& detail) {
    const qint64 status = detail.status;
    if (status == 1) {
        chatstore::setEventStatus(2, m_recordId);
        m_isChatFinished = false;
    } else if (status == 2 || status == 3) {
        chatstore::setEventStatus(3, m_recordId);
        m_isChatFinished = true;
        navigationItem()->setRightBarButtonItem(nullptr);
    }
    // The refresh is posted, so it already sees the title assigned below.
    refreshInputViewStatus();
    if (detail.messages && !detail.messages->isEmpty()) chat::service::receiveMessages(*detail.messages, true);
    m_titleString = QStringLiteral("%1 %2").arg(detail.doctorName, detail.clinicLevel);
    setNavigationTitle(m_titleString);
}

void ChatViewController::secretaryReply(const SecretaryMessages& reply) {
    // Kept for packageSendableMessage, which uses it as the recipient of what is written in a type
    // 4 chat.
    m_secretaryId = reply.id;
    if (!reply.messages.isEmpty()) chat::service::receiveMessages(reply.messages, true);
}
