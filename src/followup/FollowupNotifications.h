#pragma once

// A consultation record changed (a follow-up remark was handed in).
struct ConsultRecordsChanged {
    static constexpr const char* kName = "kNotificationRefreshRecordList";
};
// Posted by the follow-up choice's "返回初诊": the open visit-type choice moves on to the first-visit
// symptom choice.
struct FirstVisitRequested {
    static constexpr const char* kName = "GoToFirstVisitViewController";
};
