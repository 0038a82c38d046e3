#pragma once
#include "core/model/ProfileModels.h"
#include "core/request/KQEntry.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// What the shared screens and helpers of this layer ask of the features above it: the report of a
// share (KQShareModel) and the self-tests of the web page screen's bridge (CommonWebViewController).
// The layer does not know those features: each installs its entries from its entry point. An entry
// that nobody installed does nothing (unsetEntries() names them).
struct KQUiHooks {
    // Hands back the reward (coins, experience) a share earned.
    using ShareRewarded = std::function<void(qint64 coin, qint64 exp)>;
    // The outcome of a self-test result once it is known: stored or not.
    using SelfTestStored = std::function<void(bool stored)>;
    // The self-test list as the server answered it (nullopt: the reply carried none), or the refusal.
    using SelfTestList = std::function<void(const std::optional<QList<DiseaseSelfTestModel>>& list)>;
    using SelfTestListRefused = std::function<void(const QJsonValue& reply)>;

    // Reports a share of a link to a channel to the server (discover).
    std::function<void(const QString& channel, const QString& link, ShareRewarded rewarded)> reportShare;
    // Posts a finished self-test's result, telling the user the outcome as the self-test list
    // does, once for its entry (profile).
    std::function<void(const DiseaseTestResultModel& result, const kqrequest::Entry& entry, SelfTestStored done)>
        submitSelfTestResult;
    // Asks the server for the self-test list (profile).
    std::function<void(SelfTestList success, SelfTestListRefused failure)> querySelfTests;

    static constexpr std::array kEntryNames{"reportShare", "submitSelfTestResult", "querySelfTests"};
    QStringList unsetEntries() const;

    static KQUiHooks& shared();
};
