#pragma once
// The health file screens other features open.
#include "core/route/Routes.h"

#include <QJsonObject>
#include <QString>

// The self-tests (viewType 0, with pull-to-refresh and load-more) or the video tutorials (1; 2 for
// the search's "查看更多", the videos found for keyword).
struct DiseaseSelfTestRoute {
    qint64 viewType = 0;
    QString title{};
    QString keyword{};
};

// The basic health file of a person; the signed-in user's own while userId is empty.
struct BasicHealthDataRoute {
    QString userId{};
    QString userName{};
};

// The children's asthma type test of a plan's task (the task's action as its JSON).
struct ChildrenAsthmaTypeRoute {
    QJsonObject actionModel{};
    QString recoveryPlanStreamFormId{};
};

// The health file hub of one person (the file of a family member or a patient when userId is not
// the signed-in user's), shown with the person's name, sex, picture, height, weight and age.
struct HealthProfileRoute {
    QString userId{};
    QString name{};
    QString sex{};
    QString headUrl{};
    QString height{};
    QString weight{};
    QString age{};
};

// The first basic-information step of a new user, which the session presents over the root.
struct InitialBasicInfoRoute {};

// The health file hub.
struct HealthFileRoute {};
