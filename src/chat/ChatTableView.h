#pragma once
// The scrolling list of one chat session's messages: stored messages ten at a time, newest page
// first and older pages when scrolled to the top, messages sent or received while it is open, in
// ascending send-time order with time labels; one voice plays at a time; pictures open in the
// photo browser. Cells are built once per message and held for the list's life.
#include "core/model/KQMessage.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class KQMessageBubbleCell;
namespace platform {
class ActivityIndicator;
class ImageView;
}

class ChatTableView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit ChatTableView(QWidget* parent = nullptr);
    ~ChatTableView() override;

    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id) { m_recordId = id; }
    qint64 recordType() const { return m_recordType; }
    void setRecordType(qint64 type) { m_recordType = type; }
    platform::TableView* tableView() const { return m_tableView; }

    std::function<void()> dragBlock;
    std::function<void(KQMessageBubbleCell*)> cellSelectBlock;

    bool hasMoreData() const { return m_hasMoreData; }
    bool shouldLoadMoreData() const { return m_shouldLoadMoreData; }
    bool isLoadingOlderPage() const { return m_loading; }
    int pageNo() const { return m_pageNo; }
    const QList<KQMessage>& messageArray() const { return m_messageArray; }
    const QList<KQMessageBubbleCell*>& cellArray() const { return m_cellArray; }
    const QList<KQMessageBubbleCell*>& voiceMessageArray() const { return m_voiceMessageArray; }
    const QList<KQMessageBubbleCell*>& imageMessageArray() const { return m_imageMessageArray; }
    platform::ActivityIndicator* loadMoreIndicatorView() const { return m_loadMoreIndicatorView; }

    void firstFetchMessageFromDataBase();
    void loadMoreMessages();
    void addNewMessage(const std::optional<KQMessage>& message);
    void insertNewMessageList(const QList<KQMessage>& messages);
    void insertOldMessageList(const QList<KQMessage>& messages, bool more);
    void scrollToBottomWithAnimation(bool animated);
    void viewWillVanish();

    KQMessageBubbleCell* createBubbleCell(KQMessage message);
    // Sends (or sends again) the own message of a cell through the chat service; the cell shows how
    // it goes. The list's times follow the server's for a message composed on this screen.
    void sendMessageOfCell(KQMessageBubbleCell* cell, bool composedHere);
    void reorderMessageCell();
    bool checkMessageCellListSequence() const;
    void showTimestampForMessageCellList(const QList<KQMessageBubbleCell*>& cells);
    bool showTimestampForMessage(const KQMessage& message) const;
    // The addresses and views the photo browser opens over (what a tap on a picture shows).
    void selectPhotoWithImageView(platform::ImageView* imageView);
    // Set by the photo browser wiring of the last tap (tests read it).
    QStringList lastBrowserAddresses() const { return m_lastBrowserAddresses; }
    int lastBrowserIndex() const { return m_lastBrowserIndex; }

    // The session's condition over the message table, with its bound values.
    qint64 sessionRowCount() const;

    // Table.
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void scrollToBottomNow(bool animated);

    QString m_recordId;
    qint64 m_recordType = 0;
    platform::TableView* m_tableView = nullptr;
    platform::ActivityIndicator* m_loadMoreIndicatorView = nullptr;
    bool m_hasMoreData = false;
    bool m_shouldLoadMoreData = true;
    bool m_loading = false;
    // From the first page until the user drags or an older page comes in, the list stays at its
    // last message whenever its height changes: it is usually read before the list has a height.
    bool m_keepAtBottom = false;
    int m_pageNo = 1;
    QList<KQMessage> m_messageArray;
    QList<KQMessageBubbleCell*> m_cellArray;
    QList<KQMessageBubbleCell*> m_imageMessageArray;
    QList<KQMessageBubbleCell*> m_voiceMessageArray;
    QHash<const KQMessageBubbleCell*, double> m_heights;
    QStringList m_lastBrowserAddresses;
    int m_lastBrowserIndex = -1;
};
