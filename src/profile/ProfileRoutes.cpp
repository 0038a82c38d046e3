/*
 * Ties each profile route to a factory that builds its view controller and copies the route's
 * values into it. The factories run when a route is opened, not at registration, so
 * registerProfileRoutes has to run first. A factory creates its screen with `new` and keeps no
 * pointer to it, so whoever receives the pointer takes over its lifetime.
 */
#include "core/route/ProfileRoutes.h"
#include "profile/ProfileFeature.h"

#include "profile/AthsmaHistoryViewController.h"
#include "profile/ChildrenAsthmaTypeViewController.h"
#include "profile/BasicHealthDataViewController.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "profile/HealthProfileViewController.h"
#include "profile/HealthViewController.h"

void registerProfileRoutes() {
    route::add<DiseaseSelfTestRoute>([](const DiseaseSelfTestRoute& r) {
        // View type 0 turns both constructor flags on, other types turn both off: viewType 2
        // builds the list with (false, false) and is the one type that also takes the keyword.
        const bool selfTests = r.viewType == 0;
        auto* list = new DiseaseSelfTestViewController(selfTests, selfTests);
        list->setViewType(r.viewType);
        if (r.viewType == 2) list->setKeyword(r.keyword);
        if (!r.title.isEmpty()) list->setTitle(r.title);
        return list;
    });
    route::add<BasicHealthDataRoute>([](const BasicHealthDataRoute& r) {
        auto* file = new BasicHealthDataViewController;
        // An empty id or name is not set, so the screen keeps the value it was built with.
        if (!r.userId.isEmpty()) file->setUserId(r.userId);
        if (!r.userName.isEmpty()) file->setUserName(r.userName);
        return file;
    });
    route::add<ChildrenAsthmaTypeRoute>([](const ChildrenAsthmaTypeRoute& r) {
        auto* test = new ChildrenAsthmaTypeViewController;
        test->setActionModelJson(r.actionModel);
        test->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        return test;
    });
    route::add<InitialBasicInfoRoute>([](const InitialBasicInfoRoute&) { return new AthsmaHistoryViewController; });
    route::add<HealthProfileRoute>([](const HealthProfileRoute& r) {
        MemberModel member;
        member.userId = r.userId;
        member.name = r.name;
        member.sex = r.sex;
        member.headUrl = r.headUrl;
        member.height = r.height;
        member.weight = r.weight;
        member.age = r.age;
        auto* profile = new HealthProfileViewController;
        profile->setMember(member);
        return profile;
    });
    route::add<HealthFileRoute>([](const HealthFileRoute&) { return new HealthViewController; });
}
