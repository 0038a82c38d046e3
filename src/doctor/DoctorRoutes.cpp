/*
 * Ties each doctor route to a function that creates its screen and copies the route's values into
 * it. The screens are new on each opening and come back without a parent, so nothing here keeps
 * hold of them. Optional values are mostly applied only when the route carries them, which leaves
 * the screen's own defaults in place. The routes work only after registerDoctorRoutes has run.
 */
#include "core/route/DoctorRoutes.h"
#include "doctor/DoctorFeature.h"

#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorProfileViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/EvaluateViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/SearchContentViewController.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "doctor/WechatAttentionDoctorsViewController.h"

namespace {
// The values a search opens with; left as the screen has them where the route leaves them out.
template <class Screen>
void applySearch(Screen* s, const QString& title, bool canSearch,
                 const DoctorSearchParams& params) {
    // A template, so that both search screens can share these steps through setters of the same
    // names. canSearch can only switch searching on: false leaves the screen's default instead of
    // switching it off.
    if (!title.isEmpty()) s->setTitle(title);
    if (canSearch) s->setCanSearch(true);
    if (!params.isEmpty()) s->setSearchParmas(params.toJson());
}
} // namespace

void registerDoctorRoutes() {
    route::add<SearchContentRoute>([](const SearchContentRoute& r) {
        auto* screen = new SearchContentViewController;
        screen->setSearchType(int(r.searchType));
        // Empty callbacks are not passed on, so they cannot replace what the screen already has.
        if (r.willSelect) screen->setWillSelectBlock(r.willSelect);
        if (r.selectHistory) screen->setSelectHistoryBlock(r.selectHistory);
        return screen;
    });
    route::add<FollowedDoctorsRoute>([](const FollowedDoctorsRoute& r) {
        auto* screen = new WechatAttentionDoctorsViewController;
        // The list travels in a QVariant, so the screen has to take it out as the same type that
        // r.list has here.
        screen->setAttentionListValue(QVariant::fromValue(r.list));
        return screen;
    });
    route::add<DoctorDetailRoute>([](const DoctorDetailRoute& r) {
        auto* s = new DoctorDetailedViewController;
        s->setDoctorId(r.doctorId);
        return s;
    });
    route::add<DoctorProfileRoute>([](const DoctorProfileRoute& r) {
        auto* s = new DoctorProfileViewController;
        // Set before the screen is returned, since its viewDidLoad reads the id for both the
        // stored copy and the request.
        s->setDoctorId(r.doctorId);
        return s;
    });
    route::add<DoctorTeamDetailRoute>([](const DoctorTeamDetailRoute& r) {
        auto* s = new DoctorTeamDetailViewController;
        s->setDoctorTeamId(r.doctorTeamId);
        s->setFromType(r.fromType);
        return s;
    });
    route::add<EvaluateRoute>([](const EvaluateRoute& r) {
        auto* s = new EvaluateViewController;
        s->setInquiryId(r.inquiryId);
        s->setInquiryType(r.inquiryType);
        return s;
    });
    route::add<MyDoctorListRoute>([](const MyDoctorListRoute&) { return new MyDoctorListViewController; });
    route::add<ConsultDoctorRoute>([](const ConsultDoctorRoute& r) {
        auto* s = new ConsultDoctorViewController;
        if (r.recommendDoctor) s->setFromRecommendDoctor(true);
        return s;
    });
    route::add<SearchedDoctorAndTeamRoute>([](const SearchedDoctorAndTeamRoute& r) {
        auto* s = new SearchedDoctorAndTeamViewController;
        applySearch(s, r.title, r.canSearch, r.searchParams);
        if (r.fromHealthPlan) s->setFromHealthPlan(true);
        if (r.forRehabilitation) s->setForRehabilitation(true);
        // The two service classes are passed on in every case, even when forRehabilitation is
        // false, unlike the flags around them.
        s->setRehabilitationServiceClass(r.rehabilitationServiceClass);
        s->setRehabilitationTeamServiceClass(r.rehabilitationTeamServiceClass);
        if (r.selectionReceiver) s->setSelectionReceiver(r.selectionReceiver);
        return s;
    });
    route::add<SearchedDoctorListRoute>([](const SearchedDoctorListRoute& r) {
        auto* s = new SearchedDoctorListViewController;
        // Takes the same three search values as the doctor and team route, with none of the health
        // plan, rehabilitation or selection settings.
        applySearch(s, r.title, r.canSearch, r.searchParams);
        return s;
    });
}
