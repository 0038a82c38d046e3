#include "shell/KQShellServices.h"

KQShellServices& KQShellServices::shared() {
    static KQShellServices services;
    return services;
}
