#pragma once

// A drug-history entry was added or changed.
struct DrugHistoryChanged {
    static constexpr const char* kName = "RefreshDrugHistory";
};
