/*
 * Turns the stored, received and composed messages of one session into bubble cells and feeds them
 * to a table, for which it is both data source and delegate. Messages from every path go through
 * createBubbleCell, which records the message and its height; the caller then puts the cell into
 * m_cellArray, has the rows ordered by send time and the time labels worked out. Scrolling near
 * the top starts a background read whose rows come back to the main thread before widgets are
 * touched. m_messageArray stays in build order while m_cellArray follows the display, so their
 * indexes must not be mixed.
 */
#include "chat/ChatTableView.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"

#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageBubbleView.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "ui/photo/PZPhotoBrowser.h"
#include "ui/theme/KQTheme.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

ChatTableView::ChatTableView(QWidget* parent) : QWidget(parent) {
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, this);
    m_tableView->setObjectName(QStringLiteral("chatTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(QColor(232, 236, 236));
    m_tableView->setAllowsSelection(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    auto* header = new QWidget;
    header->resize(int(kqtheme::screenWidth()), 30);
    m_loadMoreIndicatorView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, header);
    m_loadMoreIndicatorView->setObjectName(QStringLiteral("loadMoreIndicator"));
    m_loadMoreIndicatorView->setStyle(platform::ActivityIndicator::Style::Gray);
    m_loadMoreIndicatorView->setFrame(QRectF(kqtheme::screenWidth() / 2 - 12.5, 15 - 12.5, 25, 25));
    m_tableView->setTableHeaderView(header);
}

// The table is a child widget, so Qt deletes it in the QWidget destructor, after this class's own
// members are gone. Clearing both pointers here keeps it from calling back into a half-destroyed
// object.
ChatTableView::~ChatTableView() {
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
}

void ChatTableView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_tableView->setGeometry(rect());
    if (m_keepAtBottom) scrollToBottomNow(false);
}

qint64 ChatTableView::sessionRowCount() const {
    return chatstore::queryConversationRowCount(KQUtils::currentUserId(), m_recordId, m_recordType);
}

// ---- pages ---------------------------------------------------------------------------------

void ChatTableView::firstFetchMessageFromDataBase() {
    // The newest page: the last ten by send time, and whether anything lies before them (one
    // row more is read instead of counting the whole session).
    QList<KQMessage> rows = chatstore::queryConversationPage(KQUtils::currentUserId(), m_recordId, m_recordType,
                                                             std::nullopt, {}, kPageSize + 1);
    // With a page size of 10, up to 11 rows come back, newest first. An eleventh proves that older
    // ones exist; being last it is the oldest, so it is dropped and left for the next page, and
    // m_pageNo goes from 1 to 2.
    if (rows.size() > kPageSize) {
        rows.removeLast();
        m_hasMoreData = true;
        ++m_pageNo;
    } else {
        m_hasMoreData = false;
    }
    std::reverse(rows.begin(), rows.end());
    QList<KQMessageBubbleCell*> built;
    for (KQMessage m : rows) {
        m.canSend = false;   // a stored message is never sent again from here
        KQMessageBubbleCell* cell = createBubbleCell(m);
        m_cellArray.push_back(cell);
        built.push_back(cell);
    }
    m_tableView->reloadData();
    m_keepAtBottom = true;
    scrollToBottomNow(false);
    reorderMessageCell();
    // Labels come after the whole page is built: each depends on the message before it, which has
    // to be in m_messageArray already.
    showTimestampForMessageCellList(built);
}

// Reads one older page off the main thread. m_loading is set here and cleared in
// insertOldMessageList, so a second call in between returns at once.
void ChatTableView::loadMoreMessages() {
    if (m_loading) return;
    m_loading = true;
    // Older pages are read by send time before the oldest message shown, leaving out those shown:
    // messages that arrive meanwhile neither repeat a row nor push one out of reach.
    const qint64 oldest = m_messageArray.isEmpty() ? std::numeric_limits<qint64>::max()
                                                   : std::min_element(m_messageArray.begin(), m_messageArray.end(),
                                                                      [](const KQMessage& a, const KQMessage& b) {
                                                                          return a.sendDate < b.sendDate;
                                                                      })->sendDate;
    // m_messageArray has older pages appended behind newer ones, which is why the oldest time had
    // to be searched for. Several messages can share that time: if two were sent at 1000 and one
    // is shown, its id is passed along so that the other can still be fetched without repeating
    // the first.
    QStringList shownAtOldest;
    for (const KQMessage& m : m_messageArray)
        if (m.sendDate == oldest && !m.messageId.isEmpty()) shownAtOldest << m.messageId;
    // The closure carries copies of the user, session and boundary, because the list may change or
    // vanish during the read. self is dereferenced only back on the main thread.
    QPointer<ChatTableView> self(this);
    const QString uid = KQUtils::currentUserId();
    platform::dispatch::async_background([self, uid, recordId = m_recordId, recordType = m_recordType, oldest, shownAtOldest] {
        QList<KQMessage> rows = chatstore::queryConversationPage(uid, recordId, recordType, oldest, shownAtOldest,
                                                                 kPageSize + 1);
        const bool more = rows.size() > kPageSize;
        if (more) rows.removeLast();
        std::reverse(rows.begin(), rows.end());
        platform::dispatch::async_main([self, rows, more] {
            if (!self) return;
            if (more) ++self->m_pageNo;
            // The spinner shows a moment before the page slides in above.
            QTimer::singleShot(400, self.data(), [self, rows, more] {
                if (self) self->insertOldMessageList(rows, more);
            });
        });
    });
}

