#include "profile/ProfileHooks.h"

#include "profile/ProfileService.h"
#include "ui/app/KQUiHooks.h"

void installProfileHooks() {
    // The web page screen's bridge stores a page's self-test result as the self-test list does.
    KQUiHooks& hooks = KQUiHooks::shared();
    hooks.submitSelfTestResult = [](const DiseaseTestResultModel& result, const kqrequest::Entry& entry,
                                    KQUiHooks::SelfTestStored done) {
        profile::service::submitExamResult(result, entry, std::move(done));
    };
    hooks.querySelfTests = [](KQUiHooks::SelfTestList success, KQUiHooks::SelfTestListRefused failure) {
        profile::service::queryDiseaseExamList(std::move(success), std::move(failure));
    };
}
