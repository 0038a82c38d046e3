#pragma once
// What the inquiry feature installs in the hook interfaces of the layers and features below it.
void installInquiryHooks();
