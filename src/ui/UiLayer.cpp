#include "ui/UiLayer.h"

void registerUiLayer() {
    // The shared layer registers no screen of its own: the screens that links and dispatch
    // descriptions name come from the one table of external names (ui/route/ExternalScreens.cpp).
}
