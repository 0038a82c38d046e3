/*
 * Keeps the process's one table of entry points, built on first use.
 */
#include "ui/app/KQShellServices.h"

KQShellServices& KQShellServices::shared() {
    static KQShellServices services;
    return services;
}
