#pragma once
// The fixture of the inquiry screen tests: the sandbox session with the demo user signed in, a
// clean interface before and after each test, and the progress messages shown.
#include "support/ScreenFixture.h"

class InquiryScreenTest : public ScreenTest {};
