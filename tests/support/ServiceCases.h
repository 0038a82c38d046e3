#pragma once
// Table cases of a feature's service operations: each case starts an operation with a block that
// reports what it handed back as one line of text ("refused" or "unreadable" on its failure path),
// and the case's outcome is that line once the sandbox has answered.
#include "support/AppFixture.h"

#include <QString>
#include <functional>
#include <optional>

namespace testsupport {

using ServiceReport = std::function<void(const QString&)>;

struct ServiceCase {
    const char* name;
    std::function<void(ServiceReport)> run;
    QString expected;
};

// A service's failure block that reports which failure it was.
inline std::function<void(bool unreadable)> reportFailure(ServiceReport r) {
    return [r](bool unreadable) { r(unreadable ? QStringLiteral("unreadable") : QStringLiteral("refused")); };
}

// What the case's operation reported, or "no answer" when nothing came in time.
inline QString outcomeOf(const ServiceCase& c) {
    std::optional<QString> got;
    c.run([&got](const QString& s) { got = s; });
    if (!waitUntil([&] { return got.has_value(); })) return QStringLiteral("no answer");
    return *got;
}

} // namespace testsupport
