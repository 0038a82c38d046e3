#pragma once
// A field of the medicine records whose amount goes through the record's setMedicineNum, so the
// amount text follows the value whenever a reply or a stored row is mapped onto a record.
#include "core/model/Model.h"

namespace medicine {

// The display text of an amount: the value written with six decimals, read back and written as the
// shortest number (0.25 -> "0.25", 1 -> "1", 100 -> "100", 0.1234567 -> "0.123457").
QString amountText(double value);

template <typename T> struct AmountOps final : model::detail::FieldOps<T> {
    bool fromJson(T& m, const QJsonValue& v) const override {
        double d = 0;
        if (!model::doubleFromJson(v, d)) return false;
        m.setMedicineNum(d);
        return true;
    }
    QJsonValue toJson(const T& m) const override { return m.medicineNum; }
    void bind(const T& m, db::Statement& st, int index) const override { model::detail::bindDouble(st, index, m.medicineNum); }
    void read(T& m, const db::Statement& st, int column) const override {
        m.setMedicineNum(model::detail::columnDouble(st, column));
    }
    model::ColumnType columnType() const override { return model::ColumnType::Real; }
};

// "medicineNum" as JSON key and column.
template <typename T> model::Field<T> amountField() {
    model::Field<T> f;
    f.key = QStringLiteral("medicineNum");
    f.column = QStringLiteral("medicineNum");
    f.flags = model::detail::InJson | model::detail::InTable;
    f.ops = std::make_shared<AmountOps<T>>();
    return f;
}

} // namespace medicine
