#pragma once

// A consultation record changed (a follow-up remark was handed in).
struct ConsultRecordsChanged {
    static constexpr const char* kName = "kNotificationRefreshRecordList";
};