// Puts an older page, ordered oldest first, above the rows shown without moving what the user is
// looking at. The heights of the new rows are summed and added to the offset: ten rows of 60 at
// offset 12 give 12 + 600 = 612. An empty page leaves the offset as it was and still ends the
// loading state.
void ChatTableView::insertOldMessageList(const QList<KQMessage>& messages, bool more) {
    m_loading = false;
    m_keepAtBottom = false;
    m_hasMoreData = more;
    QList<KQMessageBubbleCell*> built;
    double grow = 0;
    for (KQMessage m : messages) {
        m.canSend = false;
        KQMessageBubbleCell* cell = createBubbleCell(m);
        built.push_back(cell);
        grow += KQMessageBubbleCell::cellHeightForMessage(m);
    }
    const QPointF offset = m_tableView->contentOffset();
    m_cellArray = built + m_cellArray;
    m_tableView->beginUpdates();
    m_tableView->reloadData();
    m_tableView->setContentOffset(QPointF(offset.x(), std::max(0.0, offset.y() + grow)), false);
    m_tableView->endUpdates();
    // Re-armed after the offset has been moved, so that a scroll callback raised by that move
    // finds the flag still false and does not ask for another page.
    m_shouldLoadMoreData = true;
    reorderMessageCell();
    showTimestampForMessageCellList(built);
}

// Acts when the offset falls under 30, the height of the header, which is when the spinner comes
// into view. m_shouldLoadMoreData lets one request through: the many callbacks of a scroll find it
// false until insertOldMessageList or insertNewMessageList sets it again.
void ChatTableView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (scrollView.contentOffset().y() >= 30) return;
    if (!m_hasMoreData) {
        m_shouldLoadMoreData = false;
        m_loadMoreIndicatorView->stopAnimating();
        m_loadMoreIndicatorView->hide();
        return;
    }
    if (!m_shouldLoadMoreData) return;
    m_shouldLoadMoreData = false;
    m_loadMoreIndicatorView->show();
    m_loadMoreIndicatorView->startAnimating();
    loadMoreMessages();
}

void ChatTableView::scrollViewWillBeginDragging(platform::ScrollView&) {
    m_keepAtBottom = false;
    if (dragBlock) dragBlock();
}

// ---- new messages --------------------------------------------------------------------------

void ChatTableView::addNewMessage(const std::optional<KQMessage>& message) {
    if (!message) return;
    // Queued ahead of the insertion but with a 500 ms delay, so the row posted to the main thread
    // below is normally in the table when the bottom is worked out.
    scrollToBottomWithAnimation(true);
    const KQMessage m = *message;
    QPointer<ChatTableView> self(this);
    platform::dispatch::async_main([self, m] {
        if (!self) return;
        KQMessageBubbleCell* cell = self->createBubbleCell(m);
        self->m_cellArray.push_back(cell);
        // The cell is already in m_cellArray, so the data source's row count agrees with the
        // insertion; with 12 cells the new row is index 11.
        self->m_tableView->beginUpdates();
        self->m_tableView->insertRows({platform::IndexPath{0, int(self->m_cellArray.size() - 1)}},
                                      platform::TableViewRowAnimation::Bottom);
        self->m_tableView->endUpdates();
        // A received message may be older than the last row and is sorted in. One composed here
        // keeps the last row it was inserted at.
        if (!m.canSend) self->reorderMessageCell();
        self->showTimestampForMessageCellList({cell});
    });
}

