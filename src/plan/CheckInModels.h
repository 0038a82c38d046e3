#pragma once
// The month's check-in record of one user: its ladder of reward slots and the month's totals.
#include "core/model/Model.h"

#include <QList>
#include <QString>

struct CurrentMonthSignedDetails {
    qint64 accumulationDays = 0;
    bool done = false;
    qint64 rewardType = 0;   // 1 diamond, 2 present, 3 mystery prize
    qint64 ksCoin = 0;
    qint64 ksExp = 0;
    qint64 ksCoinRandom = 0;
    qint64 ksExpRandom = 0;
    static const model::ModelTable<CurrentMonthSignedDetails>& table();
};

struct CheckInDetailsModel {
    QString currentUserId;
    qint64 accumulationDays = 0;
    bool done = false;
    QList<CurrentMonthSignedDetails> currentMonthSignedDetailsVOs;
    qint64 nextMysteriousRewardRemainingDays = 0;
    qint64 nextMysteriousRewardType = 0;
    qint64 signAccumulationKsCoin = 0;
    qint64 signAccumulationKsExp = 0;
    static const model::ModelTable<CheckInDetailsModel>& table();

    static constexpr int kMaxSlots = 31;
    // The slots drawn (at most 31).
    int slotCount() const { return int(std::min<qsizetype>(currentMonthSignedDetailsVOs.size(), kMaxSlots)); }
    // The slot claimed today, or to be claimed by today's check-in.
    qint64 todayIndex() const { return done ? accumulationDays - 1 : accumulationDays; }
    // The slot, or null outside the ladder.
    const CurrentMonthSignedDetails* slot(qint64 index) const {
        return index >= 0 && index < slotCount() ? &currentMonthSignedDetailsVOs[int(index)] : nullptr;
    }
};

// The reward rules of the ladder, with the random parts of the last check-in reply.
namespace checkin {
qint64 coinsOfSlot(const CheckInDetailsModel& m, qint64 index, qint64 randomCoin);
qint64 expOfSlot(const CheckInDetailsModel& m, qint64 index, qint64 randomExp);
// The card text of slot `index`, filled with the amounts of slot `todayIndex`; empty for a slot
// without a kind or outside the ladder.
QString rewardText(const CheckInDetailsModel& m, qint64 index, qint64 todayIndex, qint64 randomCoin, qint64 randomExp);
} // namespace checkin
