#pragma once
#include "ui/lists/DayHistoryViewController.h"

// The screen over the days of one record kind: `Day` reads itself from a reply's day (fromJson)
// and holds the day's records.
template <class Day>
class DayHistoryScreen : public DayHistoryViewController {
public:
    using History = DayHistoryPages<Day>;
    struct Records {
        typename History::Source source;                             // the reply's key, the query, the store
        std::function<QList<Day>(const QString& userId)> stored;     // the user's stored first page
        std::function<QString()> today;                              // the day a fresh screen shows
    };
    const QList<Day>& days() const { return m_days; }

protected:
    DayHistoryScreen(Look look, Records records, QObject* parent)
        : DayHistoryViewController(std::move(look), parent), m_records(std::move(records)) {}

    int dayCount() const override { return int(m_days.size()); }
    void clearDays() override { m_days.clear(); }
    void startPages() override {
        m_history.start(&m_chrome, m_records.source, [this] { return m_selectedDate; });
    }
    void loadPages(bool reload) override { m_history.load(reload); }
    bool refreshing() const override { return m_history.isRefreshing(); }
    bool restoreStored() override {
        const QList<Day> cached = m_records.stored(KQUtils::currentUserId());
        if (cached.isEmpty()) return false;
        m_days = cached;
        return true;
    }
    QString today() const override { return m_records.today(); }
    bool hasDay(int section) const { return section >= 0 && section < m_days.size(); }

    Records m_records;
    History m_history;
    QList<Day>& m_days = m_history.days();   // the days shown
};
