#pragma once
// Add-on outpatient numbers of a doctor: one slot per clinic time with its fee and places, and the
// add-on slots grouped by week and date for the booking screen.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct OrderSummaryInfoModel {
    QString userMobile;
    QString plusPassword;
};

struct AppointmentOutpatientModel {
    QString appointmentOutpatientId;
    QString doctorId;
    qint32 weekNo = 0;             // 1 this week, 2 next week
    qint32 num = 0;                // places offered
    qint32 purchasedQuantity = 0;  // places taken
    double price = 0;              // fee in yuan
    QList<OrderSummaryInfoModel> orderSummaryInfos;
    QString schedulingDateString;  // "yyyy-MM-dd HH:mm:ss"
    QString appointTime;           // "上午" or "下午", set when grouped
    bool showDetail = false;
    bool stopDiagnosis = false;

    // Fields of the same names; wrong types and absent keys leave the defaults.
    static AppointmentOutpatientModel fromJson(const QJsonObject& json);
    static QList<AppointmentOutpatientModel> listFromJson(const QJsonValue& array);
    // The slot's time in the app's time zone; nothing when the text cannot be read.
    std::optional<QDateTime> schedulingDate() const;
    int placesLeft() const { return num - purchasedQuantity; }
};

// The add-on slots of one week by date: dates in order of first appearance, slots in server order.
struct AppointPlusWeek {
    QStringList dates;
    QMap<QString, QList<AppointmentOutpatientModel>> slotsByDate;
    bool isEmpty() const { return dates.isEmpty(); }
};

struct AppointPlusWeeks {
    AppointPlusWeek first, second;
};

namespace appointplus {
// "上午" before noon, "下午" from noon on, by the slot's hour whatever the device's language.
QString halfDayOf(const QDateTime& time);
// Groups the add-on slots as the booking screen lists them: those at or before `now`, those whose time
// cannot be read and weeks other than 1 and 2 are left out; each kept slot gets its half-day.
AppointPlusWeeks resortArray(const QList<AppointmentOutpatientModel>& slotList, const QDateTime& now);
} // namespace appointplus
