#pragma once

// Posted by the features that store the user's records, heard by the screens that show them together.

// A record the home screen summarises changed: the home screen asks again.
struct HomeNeedsRefresh {
    static constexpr const char* kName = "kNotificationRefreshNimbHome";
};
// A record of a health plan's day was saved: the day's and the week's reports ask again.
struct DayReportSaved {
    static constexpr const char* kName = "kNotificationDayReportSave";
};
