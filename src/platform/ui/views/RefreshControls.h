#pragma once
// Pull-to-refresh and load-more controls for a scroll view (and so for a table view), as the
// phone's list libraries offered them:
//
//   - RefreshHeader sits above the content. Pulling the list down past the header's height and
//     letting go starts refreshing: the header stays in view (the top inset grows by its height)
//     and calls its block. endRefreshing() slides it away again.
//   - RefreshFooter sits after the content and starts by itself ("automatic"): when the user
//     scrolls the end of the list into view, taps the footer, or keeps scrolling down at the end,
//     it calls its block. endRefreshing() makes it idle again, endRefreshingWithNoMoreData()
//     shows that everything has been loaded. A hidden footer takes no room and never starts.
//
// Both are children of the scroll view (not of its content), placed by the scroll view's offset
// and content size; the scroll view owns them. Install them with the constructors below.
#include "platform/ui/views/ScrollView.h"
#include <QLabel>
#include <QPointer>
#include <functional>

namespace platform {

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

class RefreshHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 54;
    // The texts of the states.
    static QString idleText() { return QStringLiteral("下拉可以刷新"); }
    static QString pullingText() { return QStringLiteral("松开立即刷新"); }
    static QString refreshingText() { return QStringLiteral("正在刷新数据中..."); }

    RefreshHeader(ScrollView* scrollView, std::function<void()> refreshingBlock);
    ~RefreshHeader() override;

    void setRefreshingBlock(std::function<void()> block) { m_block = std::move(block); }
    // Shows the header and calls the block (nothing when already refreshing).
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    RefreshState state() const { return m_state; }
    QString stateText() const;
    ScrollView* scrollView() const { return m_scrollView; }
    // Stops watching the scroll view (it is being destroyed): nothing calls into it afterwards.
    void detachFromScrollView();
    // How far the content is pulled down at the moment (points).
    double pullDistance() const { return m_pull; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void setState(RefreshState s);
    void setPull(double pull);
    void place();
    // Scrolls back to the resting offset when the list is, or is on its way to, above it.
    void settle();
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_block;
    RefreshState m_state = RefreshState::Idle;
    QLabel* m_label = nullptr;
    bool m_tracking = false;
    double m_pressY = 0, m_pressOffsetY = 0;
    double m_pull = 0;             // extra top inset while pulling or refreshing
    double m_baseInsetTop = 0;     // the top inset the owner set
    double m_appliedInsetTop = 0;  // the top inset the header set last
    double m_wheelPull = 0;
};

class RefreshFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static QString idleText() { return QStringLiteral("点击或上拉加载更多"); }
    static QString refreshingText() { return QStringLiteral("正在加载更多的数据..."); }
    static QString noMoreDataText() { return QStringLiteral("已经全部加载完毕"); }

    RefreshFooter(ScrollView* scrollView, std::function<void()> refreshingBlock);
    ~RefreshFooter() override;

    void setRefreshingBlock(std::function<void()> block) { m_block = std::move(block); }
    // Calls the block unless the footer is hidden, already refreshing or out of data.
    void beginRefreshing();
    void endRefreshing();                 // back to idle (unless out of data)
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();               // back to idle
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    RefreshState state() const { return m_state; }
    QString stateText() const;
    // A hidden footer takes no room below the content and does not start.
    void setFooterHidden(bool hidden);
    bool isFooterHidden() const { return m_hidden; }
    ScrollView* scrollView() const { return m_scrollView; }
    // Stops watching the scroll view (it is being destroyed): nothing calls into it afterwards.
    void detachFromScrollView();
    // Places the footer after the content again (done on every scroll and table reload).
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void setState(RefreshState s);
    void maybeStart(double previousOffsetY);
    bool endIsVisible() const;
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_block;
    RefreshState m_state = RefreshState::Idle;
    QLabel* m_label = nullptr;
    bool m_hidden = false;
    double m_lastOffsetY = 0;
};

} // namespace platform
