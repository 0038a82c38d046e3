#pragma once
// The doctor entries of the system search.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

namespace KQUtils {

// ---- System search --------------------------------------------------------------------------------

inline constexpr const char* kSearchableDoctorDomain = "dcotorDetail";

// The fields of a doctor record that the system search shows. An empty field counts as missing.
struct SearchableDoctor {
    QString doctorId;
    QString doctorName;
    QString hospitalName;
    QString clinicLevel;
    QString expert;
    QString headUrl;
};
// A doctor dictionary of a server reply (missing or non-text keys give empty fields).
SearchableDoctor searchableDoctorFromJson(const QJsonObject& doctor);

// Four seconds later, on a background thread: one search item per doctor with an id (title the
// name; keywords the name, hospital and clinical title; a description of one line each for the
// clinical title, hospital and expertise; the head image's cached thumbnail, squared, as JPEG),
// handed to the system search index in one call. `indexed` (optional) runs on that thread after
// the hand-over. Callable from the main thread.
void createSearchableDoctorItems(const QList<SearchableDoctor>& doctors, std::function<void()> indexed = {});
// Doctor dictionaries; elements that are not objects are skipped.
void createSearchableDoctorItems(const QJsonArray& doctors, std::function<void()> indexed = {});
// Doctor records with the members doctorId, doctorName, hospitalName, clinicLevel, expert, headUrl.
template <class Doctor>
void createSearchableDoctorItems(const QList<Doctor>& doctors, std::function<void()> indexed = {}) {
    QList<SearchableDoctor> fields;
    fields.reserve(doctors.size());
    for (const Doctor& d : doctors)
        fields.append({d.doctorId, d.doctorName, d.hospitalName, d.clinicLevel, d.expert, d.headUrl});
    createSearchableDoctorItems(fields, std::move(indexed));
}

} // namespace KQUtils
