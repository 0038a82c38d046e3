/*
 * Turns a JSON file into the row models a form page works on. loadForm() reads the file and checks
 * that it holds an object, then parseForm() walks its sections and cells, using the colour helpers
 * to check colour rows. Problems do not stop the walk: they are collected in the form's errors and
 * written to the log.
 */
#include "inquiry/ChildrenInquiryForm.h"

#include "platform/foundation/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtDebug>
#include <cctype>
#include <cmath>

namespace children_form {

std::optional<QColor> colorFromHexString(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(u'#')) digits.remove(0, 1);
    const qsizetype n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // The ASCII test comes first because isxdigit's answer for other characters can depend on the
    // locale. With every digit checked here, channel() needs no error handling.
    for (QChar c : digits)
        if (c.unicode() > 0x7f || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return std::nullopt;
    // "#f80" becomes "ff8800", that is 255, 136, 0; "f80c" also gets the alpha "cc", 204.
    if (n <= 4) {
        QString doubled;
        for (QChar c : digits) {
            doubled += c;
            doubled += c;
        }
        digits = doubled;
    }
    const auto channel = [&digits](int i) { return digits.mid(i * 2, 2).toInt(nullptr, 16); };
    // Alpha is the last pair here, while Qt's own eight-digit notation puts it first, so QColor's
    // string parsing cannot replace this.
    return QColor(channel(0), channel(1), channel(2), digits.size() == 8 ? channel(3) : 255);
}

std::optional<QList<QColor>> rowColors(const ChildrenInquiryModel& row) {
    // Surplus colours are ignored. A row without options gives an empty list, which still counts
    // as success.
    if (row.colors.size() < row.options.size()) return std::nullopt;
    QList<QColor> out;
    for (int i = 0; i < row.options.size(); ++i) {
        const std::optional<QColor> c = colorFromHexString(row.colors.at(i));
        if (!c) return std::nullopt;
        out << *c;
    }
    return out;
}

namespace {

// "cellType" as a number or a numeric string; nothing otherwise.
std::optional<qint64> cellTypeOf(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 4.0 passes as 4, while 4.5 is refused. The bound lies just below 2^53, up to which a
        // double holds every whole number exactly, and keeps the cast in range.
        if (d == std::floor(d) && std::abs(d) < 9e15) return qint64(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        // " 4 " is accepted, "4.0" is not.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

QStringList stringsOf(const QJsonValue& v) {
    QStringList out;
    // An item that is not a string becomes an empty one and keeps its place, so later colours stay
    // lined up with their options.
    for (const QJsonValue& item : v.toArray()) out << item.toString();
    return out;
}

}   // namespace

ChildrenInquiryForm parseForm(const QJsonObject& file, const QString& formKey) {
    ChildrenInquiryForm form;
    const QJsonValue formValue = file.value(formKey);
    if (!formValue.isObject()) {
        form.errors << QStringLiteral("%1: no form").arg(formKey);
        return form;
    }
    // Both sets span the whole form, so a key may not return even in another section. A missing
    // header or key reads as an empty string, and a second such one counts as a repeat.
    QSet<QString> headers, keys;
    for (const QJsonValue& sv : formValue.toObject().value(QStringLiteral("sections")).toArray()) {
        const QJsonObject so = sv.toObject();
        ChildrenInquirySection section;
        section.header = so.value(QStringLiteral("sectionHeader")).toString();
        if (headers.contains(section.header)) {
            form.errors << QStringLiteral("%1: section \"%2\" repeats a header; left out").arg(formKey, section.header);
            // The section's rows are skipped before their keys are recorded, so a later section
            // may still use those keys.
            continue;
        }
        headers.insert(section.header);
        for (const QJsonValue& rv : so.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject ro = rv.toObject();
            ChildrenInquiryModel row;
            row.key = ro.value(QStringLiteral("key")).toString();
            row.name = ro.value(QStringLiteral("name")).toString();
            row.options = OptionModel::fromArray(ro.value(QStringLiteral("options")));
            row.colors = stringsOf(ro.value(QStringLiteral("colors")));
            if (keys.contains(row.key)) {
                form.errors << QStringLiteral("%1: row key \"%2\" repeats; left out").arg(formKey, row.key);
                continue;
            }
            // Recorded even if the row fails below; a later row with the same key is still left
            // out.
            keys.insert(row.key);
            if (const std::optional<qint64> type = cellTypeOf(ro.value(QStringLiteral("cellType")))) {
                row.cellType = *type;
            } else {
                // cellType stays 0 here, so the colour check that follows cannot overwrite this
                // reason.
                row.failure = QStringLiteral("cellType is not a whole number");
            }
            // rowColors() gives nothing for both faults, so the counts are compared again to name
            // the right one.
            if (row.cellType == ChildrenInquiryModel::Color && !rowColors(row))
                row.failure = row.colors.size() < row.options.size() ? QStringLiteral("fewer colours than options")
                                                                     : QStringLiteral("unreadable colour");
            if (!row.failure.isEmpty())
                form.errors << QStringLiteral("%1: row \"%2\": %3").arg(formKey, row.key, row.failure);
            // A failed row is added too and keeps its place on the page; its failure text is what
            // blocks answering.
            section.rows << row;
        }
        form.sections << section;
    }
    for (const QString& e : form.errors) qWarning().noquote() << "children's form:" << e;
    return form;
}

QString resourcePath() { return platform::paths::resource(QStringLiteral("forms/FirstVisit_Child.json")); }

ChildrenInquiryForm loadForm(const QString& formKey, const QString& path) {
    QFile file(path.isEmpty() ? resourcePath() : path);
    ChildrenInquiryForm none;
    if (!file.open(QIODevice::ReadOnly)) {
        none.errors << QStringLiteral("%1: cannot read %2").arg(formKey, file.fileName());
        qWarning().noquote() << "children's form:" << none.errors.constLast();
        return none;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error leaves a null document, which fails this test just as a top-level array does.
    if (!doc.isObject()) {
        none.errors << QStringLiteral("%1: %2 is not a JSON object").arg(formKey, file.fileName());
        qWarning().noquote() << "children's form:" << none.errors.constLast();
        return none;
    }
    return parseForm(doc.object(), formKey);
}

}   // namespace children_form
