#pragma once
// The platform's web pages beside its operations: the share pages ("/page/share/..."), the doctor and
// team share pages and the fixed introduction ("/nimb/..."), and the user agreement
// ("/m-protocol.html"). Files come from the seed's pages folder; the doctor and team pages are made
// from the seeded doctors and teams (an unknown one is a 404).
#include "sandbox/Sandbox.h"

#include <optional>

namespace sandbox::webpages {

// The answer to a GET of such a page; nothing for other paths.
std::optional<Reply> answer(const Request& r, Db& db, const QString& seedDir);

} // namespace sandbox::webpages
