#pragma once
// The message centre "消息中心": the user's conversations, newest first within their sort group,
// each with its tag, state sentence, time and unread badge; a tap opens the conversation's screen,
// a finished one can be swiped away. Its class methods are the one way to open a conversation.
#include "core/model/KQEventModel.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"

#include <QList>
#include <QPointer>
#include <optional>

namespace platform {
class ImageView;
class Label;
class NavigationController;
}

class DoctorBacklogCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // What a row shows for a conversation. Sentences marked "kept" are written into the
    // conversation's eventContent (in memory), so a screen opened from the row shows them too.
    struct RowState {
        QString tag;
        bool tagHidden = false;
        QString title;
        QString content;
        bool finished = false;
    };
    static RowState rowState(KQEventModel& event);
    static double cellHeight() { return 69; }

    // The assistant row's line: the preview of the last message of the assistant's conversation,
    // none without one (the row then shows its own content).
    static std::optional<QString> assistantLine();

    explicit DoctorBacklogCell(QWidget* parent = nullptr);
    // The row of a conversation; the assistant's row reads its line from the store.
    void setEventModel(const KQEventModel& event);
    // The same with the assistant's line as the list read it.
    void setEventModel(const KQEventModel& event, const std::optional<QString>& assistantLine);
    const KQEventModel& eventModel() const { return m_event; }
    void markFinished(bool finished);
    void refreshBadgeView();
    void receiveNewMessage(const QString& eventId);
    // The badge shown: -1 none, 0 a dot, above 0 a number.
    int badgeValue() const { return m_badge; }

    platform::Label* titleLabel() const { return m_title; }
    platform::Label* contentLabel() const { return m_content; }
    platform::Label* eventTypeLabel() const { return m_tag; }
    platform::Label* dateLabel() const { return m_date; }

protected:
    void layoutSubviews() override;

private:
    void showBadge(int value);
    void placeBadge();
    KQEventModel m_event;
    bool m_hasEvent = false;
    int m_look = -1;   // the look applied: -1 none yet, 0 open, 1 finished
    int m_badge = -1;
    quint64 m_badgeGeneration = 0;
    platform::ImageView* m_avatar = nullptr;
    platform::Label* m_tag = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_content = nullptr;
    platform::Label* m_date = nullptr;
};

namespace platform {
class LongPressGesture;
}

class NoticeCenterViewController : public CommonTableViewController, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    NoticeCenterViewController();
    ~NoticeCenterViewController() override;

    static void navigationWithEventId(const QString& eventId, platform::NavigationController* nav);
    static void navigationWithEventModel(const KQEventModel& event, platform::NavigationController* nav);
    // The configured screen of a conversation, or nullptr (types 11, 14, 16 also store their tip).
    static platform::ViewController* viewControllerForEventModel(const KQEventModel& event);

    void refreshHeader() override;
    void refreshTableData();
    void setNeedRefreshEventList();
    // The conversations loaded so far: the list is read a page at a time, the next page as the
    // user scrolls towards the end of the rows loaded.
    const QList<KQEventModel>& eventList() const { return m_eventList; }
    bool hasMoreEvents() const { return m_hasMore; }
    void loadNextPage();
    static constexpr int kPageSize = 20;
    bool needsReload() const { return m_receiveEventOrMessage; }
    // No force touch here: a long press on a row shows that conversation's screen as a preview,
    // from the top-most screen, without clearing its unread count. It is switched off once used
    // and on again each time the screen appears.
    void check3DTouch();
    void showPeek(const QPointF& pointInTable);
    platform::LongPressGesture* longPress() const { return m_longPress; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_eventList.size()); }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return DoctorBacklogCell::cellHeight(); }
    bool canEditRow(platform::TableView&, platform::IndexPath ip) override;
    void commitEditing(platform::TableView&, platform::TableViewCellEditingStyle style, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

public slots:
    void loginSuccess() override;
    void logoutSuccess() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void emptyList();
    // The row's event with its state worked out (the kept sentences written into it).
    const KQEventModel& statedEvent(int row);
    // The assistant row's line, read once and again only after a message was stored.
    const std::optional<QString>& assistantLine();
    std::optional<QString> m_assistantLine;
    quint64 m_assistantLineRead = 0;   // the message store's change count it was read at, 0 unread
    QList<KQEventModel> m_eventList;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    bool m_receiveEventOrMessage = false;
    quint64 m_loadGeneration = 0;
    platform::LongPressGesture* m_longPress = nullptr;
};
