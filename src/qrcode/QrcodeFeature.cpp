/*
 * Makes the scanner available to the rest of the app: registers its screen, lends its static
 * image-reading functions to the photo browser and adds its route.
 */
#include "qrcode/QrcodeFeature.h"

#include "platform/foundation/ScreenRegistry.h"
#include "core/route/QrcodeRoutes.h"
#include "qrcode/TwoDimensionCodeViewController.h"
#include "ui/photo/KQPhotoQRReading.h"

void registerQrcodeFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<TwoDimensionCodeViewController>();
    // The photo browser reads codes in pictures through this reader.
    KQPhotoQRReading::install(&TwoDimensionCodeViewController::hasQRInImage,
                              &TwoDimensionCodeViewController::longPressImageResultWithImage);
    registerQrcodeRoutes();
}
