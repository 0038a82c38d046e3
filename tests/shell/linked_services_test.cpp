// Every hook or service entry that one feature fills for another is filled in the linked program:
// an entry left empty does nothing when it is called, so a missing one fails silently. The structs
// are read member by member (in declaration order), so an entry added later is checked too.
#include "core/session/KQSessionHooks.h"
#include "home/NimbHomeServices.h"
#include "ui/app/KQShellServices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Converts to any member type; only used where nothing is evaluated.
struct AnyEntry {
    // The conversion is declared without a body because it is needed only to ask the compiler
    // whether an initialisation would be valid. Code that really ran it would not build.
    template <class T>
    operator T&() const;
};

// How many members the aggregate S has: the most initialisers it takes.
template <class S, class... A>
constexpr std::size_t entryCount() {
    // Asks whether S accepts one more initialiser than the pack A already holds, and recurses with
    // a longer pack while it does. A struct of three entries accepts 1, 2 and 3 initialisers and
    // refuses 4, so the pack stops at size 3, which is the answer. It must be "if constexpr": the
    // branch not taken is then not instantiated, which is what ends the recursion.
    if constexpr (requires { S{A{}..., AnyEntry{}}; }) return entryCount<S, A..., AnyEntry>();
    else return sizeof...(A);
}

// Calls f(index, isFilled) for each member of s, in declaration order.
template <class S, class F>
void forEachEntry(S& s, F&& f) {
    // Both the counting by initialisers and the bindings below rely on S being an aggregate.
    // Giving such a struct a constructor or a private member stops the build here with a readable
    // message instead of an obscure one further down.
    static_assert(std::is_aggregate_v<S>, "a struct of entries");
    // Has to be a compile-time constant, since it selects a branch of the chain below.
    constexpr std::size_t n = entryCount<S>();
    // A count outside this range would match no branch, and the function would then compile to
    // nothing: no entry visited, none reported empty, and the tests would pass unchecked. The
    // bound must therefore grow together with the chain, by adding a branch for each new count.
    static_assert(n >= 1 && n <= 40, "extend the bindings below");
    // Takes the entries by reference, so the struct's own members are looked at and no stored
    // function is copied. One lambda serves all the branches, since the pack takes any number of
    // entries of differing types.
    auto visit = [&](auto&... entry) {
        // The fold over the comma operator runs from left to right, so the index rises in step
        // with the declaration order: 0 for the first member, 1 for the second. The cast is
        // explicit because std::function's conversion to bool is; it tests whether a target is
        // held and doesn't call it.
        std::size_t i = 0;
        (f(i++, static_cast<bool>(entry)), ...);
    };
    // A structured binding must name exactly as many variables as the struct has members, and that
    // number can't be computed, so each count is written out. Only the branch equal to n is
    // instantiated; the others would not compile for this S. A struct that gains a member moves to
    // the next branch by itself.
    if constexpr (n == 1) { auto& [e1] = s; visit(e1); }
    else if constexpr (n == 2) { auto& [e1, e2] = s; visit(e1, e2); }
    else if constexpr (n == 3) { auto& [e1, e2, e3] = s; visit(e1, e2, e3); }
    else if constexpr (n == 4) { auto& [e1, e2, e3, e4] = s; visit(e1, e2, e3, e4); }
    else if constexpr (n == 5) { auto& [e1, e2, e3, e4, e5] = s; visit(e1, e2, e3, e4, e5); }
    else if constexpr (n == 6) { auto& [e1, e2, e3, e4, e5, e6] = s; visit(e1, e2, e3, e4, e5, e6); }
    else if constexpr (n == 7) { auto& [e1, e2, e3, e4, e5, e6, e7] = s; visit(e1, e2, e3, e4, e5, e6, e7); }
    else if constexpr (n == 8) { auto& [e1, e2, e3, e4, e5, e6, e7, e8] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8); }
    else if constexpr (n == 9) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9); }
    else if constexpr (n == 10) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10); }
    else if constexpr (n == 11) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11); }
    else if constexpr (n == 12) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12); }
    else if constexpr (n == 13) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13); }
    else if constexpr (n == 14) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14); }
    else if constexpr (n == 15) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15); }
    else if constexpr (n == 16) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16); }
    else if constexpr (n == 17) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17); }
    else if constexpr (n == 18) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18); }
    else if constexpr (n == 19) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19); }
    else if constexpr (n == 20) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20); }
    else if constexpr (n == 21) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21); }
    else if constexpr (n == 22) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22); }
    else if constexpr (n == 23) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23); }
    else if constexpr (n == 24) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24); }
    else if constexpr (n == 25) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25); }
    else if constexpr (n == 26) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26); }
    else if constexpr (n == 27) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27); }
    else if constexpr (n == 28) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28); }
    else if constexpr (n == 29) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29); }
    else if constexpr (n == 30) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30); }
    else if constexpr (n == 31) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31); }
    else if constexpr (n == 32) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32); }
    else if constexpr (n == 33) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33); }
    else if constexpr (n == 34) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34); }
    else if constexpr (n == 35) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35); }
    else if constexpr (n == 36) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36); }
    else if constexpr (n == 37) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37); }
    else if constexpr (n == 38) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38); }
    else if constexpr (n == 39) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39); }
    else if constexpr (n == 40) { auto& [e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39, e40] = s; visit(e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28, e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39, e40); }
}

