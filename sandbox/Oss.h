#pragma once
// Object storage of uploads ("/oss/<bucket>/<key...>") and the read-only demo pages.
#include "sandbox/Sandbox.h"

namespace sandbox::oss {

// True when bucket and key name a file inside the storage root: no empty, "." or ".." segment,
// no backslash or NUL, no absolute key.
bool isSafeKey(const QString& bucket, const QString& key);
// Splits "/oss/<bucket>/<key...>"; false when the path has no key.
bool splitPath(const QString& path, QString* bucket, QString* key);
QString objectFile(const QString& dataDir, const QString& bucket, const QString& key);

Reply put(const QString& dataDir, const Request& request);
Reply get(const QString& dataDir, const Request& request);   // "<key>@<style>" falls back to "<key>"
Reply page(const QString& seedDir, const QString& name);

} // namespace sandbox::oss
