#pragma once
// Declarative models: one field table per model drives JSON mapping and its SQLite table.
//
//   struct HealthPEFModel {
//       QString pefId; double estimatePEF = 0; QString currentUserId;
//       static const model::ModelTable<HealthPEFModel>& table();
//   };
//   const model::ModelTable<HealthPEFModel>& HealthPEFModel::table() {
//       static const model::ModelTable<HealthPEFModel> t{"HealthPEFModelTable", /*primaryKey*/ "", {
//           model::field("pefId", &HealthPEFModel::pefId),
//           model::field("estimatePEF", &HealthPEFModel::estimatePEF),
//           model::field("json_key", "column", &HealthPEFModel::other),   // JSON key differs from the column
//           model::local("currentUserId", &HealthPEFModel::currentUserId), // stored, never read from JSON
//       }};
//       return t;
//   }
//
// Mapping is lenient: numbers from numeric strings, strings from numbers, booleans from 0/1/"true";
// a missing key, null or a wrong type leaves the member at its default. Nothing throws.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace db { class Statement; }

namespace model {

// ---- Lenient scalar conversions (shared, also useful outside the models) ----------------------
// The number as the phone describes it: 12 -> "12", 1.5 -> "1.5", 1e-7 -> "1e-07".
QString describeNumber(double d);
QString describeInteger(qint64 v);
// The value as text: strings as they are, numbers described, booleans "1"/"0"; nullptr otherwise.
bool stringFromJson(const QJsonValue& v, QString& out);
bool int64FromJson(const QJsonValue& v, qint64& out);
bool uint64FromJson(const QJsonValue& v, quint64& out);
bool doubleFromJson(const QJsonValue& v, double& out);
bool boolFromJson(const QJsonValue& v, bool& out);
// Text read leniently as a number: leading white space, sign, digits, fraction, exponent; 0 when none.
double leadingDouble(QStringView s, bool* ok = nullptr);
qint64 leadingInteger(QStringView s, bool* ok = nullptr);
bool textBool(QStringView s);
// Numbers narrowed for a member clamp to the member type's range; NaN becomes 0. A cast of an
// out-of-range double to an integer is undefined, and a wrapped integer shows nonsense.
qint64 clampToInt64(double d);
template <typename I> I clampToInteger(qint64 v) {
    static_assert(std::is_integral_v<I>);
    if constexpr (std::is_unsigned_v<I>) {
        if (v < 0) return 0;
        if constexpr (sizeof(I) < sizeof(qint64)) {
            if (v > static_cast<qint64>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        }
        return static_cast<I>(v);
    } else {
        if constexpr (sizeof(I) < sizeof(qint64)) {
            if (v > static_cast<qint64>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
            if (v < static_cast<qint64>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
        }
        return static_cast<I>(v);
    }
}
template <typename F> F clampToFloating(double d) {
    static_assert(std::is_floating_point_v<F>);
    if (d != d) return F(0);
    if constexpr (sizeof(F) < sizeof(double)) {
        if (d > double(std::numeric_limits<F>::max())) return std::numeric_limits<F>::max();
        if (d < double(std::numeric_limits<F>::lowest())) return std::numeric_limits<F>::lowest();
    }
    return static_cast<F>(d);
}
// Compact JSON text of an object or array; JSON values are wrapped in an array of one.
QString compactJson(const QJsonObject& o);
QString compactJson(const QJsonArray& a);
QJsonValue parseJsonText(const QString& text);   // object or array; undefined when unreadable

template <typename T, typename = void> struct IsModel : std::false_type {};
template <typename T> struct IsModel<T, std::void_t<decltype(T::table())>> : std::true_type {};
template <typename T> inline constexpr bool isModel = IsModel<T>::value;

template <typename T> class ModelTable;

// SQLite storage classes of a column.
enum class ColumnType { Text, Integer, Real };

namespace detail {

// Statement access the conversions need (defined in the database wrapper).
void bindText(db::Statement& st, int index, const QString& text);
void bindInt64(db::Statement& st, int index, qint64 v);
void bindDouble(db::Statement& st, int index, double v);
void bindNull(db::Statement& st, int index);
bool columnIsNull(const db::Statement& st, int column);
QString columnText(const db::Statement& st, int column);
qint64 columnInt64(const db::Statement& st, int column);
double columnDouble(const db::Statement& st, int column);

// Conv<M>: how one member type maps to JSON and to a column. fromJson returns false (and leaves
// the member alone) for a value it cannot use.
template <typename M, typename = void> struct Conv;

template <> struct Conv<QString> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(QString& out, const QJsonValue& v) { return stringFromJson(v, out); }
    static QJsonValue toJson(const QString& m) { return m; }
    static void bind(db::Statement& st, int i, const QString& m) { if (m.isNull()) bindNull(st, i); else bindText(st, i, m); }
    static void read(QString& out, const db::Statement& st, int c) { out = columnText(st, c); }
};

template <> struct Conv<bool> {
    static constexpr ColumnType column = ColumnType::Integer;
    static bool fromJson(bool& out, const QJsonValue& v) { return boolFromJson(v, out); }
    static QJsonValue toJson(bool m) { return m; }
    static void bind(db::Statement& st, int i, bool m) { bindInt64(st, i, m ? 1 : 0); }
    static void read(bool& out, const db::Statement& st, int c) { out = columnInt64(st, c) != 0; }
};

template <typename I>
struct Conv<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr ColumnType column = ColumnType::Integer;
    static bool fromJson(I& out, const QJsonValue& v) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) {
            quint64 x; if (!uint64FromJson(v, x)) return false; out = static_cast<I>(x); return true;
        } else {
            qint64 x; if (!int64FromJson(v, x)) return false; out = clampToInteger<I>(x); return true;
        }
    }
    static QJsonValue toJson(I m) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) {
            if (m > quint64(std::numeric_limits<qint64>::max())) return double(m);
        }
        return qint64(m);
    }
    static void bind(db::Statement& st, int i, I m) { bindInt64(st, i, static_cast<qint64>(m)); }
    static void read(I& out, const db::Statement& st, int c) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) out = static_cast<I>(columnInt64(st, c));   // stored bit for bit
        else out = clampToInteger<I>(columnInt64(st, c));
    }
};

