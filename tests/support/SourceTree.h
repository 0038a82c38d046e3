#pragma once
// The project's own source tree, for the tests that read it (ctest sets KESTOVA_SOURCE_DIR; a test
// program run by hand finds the tree beside its resources).
#include <QString>

namespace testsupport {

QString sourceDir();
// The text without its comments; string, character and raw string literals are kept whole, so
// that "//" inside an address starts no comment.
QString withoutComments(const QString& s);

} // namespace testsupport