// Several messages are added with one reload instead of a row animation each. The delayed scroll
// runs after the append and the reordering, so it works from the final content.
void ChatTableView::insertNewMessageList(const QList<KQMessage>& messages) {
    QPointer<ChatTableView> self(this);
    platform::dispatch::async_main([self, messages] {
        if (!self) return;
        QList<KQMessageBubbleCell*> built;
        for (KQMessage m : messages) {
            m.canSend = false;
            KQMessageBubbleCell* cell = self->createBubbleCell(m);
            self->m_cellArray.push_back(cell);
            built.push_back(cell);
        }
        self->m_tableView->beginUpdates();
        self->m_tableView->reloadData();
        self->m_tableView->endUpdates();
        self->m_shouldLoadMoreData = true;
        self->scrollToBottomWithAnimation(false);
        self->reorderMessageCell();
        self->showTimestampForMessageCellList(built);
    });
}

// Content of 1500 in a table of 600 gives offset 900; content of 400 fits and gives 0 rather than
// a negative offset.
void ChatTableView::scrollToBottomNow(bool animated) {
    const double contentHeight = m_tableView->contentSize().height();
    const double tableHeight = m_tableView->height();
    m_tableView->setContentOffset(QPointF(0, contentHeight > tableHeight ? contentHeight - tableHeight : 0), animated);
}

void ChatTableView::scrollToBottomWithAnimation(bool animated) {
    QPointer<ChatTableView> self(this);
    QTimer::singleShot(500, this, [self, animated] {
        if (self) self->scrollToBottomNow(animated);
    });
}

void ChatTableView::viewWillVanish() {
    for (KQMessageBubbleCell* cell : m_voiceMessageArray) cell->viewWillVanish();
}

// ---- cells ---------------------------------------------------------------------------------

KQMessageBubbleCell* ChatTableView::createBubbleCell(KQMessage message) {
    // Kept as it came in: the avatar set below is for display, and saving the read flag further
    // down must not write it into the store.
    KQMessage stored = message;
    if (!message.senderId.isEmpty() && message.senderId == KQUtils::currentUserId())
        message.senderAvatar = KQUtils::currentUserPhotoUrl();
    m_messageArray.push_back(message);
    auto* cell = new KQMessageBubbleCell(message);
    m_heights.insert(cell, KQMessageBubbleCell::cellHeightForMessage(message));
    QPointer<ChatTableView> self(this);
    // Fixed at build time for later resends: a failed message loaded from the store is resent with
    // false, so sendMessageOfCell shows the outcome but leaves the list's times alone.
    const bool composedHere = message.canSend;
    cell->resendBlock = [self, composedHere](KQMessageBubbleCell* c) {
        if (self && c) self->sendMessageOfCell(c, composedHere);
    };
    cell->messageChangedBlock = [](const KQMessage& changed) { chatstore::saveMessage(changed); };
    QPointer<KQMessageBubbleCell> weakCell(cell);
    cell->voicePlayBlock = [self, weakCell] {
        if (!self || !weakCell) return;
        for (KQMessageBubbleCell* other : self->m_voiceMessageArray)
            if (other != weakCell && other->kqMessage().messageId != weakCell->kqMessage().messageId) other->viewWillVanish();
    };
    if (message.contentType == KQMessage::Voice) m_voiceMessageArray.push_back(cell);
    if (message.contentType == KQMessage::Picture) m_imageMessageArray.push_back(cell);
    cell->imageSelectBlock = [self, weakCell](const QString&) {
        if (!self || !weakCell) return;
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        self->selectPhotoWithImageView(weakCell->bubbleView() ? weakCell->bubbleView()->photoImageView() : nullptr);
    };
    cell->cellSelectBlock = [self](KQMessageBubbleCell* c) {
        if (self && self->cellSelectBlock) self->cellSelectBlock(c);
    };
    if (!stored.messageId.isEmpty() && !stored.canSend && stored.isRead != 1) {
        stored.isRead = 1;
        chatstore::saveMessage(stored);
    }
    // A message composed on this screen goes out as its row is made.
    if (message.canSend && chatstore::isMyMessage(message)) sendMessageOfCell(cell, true);
    return cell;
}