template <typename E>
struct Conv<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr ColumnType column = ColumnType::Integer;
    static bool fromJson(E& out, const QJsonValue& v) { U u{}; if (!Conv<U>::fromJson(u, v)) return false; out = E(u); return true; }
    static QJsonValue toJson(E m) { return Conv<U>::toJson(U(m)); }
    static void bind(db::Statement& st, int i, E m) { bindInt64(st, i, qint64(m)); }
    static void read(E& out, const db::Statement& st, int c) { out = E(columnInt64(st, c)); }
};

template <typename F>
struct Conv<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr ColumnType column = ColumnType::Real;
    static bool fromJson(F& out, const QJsonValue& v) { double d; if (!doubleFromJson(v, d)) return false; out = clampToFloating<F>(d); return true; }
    static QJsonValue toJson(F m) { return double(m); }
    static void bind(db::Statement& st, int i, F m) { bindDouble(st, i, double(m)); }
    static void read(F& out, const db::Statement& st, int c) { out = clampToFloating<F>(columnDouble(st, c)); }
};

// A value that may be absent: null or a missing key leaves it unset, and unset is written as null.
template <typename V> struct Conv<std::optional<V>> {
    static constexpr ColumnType column = Conv<V>::column;
    static bool fromJson(std::optional<V>& out, const QJsonValue& v) {
        if (v.isNull() || v.isUndefined()) { out.reset(); return true; }
        V x{};
        if (!Conv<V>::fromJson(x, v)) return false;
        out = std::move(x);
        return true;
    }
    static QJsonValue toJson(const std::optional<V>& m) { return m ? Conv<V>::toJson(*m) : QJsonValue(QJsonValue::Null); }
    static void bind(db::Statement& st, int i, const std::optional<V>& m) { if (m) Conv<V>::bind(st, i, *m); else bindNull(st, i); }
    static void read(std::optional<V>& out, const db::Statement& st, int c) {
        if (columnIsNull(st, c)) { out.reset(); return; }
        V x{};
        Conv<V>::read(x, st, c);
        out = std::move(x);
    }
};

