#pragma once
#include "core/request/KQEntry.h"
// The doctor pages' server operations, each named as the platform names it. Each sends one request
// and hands its caller the records read from the reply; failure hands the failing reply (for the
// error texts). Blocks run on the main queue; either may be empty.
#include "core/model/Doctor.h"
#include "core/model/DoctorProfileModel.h"
#include "core/model/DoctorRecords.h"
#include "core/model/DoctorTeamModel.h"
#include "core/model/AttentionDoctorModel.h"
#include "doctor/ConsultDoctorModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace doctor::service {

using FailBlock = std::function<void(const QJsonValue& reply)>;
using DoneBlock = std::function<void()>;
template <class T> using Block = std::function<void(const T&)>;

// Action "QueryAttention": a page of the doctors the user follows. A reply that is no list fails.
std::shared_ptr<KQNetWorkApi> queryAttention(int pageNo, int pageSize, Block<QList<AttentionDoctorModel>> success,
                                             FailBlock failure);
// Replaces the user's cached followed doctors with a good first page (nothing kept signed out).
void cacheAttention(const QString& userId, const QList<AttentionDoctorModel>& rows);

// GET "/attention/list/weixin" (action "QueryAttention"): the doctors followed through the public
// account, marked as the signed-in user's.
std::shared_ptr<KQNetWorkApi> queryAttentionPath(const QJsonObject& params, Block<QList<AttentionDoctorModel>> success,
                                                 FailBlock failure);

// Action "QueryUserDoctor": the doctors the user consulted. A reply without a list is an empty list.
std::shared_ptr<KQNetWorkApi> consultedDoctors(Block<QList<Doctor>> success, FailBlock failure);

// Action "QueryDoctorNotice": the signed-in doctor's notice; nullopt when the reply is no notice.
std::shared_ptr<KQNetWorkApi> queryNotice(Block<std::optional<DoctorNotice>> success, FailBlock failure);
// Action "CreateDoctorNotice".
std::shared_ptr<KQNetWorkApi> createNotice(const QString& notice, DoneBlock success, FailBlock failure);

// GET "/search/list", "全局搜索". A reply that is no object fails.
std::shared_ptr<KQNetWorkApi> search(const QJsonObject& params, Block<DoctorSearchPage> success, FailBlock failure);

// The team lists, GET: the team search (with the user's own teams), the user's teams, the teams he
// consulted and those he follows. A reply that is neither a list nor an object fails.
std::shared_ptr<KQNetWorkApi> teamSearch(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure);
std::shared_ptr<KQNetWorkApi> myTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure);
std::shared_ptr<KQNetWorkApi> consultedTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure);
std::shared_ptr<KQNetWorkApi> followedTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure);

// GET "/doctor/improvised_info": a doctor's profile (nullopt when the reply is no object).
std::shared_ptr<KQNetWorkApi> doctorProfile(const QString& doctorId, Block<std::optional<DoctorProfileModel>> success,
                                            FailBlock failure);

// GET "/evaluation/list", "评价查询": a page of a doctor's evaluations (each carries the doctor's id).
// A reply that is no list fails.
std::shared_ptr<KQNetWorkApi> evaluationList(const QString& doctorId, int pageNo, int pageSize,
                                             Block<QList<DoctorEvalute>> success, FailBlock failure);
// Keeps the page of the doctor's evaluations loaded last for the user: a first page replaces all of
// the user's cached evaluations, whatever their doctor; a later page replaces this doctor's rows.
void cacheEvaluations(const QString& userId, const QString& doctorId, int pageNo, QList<DoctorEvalute> rows);

// POST "/evaluation/comment/new", "创建评价".
std::shared_ptr<KQNetWorkApi> createEvaluation(const QString& businessId, qint64 businessType, int evaluationLevel,
                                               const QString& content, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry = {});

// Action "QueryRecommendDoctor": the recommended doctors (an empty list for anything but a list).
std::shared_ptr<KQNetWorkApi> recommendDoctors(Block<QList<Doctor>> success, FailBlock failure);

// Action "QueryDoctorDetail": a doctor with the first four of his evaluations (nullopt when the reply
// is no object).
std::shared_ptr<KQNetWorkApi> queryDoctorDetail(const QString& doctorId, Block<std::optional<Doctor>> success,
                                                FailBlock failure);

// The pages kept from the last reply (a cached copy answers first, then the server's; `isCache`
// tells them apart). Each hands nullopt for a reply that is no object.
template <class T> using PageBlock = std::function<void(const std::optional<T>& page, bool isCache)>;

// GET "/doctor/detail", "查询医生详情": a doctor's page with the first four evaluations and the
// plan service on offer (of one class when serviceClass > 0).
std::shared_ptr<KQNetWorkApi> doctorPage(const QString& doctorId, qint64 serviceClass, PageBlock<DoctorPage> success,
                                         FailBlock failure);

// GET "/doctor/index", "问医生首页": the ask-a-doctor home (diseases, doctors, teams, free clinics).
std::shared_ptr<KQNetWorkApi> consultHome(PageBlock<ConsultDoctorModel> success, FailBlock failure);

// GET "/doctor_team/get_doctor_team_info/user", "查询医生团队详情": a team's page.
std::shared_ptr<KQNetWorkApi> teamDetail(const QString& teamId, qint64 serviceClass, PageBlock<DoctorTeamPageDetail> success,
                                         FailBlock failure);

} // namespace doctor::service
