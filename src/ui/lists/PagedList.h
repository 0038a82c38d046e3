#pragma once
// One paged server list as the list screens keep it: the rows shown, the last page that arrived,
// the request in flight and whether the list has come to its end.
//
// refresh() asks for page 1 and drops whatever was still loading; loadMore() asks for the page
// after the last one that arrived (again, dropping the earlier reply, when that page is already
// being asked for), unless page 1 is loading. A reply is applied when it
// comes: the first page replaces the rows, a later page is appended, and a page shorter than the
// page size (or one whose reply says so) ends the list. A failed request keeps the rows, the page
// number and the end mark as they were, so the next "load more" asks for the same page again. A
// reply nobody waits for any more (a refresh or reset came after its request, or the list is
// gone) is dropped. Views, footers and caches are the screen's: it is told after each reply.
// Whether "load more" is offered at the end is the footer's to decide, not the list's.
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

template <class T>
struct ListPage {
    QList<T> rows;
    // Whether more pages follow, where the reply says so; without it a short page ends the list.
    std::optional<bool> hasMore;
};

template <class T>
class PagedList {
    struct Token {
        quint64 generation = 0;
    };

public:
    static constexpr int kPageSize = 20;
    using Page = ListPage<T>;
    enum class Outcome { Replaced, Appended, Failed };

    // The answer to one request: call it once with the page, or with std::nullopt when the
    // request failed or its reply could not be read.
    class Reply {
    public:
        void operator()(Page page) const {
            if (isCurrent()) m_list->apply(m_page, &page);
        }
        void operator()(std::nullopt_t) const {
            if (isCurrent()) m_list->apply(m_page, nullptr);
        }
        // Whether the list still waits for this reply (work that only a current reply may do,
        // such as replacing a stored copy, checks it first).
        bool isCurrent() const {
            const auto token = m_token.lock();
            return token && token->generation == m_generation;
        }
        int page() const { return m_page; }

    private:
        friend class PagedList;
        Reply(PagedList* list, int page)
            : m_list(list), m_token(list->m_token), m_generation(list->m_token->generation), m_page(page) {}
        PagedList* m_list;
        std::weak_ptr<Token> m_token;
        quint64 m_generation;
        int m_page;
    };
    // Asks the server for `page` (1 is the first) and calls `reply` once, now or later.
    using Fetch = std::function<void(int page, Reply reply)>;
    // Called after a reply was applied (or failed) with what it did, the page it was for and the
    // number of rows that page brought (0 for a failure).
    using Applied = std::function<void(Outcome outcome, int page, int pageRows)>;

    explicit PagedList(int pageSize = kPageSize) : m_pageSize(pageSize) {}
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    void setApplied(Applied applied) { m_applied = std::move(applied); }

    // Asks for page 1; a reply still due for an earlier request is dropped.
    void refresh() { request(1); }
    // Asks for the page after the last one that arrived; false (nothing asked) while page 1 is
    // loading.
    bool loadMore() {
        if (isRefreshing()) return false;
        request(m_pageNo + 1);
        return true;
    }
    // Forgets the rows and pages and drops any reply still due (nobody signed in, say).
    void reset() {
        ++m_token->generation;
        m_requested = 0;
        m_pageNo = 0;
        m_atEnd = false;
        m_rows.clear();
    }
    // Rows shown before a page arrives (a stored copy) or without any request.
    void setRows(const QList<T>& rows) { m_rows = rows; }

    const QList<T>& rows() const { return m_rows; }
    QList<T>& rows() { return m_rows; }
    int pageSize() const { return m_pageSize; }
    // The last page that arrived (0 before any).
    int pageNo() const { return m_pageNo; }
    // The page of the request in flight (0: none).
    int requestedPage() const { return m_requested; }
    bool isLoading() const { return m_requested != 0; }
    bool isRefreshing() const { return m_requested == 1; }
    // False once a page ended the list, until the next refresh brings a full one.
    bool hasMore() const { return !m_atEnd; }

private:
    void request(int page) {
        ++m_token->generation;   // only the latest request's reply counts
        m_requested = page;
        if (m_fetch) m_fetch(page, Reply(this, page));
    }
    void apply(int page, Page* reply) {
        m_requested = 0;
        ++m_token->generation;   // a reply is applied once
        Outcome outcome = Outcome::Failed;
        const int pageRows = reply ? int(reply->rows.size()) : 0;
        if (reply) {
            const bool full = pageRows >= m_pageSize;
            m_atEnd = !reply->hasMore.value_or(full);
            if (page <= 1) m_rows = std::move(reply->rows);
            else m_rows += reply->rows;
            outcome = page <= 1 ? Outcome::Replaced : Outcome::Appended;
            m_pageNo = page;
        }
        if (m_applied) m_applied(outcome, page, pageRows);
    }

    Fetch m_fetch;
    Applied m_applied;
    std::shared_ptr<Token> m_token = std::make_shared<Token>();
    QList<T> m_rows;
    int m_pageSize;
    int m_pageNo = 0;
    int m_requested = 0;
    bool m_atEnd = false;
};