template <> struct Conv<QJsonObject> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(QJsonObject& out, const QJsonValue& v) { if (!v.isObject()) return false; out = v.toObject(); return true; }
    static QJsonValue toJson(const QJsonObject& m) { return m; }
    static void bind(db::Statement& st, int i, const QJsonObject& m) { bindText(st, i, compactJson(m)); }
    static void read(QJsonObject& out, const db::Statement& st, int c) { out = parseJsonText(columnText(st, c)).toObject(); }
};

template <> struct Conv<QJsonArray> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(QJsonArray& out, const QJsonValue& v) { if (!v.isArray()) return false; out = v.toArray(); return true; }
    static QJsonValue toJson(const QJsonArray& m) { return m; }
    static void bind(db::Statement& st, int i, const QJsonArray& m) { bindText(st, i, compactJson(m)); }
    static void read(QJsonArray& out, const db::Statement& st, int c) { out = parseJsonText(columnText(st, c)).toArray(); }
};

// Any JSON value; stored as the text of a one-element array (null as SQL NULL).
template <> struct Conv<QJsonValue> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(QJsonValue& out, const QJsonValue& v) { if (v.isUndefined()) return false; out = v; return true; }
    static QJsonValue toJson(const QJsonValue& m) { return m; }
    static void bind(db::Statement& st, int i, const QJsonValue& m) {
        if (m.isNull() || m.isUndefined()) bindNull(st, i); else bindText(st, i, compactJson(QJsonArray{m}));
    }
    static void read(QJsonValue& out, const db::Statement& st, int c) {
        out = columnIsNull(st, c) ? QJsonValue() : parseJsonText(columnText(st, c)).toArray().at(0);
    }
};

// Dates: milliseconds since 1970 in JSON (as the server sends times) and in the column; text in
// "yyyy-MM-dd HH:mm:ss" or ISO form is read too.
template <> struct Conv<QDateTime> {
    static constexpr ColumnType column = ColumnType::Integer;
    static bool fromJson(QDateTime& out, const QJsonValue& v);
    static QJsonValue toJson(const QDateTime& m) { return m.isValid() ? QJsonValue(m.toMSecsSinceEpoch()) : QJsonValue(); }
    static void bind(db::Statement& st, int i, const QDateTime& m) { if (m.isValid()) bindInt64(st, i, m.toMSecsSinceEpoch()); else bindNull(st, i); }
    static void read(QDateTime& out, const db::Statement& st, int c) {
        out = columnIsNull(st, c) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(columnInt64(st, c), Qt::UTC);
    }
};

template <typename T> QJsonObject toJsonImpl(const T& m);
template <typename T> void fromJsonImpl(T& m, const QJsonObject& o);

// A nested model: a JSON object; stored as its JSON text.
template <typename M>
struct Conv<M, std::enable_if_t<isModel<M>>> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(M& out, const QJsonValue& v) { if (!v.isObject()) return false; fromJsonImpl(out, v.toObject()); return true; }
    static QJsonValue toJson(const M& m) { return toJsonImpl(m); }
    static void bind(db::Statement& st, int i, const M& m) { bindText(st, i, compactJson(toJsonImpl(m))); }
    static void read(M& out, const db::Statement& st, int c) {
        out = M{}; if (!columnIsNull(st, c)) fromJsonImpl(out, parseJsonText(columnText(st, c)).toObject());
    }
};