// The positions (0-based, in declaration order) of the empty entries.
template <class S>
std::vector<std::size_t> emptyEntries(S& s) {
    std::vector<std::size_t> empty;
    // The callback hears about filled entries as well and keeps only the positions of the others.
    // They arrive in rising order, so the result is sorted and has no duplicates.
    forEachEntry(s, [&](std::size_t i, bool filled) { if (!filled) empty.push_back(i); });
    // An empty vector means that every entry was filled; this is the condition the tests below
    // check.
    return empty;
}

// Gives positions rather than names, because the bindings don't carry the members' names. To find
// the culprit, count from 0 through the struct's declaration.
std::string describe(const std::vector<std::size_t>& positions) {
    std::string text;
    // The separator is put in front of an item, and only when something is already there, so none
    // leads or trails. Positions 1 and 4 give "1, 4"; a single position gives just its number.
    for (std::size_t p : positions) text += (text.empty() ? "" : ", ") + std::to_string(p);
    return "empty entries at (0-based, declaration order): " + text;
}

// Tries the counting and the reporting on a struct whose answer is known. The other tests expect
// an empty result, which a helper that visited nothing would also deliver, so they mean something
// only while this one passes.
TEST(LinkedServices, CountsEveryMember) {
    // The three signatures differ in parameters and return type, to show that neither the count
    // nor the test for being filled depends on them.
    struct Three { std::function<void()> a; std::function<int(int)> b; std::function<void(const QString&)> c; };
    // The middle entry is built from nullptr and so holds no function. The lambdas around it do
    // nothing when called but still count as filled: what is tested is that something is
    // connected, not what it does.
    Three t{[] {}, nullptr, [](const QString&) {}};
    EXPECT_EQ(entryCount<Three>(), 3u);
    // The braces make a vector with the single element 1, the position of the middle entry. They
    // don't mean a vector of size 1, which would hold a 0.
    EXPECT_EQ(emptyEntries(t), std::vector<std::size_t>{1});
}

TEST(LinkedServices, HomeServicesAreAllFilled) {
    // Kept in a named variable because emptyEntries takes a non-const reference, and so that the
    // check and its message look at the same object.
    NimbHomeServices linked = NimbHomeServices::linked();
    // The text after << is evaluated only when the check fails, so the second walk over the
    // entries costs nothing in a passing run.
    EXPECT_TRUE(emptyEntries(linked).empty()) << describe(emptyEntries(linked));
}

TEST(LinkedServices, ShellServicesAreAllFilled) {
    // Must come before the entries are read: the test judges the state that this connecting step
    // leaves behind.
    KQShellServices::connectLinkedServices();
    // A reference, so that the shared instance itself is examined and not a copy of it.
    KQShellServices& s = KQShellServices::shared();
    EXPECT_TRUE(emptyEntries(s).empty()) << describe(emptyEntries(s));
}

// Unlike the shell services, the hooks get no connecting call here, so the test requires them to
// be filled already by the time it runs.
TEST(LinkedServices, SessionHooksAreAllFilled) {
    KQSessionHooks& hooks = KQSessionHooks::shared();
    EXPECT_TRUE(emptyEntries(hooks).empty()) << describe(emptyEntries(hooks));
}

} // namespace
