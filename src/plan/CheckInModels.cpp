/*
 * Describes the two check-in records to the model layer and works out what a ladder slot pays. The
 * amounts go through CheckInDetailsModel::slot(), so an index outside the ladder yields zero or an
 * empty text instead of a bad access.
 */
#include "plan/CheckInModels.h"

#include "platform/foundation/CFormat.h"

const model::ModelTable<CurrentMonthSignedDetails>& CurrentMonthSignedDetails::table() {
    using M = CurrentMonthSignedDetails;
    // Built at the first call and shared by later ones; the returned reference stays valid until
    // the program ends.
    static const model::ModelTable<M> t{"CurrentMonthSignedDetailsTable", "", {
        model::field("accumulationDays", &M::accumulationDays),
        model::field("done", &M::done),
        model::field("rewardType", &M::rewardType),
        model::field("ksCoin", &M::ksCoin),
        model::field("ksExp", &M::ksExp),
        model::field("ksCoinRandom", &M::ksCoinRandom),
        model::field("ksExpRandom", &M::ksExpRandom),
    }};
    return t;
}

const model::ModelTable<CheckInDetailsModel>& CheckInDetailsModel::table() {
    using M = CheckInDetailsModel;
    // currentUserId is registered with model::local, unlike the others; the check-in screen fills
    // it in itself before storing the row.
    static const model::ModelTable<M> t{"CheckInDetailsModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("accumulationDays", &M::accumulationDays),
        model::field("done", &M::done),
        model::field("currentMonthSignedDetailsVOs", &M::currentMonthSignedDetailsVOs),
        model::field("nextMysteriousRewardRemainingDays", &M::nextMysteriousRewardRemainingDays),
        model::field("nextMysteriousRewardType", &M::nextMysteriousRewardType),
        model::field("signAccumulationKsCoin", &M::signAccumulationKsCoin),
        model::field("signAccumulationKsExp", &M::signAccumulationKsExp),
    }};
    return t;
}

namespace checkin {

// Kind 1 pays the fixed amount, kinds 2 and 3 add the random part passed in. With ksCoin 5 and
// randomCoin 3, kind 1 gives 5 and kind 2 gives 8. The slot's own ksCoinRandom is not read.
qint64 coinsOfSlot(const CheckInDetailsModel& m, qint64 index, qint64 randomCoin) {
    const CurrentMonthSignedDetails* s = m.slot(index);
    if (!s) return 0;
    if (s->rewardType == 1) return s->ksCoin;
    if (s->rewardType == 2 || s->rewardType == 3) return s->ksCoin + randomCoin;
    return 0;
}

qint64 expOfSlot(const CheckInDetailsModel& m, qint64 index, qint64 randomExp) {
    const CurrentMonthSignedDetails* s = m.slot(index);
    if (!s) return 0;
    if (s->rewardType == 1) return s->ksExp;
    if (s->rewardType == 2 || s->rewardType == 3) return s->ksExp + randomExp;
    return 0;
}

QString rewardText(const CheckInDetailsModel& m, qint64 index, qint64 todayIndex, qint64 randomCoin, qint64 randomExp) {
    const CurrentMonthSignedDetails* s = m.slot(index);
    if (!s) return {};
    const char* format = nullptr;
    switch (s->rewardType) {
    case 1: format = "获得%ld金币和%ld经验值"; break;
    case 2: format = "随机获得%ld金币和%ld经验值"; break;
    case 3: format = "恭喜获得%ld金币和%ld经验值"; break;
    // Leaves before the formatting, which would otherwise get a null format.
    default: return {};
    }
    return platform::cformat(format, coinsOfSlot(m, todayIndex, randomCoin), expOfSlot(m, todayIndex, randomExp));
}

} // namespace checkin
