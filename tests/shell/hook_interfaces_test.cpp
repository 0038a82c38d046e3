// Every hook interface (what a lower layer or feature asks of a feature above it) is fully installed
// once the features are: an entry left empty does nothing when it is called, so a missing one would
// fail silently. Each interface names its entries (kEntryNames), and the test names the ones left
// empty; the names are held to the interface's own fields, so an entry added without its name fails
// to build here.
#include "core/session/KQSessionHooks.h"
#include "ui/app/KQUiHooks.h"
#include "ui/forms/KQRemarkHooks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace {

// The number of fields of an aggregate: the most initialisers it takes.
struct AnyField {
    template <class T>
    operator T() const;
};
template <class T, class... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{std::declval<Fields>()..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

template <class Interface>
constexpr bool namesEveryField() {
    return fieldCount<Interface>() == Interface::kEntryNames.size();
}
static_assert(namesEveryField<KQSessionHooks>(), "KQSessionHooks::kEntryNames must name each entry");
static_assert(namesEveryField<KQUiHooks>(), "KQUiHooks::kEntryNames must name each entry");
static_assert(namesEveryField<KQRemarkHooks>(), "KQRemarkHooks::kEntryNames must name each entry");

template <std::size_t N>
QStringList names(const std::array<const char*, N>& entries) {
    QStringList all;
    for (const char* e : entries) all << QString::fromLatin1(e);
    return all;
}

struct Interface {
    const char* name;
    QStringList unset;   // the entries nobody installed
};

// One line per interface.
QList<Interface> installedInterfaces() {
    return {
        {"KQSessionHooks", KQSessionHooks::shared().unsetEntries()},
        {"KQUiHooks", KQUiHooks::shared().unsetEntries()},
        {"KQRemarkHooks", KQRemarkHooks::shared().unsetEntries()},
    };
}

TEST(HookInterfaces, EveryEntryIsInstalled) {
    for (const Interface& i : installedInterfaces())
        EXPECT_TRUE(i.unset.isEmpty()) << i.name << " has no implementation of: " << i.unset.join(", ").toStdString();
    EXPECT_EQ(KQSessionHooks::logoutCleanupNames(), (QStringList{"followUpRecords", "inquiryDetails"}));
}

// An interface nobody installed names each of its entries, by the names it declares.
TEST(HookInterfaces, AnEmptyInterfaceNamesEveryEntry) {
    EXPECT_EQ(KQSessionHooks{}.unsetEntries(), names(KQSessionHooks::kEntryNames));
    EXPECT_EQ(KQUiHooks{}.unsetEntries(), names(KQUiHooks::kEntryNames));
    EXPECT_EQ(KQRemarkHooks{}.unsetEntries(), names(KQRemarkHooks::kEntryNames));
    EXPECT_FALSE(KQSessionHooks::kEntryNames.empty());
}

} // namespace
