#pragma once
// The reuse identifier of the cells the form's row models own. The table keeps such a cell in its
// pool when it leaves the screen instead of deleting it (a cell without an identifier is deleted),
// so the row model's cell and what it holds live as long as the row. Nothing dequeues by it.
inline constexpr const char* kSubsequentVisitRowCellIdentifier = "SetSubsequentVisitRowCell";
