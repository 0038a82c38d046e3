#pragma once
// The code scanner, which other features open.
#include "core/route/Routes.h"

// The scanner of doctor, prepaid card and page codes.
struct CodeScannerRoute {};