void ChatTableView::sendMessageOfCell(KQMessageBubbleCell* cell, bool composedHere) {
    QPointer<ChatTableView> self(this);
    QPointer<KQMessageBubbleCell> weakCell(cell);
    const KQMessage local = chat::service::sendComposedMessage(
        cell->kqMessage(), [self, weakCell, composedHere](bool success, std::optional<KQMessage> sent) {
            if (!weakCell) return;
            weakCell->showSendResult(success, sent);
            // A failed send shown here stays failed, to be sent again from its row.
            if (!success) chatstore::saveMessage(weakCell->kqMessage());
            if (!self || !composedHere || !success || !sent) return;
            // showSendResult may have changed the cell's message id, so the entry is looked for
            // under both the cell's id and the server's. Its send time becomes the server's, which
            // the label check below and those of later messages compare against.
            for (KQMessage& m : self->m_messageArray)
                if (m.messageId == weakCell->kqMessage().messageId || m.messageId == sent->messageId) m.sendDate = sent->sendDate;
            weakCell->setShowTimestamp(self->showTimestampForMessage(*sent));
        });
    cell->showSending(local);
}

bool ChatTableView::checkMessageCellListSequence() const {
    for (int i = 1; i < m_cellArray.size(); ++i)
        if (m_cellArray[i]->kqMessage().sendDate < m_cellArray[i - 1]->kqMessage().sendDate) return false;
    return true;
}

// Reloads only when a row is out of order. The sort is stable, so messages of equal time keep
// their relative places.
void ChatTableView::reorderMessageCell() {
    if (checkMessageCellListSequence()) return;
    std::stable_sort(m_cellArray.begin(), m_cellArray.end(), [](KQMessageBubbleCell* a, KQMessageBubbleCell* b) {
        return a->kqMessage().sendDate < b->kqMessage().sendDate;
    });
    m_tableView->reloadData();
}

bool ChatTableView::showTimestampForMessage(const KQMessage& message) const {
    // The earliest of the list shows its time, and so does one sent more than a minute after the
    // message before it in send time (equal times: the one built first counts as earlier).
    qsizetype self = -1;
    // Searches from the end, so the match built last wins. A message without an id is matched by
    // time and text; when nothing matches, self stays -1 and every message of equal time counts as
    // earlier.
    for (qsizetype i = m_messageArray.size() - 1; i >= 0 && self < 0; --i) {
        const KQMessage& m = m_messageArray[i];
        if (message.messageId.isEmpty() ? (m.sendDate == message.sendDate && m.content == message.content)
                                        : m.messageId == message.messageId)
            self = i;
    }
    const KQMessage* previous = nullptr;
    for (qsizetype i = 0; i < m_messageArray.size(); ++i) {
        if (i == self) continue;
        const KQMessage& m = m_messageArray[i];
        const bool before = m.sendDate < message.sendDate || (m.sendDate == message.sendDate && (self < 0 || i < self));
        if (before && (!previous || m.sendDate >= previous->sendDate)) previous = &m;
    }
    if (!previous) return true;
    // In milliseconds: a gap of 60000 shows no label, one of 60001 does.
    return message.sendDate - previous->sendDate >= 60001;
}

void ChatTableView::showTimestampForMessageCellList(const QList<KQMessageBubbleCell*>& cells) {
    for (KQMessageBubbleCell* cell : cells) cell->setShowTimestamp(showTimestampForMessage(cell->kqMessage()));
}

void ChatTableView::selectPhotoWithImageView(platform::ImageView* imageView) {
    QStringList addresses;
    QList<QWidget*> views;
    for (KQMessageBubbleCell* cell : m_imageMessageArray) {
        addresses << cell->kqMessage().content;
        views << (cell->bubbleView() ? static_cast<QWidget*>(cell->bubbleView()->photoImageView()) : nullptr);
    }
    m_lastBrowserAddresses = addresses;
    m_lastBrowserIndex = int(views.indexOf(imageView));
    // The addresses and index above are recorded even when no browser opens. Having no pictures,
    // or a cell without an image view, ends here, because the viewer takes views and addresses as
    // parallel lists.
    if (views.isEmpty() || views.contains(nullptr)) return;
    auto manager = PZPhotoManeger::maneger();
    manager->showNetworkPhotoViewer(views, addresses, imageView);
}

// ---- table ---------------------------------------------------------------------------------

int ChatTableView::numberOfRowsInSection(platform::TableView&, int) { return int(m_cellArray.size()); }

platform::TableViewCell* ChatTableView::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return m_cellArray.value(ip.row);
}

// A row without a cell gets 0; a cell without a stored height falls back to its widget height.
double ChatTableView::heightForRow(platform::TableView&, platform::IndexPath ip) {
    KQMessageBubbleCell* cell = m_cellArray.value(ip.row);
    if (!cell) return 0;
    return m_heights.value(cell, cell->height());
}
