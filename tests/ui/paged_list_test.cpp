// The paged-list model the list screens share: which page each request asks for, how a reply
// changes the rows, the page number and the end mark, and which replies are dropped.
#include <gtest/gtest.h>

#include "ui/lists/PagedList.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using List = PagedList<int>;

// Drives a list through a script of steps: "R" refresh, "M" load more, "X" reset, "aN" answers the
// oldest outstanding request with N rows, "hN" the same with the reply's own "no more pages",
// "f" fails the oldest outstanding request.
struct Driver {
    List list;
    std::deque<List::Reply> pending;
    std::vector<int> asked;
    std::vector<List::Outcome> outcomes;
    int next = 0;   // the value of the next row handed out

    Driver() {
        list.setFetch([this](int page, List::Reply reply) {
            asked.push_back(page);
            pending.push_back(reply);
        });
        list.setApplied([this](List::Outcome o, int, int) { outcomes.push_back(o); });
    }
    ListPage<int> page(int n, std::optional<bool> more = std::nullopt) {
        ListPage<int> p;
        for (int i = 0; i < n; ++i) p.rows.append(next++);
        p.hasMore = more;
        return p;
    }
    void run(const std::vector<std::string>& steps) {
        for (const std::string& s : steps) {
            if (s == "R") list.refresh();
            else if (s == "M") list.loadMore();
            else if (s == "X") list.reset();
            else {
                ASSERT_FALSE(pending.empty()) << s;
                List::Reply r = pending.front();
                pending.pop_front();
                if (s == "f") r(std::nullopt);
                else r(page(std::stoi(s.substr(1)), s[0] == 'h' ? std::optional<bool>(false) : std::nullopt));
            }
        }
    }
};

struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<int> asked;   // the pages asked for, in order
    int rows;
    int pageNo;
    bool hasMore;
    int firstRow;   // the value of row 0 (-1: no rows)
};

TEST(PagedListTest, PagesAndReplies) {
    const std::vector<Case> cases = {
        {"nothing yet", {}, {}, 0, 0, true, -1},
        {"first page replaces", {"R", "a20"}, {1}, 20, 1, true, 0},
        {"later page appends", {"R", "a20", "M", "a20"}, {1, 2}, 40, 2, true, 0},
        {"short page ends", {"R", "a20", "M", "a5"}, {1, 2}, 25, 2, false, 0},
        {"short first page ends", {"R", "a3"}, {1}, 3, 1, false, 0},
        {"reply says no more", {"R", "h20"}, {1}, 20, 1, false, 0},
        {"failed load more keeps rows and page, asks it again",
         {"R", "a20", "M", "f", "M", "a20"}, {1, 2, 2}, 40, 2, true, 0},
        {"failed refresh keeps rows, page and end", {"R", "a20", "M", "a5", "R", "f"}, {1, 2, 1}, 25, 2, false, 0},
        {"load more while page 1 loads asks nothing", {"R", "M", "a20"}, {1}, 20, 1, true, 0},
        {"load more again asks the same page, the first reply is dropped",
         {"R", "a20", "M", "M", "a5", "a20"}, {1, 2, 2}, 40, 2, true, 0},
        {"refresh drops the load more in flight", {"R", "a20", "M", "R", "a20", "a20"}, {1, 2, 1}, 20, 1, true, 40},
        {"refresh drops the refresh in flight", {"R", "R", "a20", "a4"}, {1, 1}, 4, 1, false, 20},
        {"refresh after the end starts again", {"R", "a20", "M", "a5", "R", "a20"}, {1, 2, 1}, 20, 1, true, 25},
        {"load more after the end asks the next page", {"R", "a5", "M", "a20"}, {1, 2}, 25, 2, true, 0},
        {"reset forgets and drops", {"R", "a20", "M", "X", "a20"}, {1, 2}, 0, 0, true, -1},
        {"load more on an empty list asks page 1", {"M", "a20"}, {1}, 20, 1, true, 0},
    };
    for (const Case& c : cases) {
        Driver d;
        d.run(c.steps);
        EXPECT_EQ(d.asked, c.asked) << c.name;
        EXPECT_EQ(d.list.rows().size(), c.rows) << c.name;
        EXPECT_EQ(d.list.pageNo(), c.pageNo) << c.name;
        EXPECT_EQ(d.list.hasMore(), c.hasMore) << c.name;
        EXPECT_EQ(d.list.rows().isEmpty() ? -1 : d.list.rows().first(), c.firstRow) << c.name;
    }
}

TEST(PagedListTest, TellsWhatEachReplyDidAndOnlyOnce) {
    Driver d;
    d.run({"R", "a20", "M", "f", "M", "a3"});
    EXPECT_EQ(d.outcomes, (std::vector<List::Outcome>{List::Outcome::Replaced, List::Outcome::Failed,
                                                        List::Outcome::Appended}));
    EXPECT_FALSE(d.list.isLoading());

    // A reply answered twice is applied once; a dropped one tells nothing.
    d.list.refresh();
    List::Reply r = d.pending.back();
    EXPECT_TRUE(r.isCurrent());
    EXPECT_TRUE(d.list.isRefreshing());
    r(d.page(20));
    EXPECT_FALSE(r.isCurrent());
    r(d.page(2));
    EXPECT_EQ(d.list.rows().size(), 20);
    EXPECT_EQ(d.outcomes.size(), 4u);
}

TEST(PagedListTest, AnswerGivenAtOnceAndAReplyAfterTheListIsGone) {
    // A request function that answers before it returns.
    List now;
    now.setFetch([](int page, List::Reply reply) { reply(ListPage<int>{QList<int>(page == 1 ? 20 : 7, page), {}}); });
    now.refresh();
    EXPECT_TRUE(now.loadMore());
    EXPECT_EQ(now.rows().size(), 27);
    EXPECT_FALSE(now.hasMore());
    EXPECT_FALSE(now.isLoading());

    // The screen went away before the server answered: the reply does nothing.
    std::optional<List::Reply> late;
    {
        List gone;
        gone.setFetch([&late](int, List::Reply reply) { late = reply; });
        gone.refresh();
    }
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->isCurrent());
    (*late)(ListPage<int>{{1, 2, 3}, {}});
}

} // namespace
