/*
 * Ties AsthmaGuarderIntroModel to its JSON keys through a table built on first use and shared
 * afterwards. The quoted names are separate from the member pointers, so renaming a member leaves
 * its key unchanged. Only currentUserId is registered as local rather than as a field.
 */
#include "core/model/AsthmaGuarderIntroModel.h"

const model::ModelTable<AsthmaGuarderIntroModel>& AsthmaGuarderIntroModel::table() {
    using M = AsthmaGuarderIntroModel;
    static const model::ModelTable<M> t{"AsthmaGuarderIntroModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("canAffordAsthmaTrialService", &M::canAffordAsthmaTrialService),
        model::field("canUseAsthmaTrialService", &M::canUseAsthmaTrialService),
        model::field("doctorHasTrialService", &M::doctorHasTrialService),
        model::field("lastDoctor", &M::lastDoctor),
        model::field("pageUrl", &M::pageUrl),
        model::field("ksCoinNeed", &M::ksCoinNeed),
        model::field("showCustomHealthPlaningPrice", &M::showCustomHealthPlaningPrice),
        model::field("doctorServicePriceId", &M::doctorServicePriceId),
        model::field("serviceClass", &M::serviceClass),
        model::field("discountPrice", &M::discountPrice),
    }};
    return t;
}