// A list: a JSON array; elements that do not fit the element type are skipped (models take
// objects only, scalars take scalars only). Stored as its JSON text.
template <typename E>
struct Conv<QList<E>, std::enable_if_t<!std::is_same_v<E, QChar>>> {
    static constexpr ColumnType column = ColumnType::Text;
    static bool fromJson(QList<E>& out, const QJsonValue& v) {
        if (!v.isArray()) return false;
        const QJsonArray a = v.toArray();
        QList<E> list;
        list.reserve(a.size());
        for (const QJsonValue& e : a) {
            if constexpr (!isModel<E> && !std::is_same_v<E, QJsonObject> && !std::is_same_v<E, QJsonArray>
                          && !std::is_same_v<E, QJsonValue>) {
                if (e.isObject() || e.isArray()) continue;
            }
            E x{};
            if (Conv<E>::fromJson(x, e)) list.push_back(std::move(x));
        }
        out = std::move(list);
        return true;
    }
    static QJsonValue toJson(const QList<E>& m) {
        QJsonArray a;
        for (const E& e : m) a.append(Conv<E>::toJson(e));
        return a;
    }
    static void bind(db::Statement& st, int i, const QList<E>& m) { bindText(st, i, compactJson(toJson(m).toArray())); }
    static void read(QList<E>& out, const db::Statement& st, int c) {
        out.clear(); if (!columnIsNull(st, c)) fromJson(out, parseJsonText(columnText(st, c)));
    }
};

template <typename T> struct FieldOps {
    virtual ~FieldOps() = default;
    virtual bool fromJson(T& m, const QJsonValue& v) const = 0;
    virtual QJsonValue toJson(const T& m) const = 0;
    virtual void bind(const T& m, db::Statement& st, int index) const = 0;
    virtual void read(T& m, const db::Statement& st, int column) const = 0;
    virtual ColumnType columnType() const = 0;
};

template <typename T, typename M> struct MemberOps final : FieldOps<T> {
    explicit MemberOps(M T::*p) : member(p) {}
    M T::*member;
    bool fromJson(T& m, const QJsonValue& v) const override { return Conv<M>::fromJson(m.*member, v); }
    QJsonValue toJson(const T& m) const override { return Conv<M>::toJson(m.*member); }
    void bind(const T& m, db::Statement& st, int index) const override { Conv<M>::bind(st, index, m.*member); }
    void read(T& m, const db::Statement& st, int column) const override { Conv<M>::read(m.*member, st, column); }
    ColumnType columnType() const override { return Conv<M>::column; }
};

enum FieldFlags { InJson = 1, InTable = 2 };

} // namespace detail

// One field of a model: its JSON key, its column and how the member converts.
template <typename T> struct Field {
    QString key;          // JSON key (empty for local fields)
    QString column;       // column name (empty for transient fields)
    int flags = 0;
    std::shared_ptr<const detail::FieldOps<T>> ops;
    bool inJson() const { return flags & detail::InJson; }
    bool inTable() const { return flags & detail::InTable; }
};

// What field()/local()/transient() return: converts to the Field of the model (or of a model
// derived from the member's class).
template <typename C, typename M> struct FieldSpec {
    const char* key;
    const char* column;
    M C::*member;
    int flags;
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<C, T>>>
    operator Field<T>() const {
        Field<T> f;
        f.key = (flags & detail::InJson) ? QString::fromUtf8(key) : QString();
        f.column = (flags & detail::InTable) ? QString::fromUtf8(column) : QString();
        f.flags = flags;
        f.ops = std::make_shared<detail::MemberOps<T, M>>(static_cast<M T::*>(member));
        return f;
    }
};

// JSON key = column = name.
template <typename C, typename M> FieldSpec<C, M> field(const char* name, M C::*m) {
    return {name, name, m, detail::InJson | detail::InTable};
}
// JSON key and column differ.
template <typename C, typename M> FieldSpec<C, M> field(const char* jsonKey, const char* column, M C::*m) {
    return {jsonKey, column, m, detail::InJson | detail::InTable};
}
// Stored in the table, never read from or written to JSON (e.g. currentUserId).
template <typename C, typename M> FieldSpec<C, M> local(const char* column, M C::*m) {
    return {column, column, m, detail::InTable};
}
// JSON only, no column.
template <typename C, typename M> FieldSpec<C, M> transient(const char* jsonKey, M C::*m) {
    return {jsonKey, jsonKey, m, detail::InJson};
}

