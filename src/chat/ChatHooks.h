#pragma once
// What the chat feature installs in the hook interfaces of the layers and features below it.
void installChatHooks();
