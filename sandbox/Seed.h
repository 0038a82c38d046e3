#pragma once
// Demo data loaded into a fresh sandbox state.
#include <QString>

namespace sandbox {
class Db;
}

namespace sandbox::seed {

// KESTOVA_SANDBOX_SEED when set, else the seed folder of the source tree.
QString seedDir();

// Loads every *.json of the folder, in name order:
//   users.json:     {"users": [{"mobile": "...", "password": "...", "profile": {...}}]}
//   <other>.json:   {"kind": "doctor", "owner": "" | "<mobile of a seeded user>", "idKey": "doctorId",
//                    "items": [{...}, ...]}   (owner "" = shared records; items are saved in file order)
// Returns the number of files that could not be read (they are skipped with a warning).
int load(Db& db, const QString& dir);

} // namespace sandbox::seed