// The field table of a model class T.
template <typename T> class ModelTable {
public:
    ModelTable(const char* tableName, const char* primaryKey, std::initializer_list<Field<T>> fields,
               std::initializer_list<const char*> indexedColumns = {})
        : m_tableName(QString::fromUtf8(tableName)), m_primaryKey(QString::fromUtf8(primaryKey ? primaryKey : "")),
          m_fields(fields) {
        for (const char* c : indexedColumns) m_indexed << QString::fromUtf8(c);
        for (const Field<T>& f : m_fields) {
            if (f.inJson()) m_json.push_back(&f - m_fields.data());
            if (f.inTable()) m_columns.push_back(&f - m_fields.data());
        }
    }
    ModelTable(const ModelTable&) = delete;
    ModelTable& operator=(const ModelTable&) = delete;

    const QString& tableName() const { return m_tableName; }
    const QString& primaryKey() const { return m_primaryKey; }   // empty: none (rowid table)
    const QStringList& indexedColumns() const { return m_indexed; }
    const std::vector<Field<T>>& fields() const { return m_fields; }
    // Fields with a column, in declaration order.
    int columnCount() const { return int(m_columns.size()); }
    const Field<T>& columnField(int i) const { return m_fields[m_columns[size_t(i)]]; }
    int columnIndex(const QString& column) const {
        for (int i = 0; i < columnCount(); ++i) if (columnField(i).column == column) return i;
        return -1;
    }
    int jsonFieldCount() const { return int(m_json.size()); }
    const Field<T>& jsonField(int i) const { return m_fields[m_json[size_t(i)]]; }

private:
    QString m_tableName;
    QString m_primaryKey;
    QStringList m_indexed;
    std::vector<Field<T>> m_fields;
    std::vector<size_t> m_json;
    std::vector<size_t> m_columns;
};

namespace detail {
template <typename T> void fromJsonImpl(T& m, const QJsonObject& o) {
    const ModelTable<T>& t = T::table();
    const int n = t.jsonFieldCount();
    for (int i = 0; i < n; ++i) {
        const Field<T>& f = t.jsonField(i);
        const auto it = o.constFind(f.key);
        if (it == o.constEnd()) continue;
        f.ops->fromJson(m, it.value());
    }
}
template <typename T> QJsonObject toJsonImpl(const T& m) {
    const ModelTable<T>& t = T::table();
    QJsonObject o;
    const int n = t.jsonFieldCount();
    for (int i = 0; i < n; ++i) {
        const Field<T>& f = t.jsonField(i);
        o.insert(f.key, f.ops->toJson(m));
    }
    return o;
}
} // namespace detail

// ---- Public mapping API ------------------------------------------------------------------------
template <typename T> T fromJson(const QJsonObject& obj) {
    T m{};
    detail::fromJsonImpl(m, obj);
    return m;
}
// A value that is not an object gives a default model; *ok tells whether it was an object.
template <typename T> T fromJson(const QJsonValue& v, bool* ok) {
    if (ok) *ok = v.isObject();
    if (!v.isObject()) return T{};
    return fromJson<T>(v.toObject());
}
// Maps the object's keys onto an existing model, leaving members of absent keys unchanged.
template <typename T> void assignFromJson(T& m, const QJsonObject& obj) { detail::fromJsonImpl(m, obj); }

// An array of objects; anything that is not an array gives an empty list, non-objects are skipped.
template <typename T> QList<T> fromJsonArray(const QJsonValue& v) {
    QList<T> out;
    if (!v.isArray()) return out;
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue& e : a) {
        if (!e.isObject()) continue;
        out.push_back(fromJson<T>(e.toObject()));
    }
    return out;
}
template <typename T> QJsonObject toJson(const T& m) { return detail::toJsonImpl(m); }
template <typename T> QJsonArray toJsonArray(const QList<T>& list) {
    QJsonArray a;
    for (const T& m : list) a.append(detail::toJsonImpl(m));
    return a;
}

} // namespace model
