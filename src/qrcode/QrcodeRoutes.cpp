/*
 * Makes CodeScannerRoute open a new scanner screen; the route carries nothing it reads.
 */
#include "core/route/QrcodeRoutes.h"
#include "qrcode/QrcodeFeature.h"

#include "qrcode/TwoDimensionCodeViewController.h"

void registerQrcodeRoutes() {
    route::add<CodeScannerRoute>([](const CodeScannerRoute&) { return new TwoDimensionCodeViewController; });
}
