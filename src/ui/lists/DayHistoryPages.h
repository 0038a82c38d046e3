#pragma once
// The days of a day-paged history (PEF, symptoms, medication) in a paged list. Page 1 asks for the
// chosen day, a later page for the day before the oldest day shown (the chosen day again when there
// is none or it is malformed). A reply holds its days under one key and says whether older days
// remain (the service reads it into a DayHistoryPage); only a first page that holds a list of days
// replaces the user's stored copy. The frame's
// footer shows while older days remain, and its header and footer stop with each reply.
#include "core/model/DayHistoryPage.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/TableView.h"
#include "ui/lists/DayHistoryChrome.h"
#include "ui/lists/PagedList.h"

#include <QJsonValue>

#include <functional>
#include <utility>

template <class Day>
class DayHistoryPages {
public:
    using Pages = PagedList<Day>;
    using Ok = std::function<void(const DayHistoryPage<Day>&)>;
    using Done = std::function<void(const QJsonValue&)>;
    struct Source {
        QString failText;                                            // shown when a page fails
        std::function<QString(const Day&)> dayBefore;                // empty when the row's day is malformed
        std::function<void(const QString& day, Ok ok, Done fail)>    query;
        std::function<void(const QString& userId, const QList<Day>& days)> replaceStored;
    };

    // Ties the list to the frame's table, header and footer; `chosenDay` is where page 1 starts.
    void start(DayHistoryChrome* chrome, Source source, std::function<QString()> chosenDay) {
        m_chrome = chrome;
        m_source = std::move(source);
        m_chosenDay = std::move(chosenDay);
        m_pages.setFetch([this](int page, typename Pages::Reply reply) { fetch(page, std::move(reply)); });
        m_pages.setApplied([this](typename Pages::Outcome outcome, int, int pageDays) {
            m_chrome->pageApplied(outcome == Pages::Outcome::Failed, m_pages.hasMore(), pageDays);
        });
    }
    // A reload replaces the days (whatever still loads for the old list is dropped); else the next
    // page. With nobody signed in the list empties and asks nothing.
    void load(bool reload) {
        if (KQUtils::currentUserId().isEmpty()) {
            m_pages.reset();
            m_chrome->endRefreshing();
            m_chrome->table->reloadData();
            return;
        }
        if (reload) {
            m_chrome->footer->endRefreshing();
            m_pages.refresh();
        } else if (!m_pages.isLoading()) {
            m_pages.loadMore();
        }
    }
    QList<Day>& days() { return m_pages.rows(); }
    bool isRefreshing() const { return m_pages.isRefreshing(); }

private:
    void fetch(int page, typename Pages::Reply reply) {
        const QString userId = KQUtils::currentUserId();
        QString day = m_chosenDay();
        if (page > 1 && !m_pages.rows().isEmpty()) {
            const QString before = m_source.dayBefore(m_pages.rows().last());
            if (!before.isEmpty()) day = before;
        }
        m_source.query(day,
            [reply, userId, store = m_source.replaceStored](const DayHistoryPage<Day>& page) {
                typename Pages::Page days{page.days, page.hasMore};
                for (auto& x : days.rows) x.currentUserId = userId;
                if (reply.page() == 1 && reply.isCurrent() && page.listed) store(userId, days.rows);
                reply(std::move(days));
            },
            [reply, text = m_source.failText](const QJsonValue&) {
                KQUtils::showHudError(text);
                reply(std::nullopt);
            });
    }

    Pages m_pages;
    DayHistoryChrome* m_chrome = nullptr;
    Source m_source;
    std::function<QString()> m_chosenDay;
};
