#pragma once
// Typed routes between features. The routes header of a feature (core/route/<Feature>Routes.h, in
// the core so that every feature may include it) declares the screens other features may open, each
// as a plain struct of the values it opens with (the core's record types, no QVariant); the
// feature's entry point tells how to build each one:
//
//   route::add<DoctorDetailRoute>([](const DoctorDetailRoute& r) {
//       auto* screen = new DoctorDetailViewController;
//       screen->setDoctorId(r.doctorId);
//       return screen;
//   });
//
// and any screen or view opens it with one call:
//
//   route::open(this, DoctorDetailRoute{doctorId});
//
// A route whose opening takes more than building a screen (a question to the user first, a request
// whose answer tells which screen, a screen that comes later) is given an opener instead:
//
//   route::addOpener<SecretaryChatRoute>([](const SecretaryChatRoute& r, platform::NavigationController* stack) {...});
//
// and is opened by the same route::open call (which then returns nullptr: the opener pushes later).
//
// A route's struct is all a caller needs: the lookup is by the struct's type at run time, so a
// routes header includes no screen and links nothing, and a feature may open a screen of a
// feature above it. A route whose feature is not in the program opens nothing.
#include <QtGlobal>
#include <functional>
#include <typeindex>
#include <utility>

class QWidget;
namespace platform {
class NavigationController;
class ViewController;
}

namespace route {

using ErasedFactory = std::function<platform::ViewController*(const void* route)>;
using ErasedOpener = std::function<void(const void* route, platform::NavigationController* stack)>;

namespace detail {
void add(std::type_index type, ErasedFactory factory);
void remove(std::type_index type);
const ErasedFactory* find(std::type_index type);
void addOpener(std::type_index type, ErasedOpener opener);
const ErasedOpener* findOpener(std::type_index type);
}

// The stack a screen opened from `from` goes on, by the rule of push() below (nullptr: none at all).
platform::NavigationController* stackFor(const QWidget* from);
platform::NavigationController* stackFor(platform::ViewController* from);
platform::NavigationController* stackFor(platform::NavigationController* from);

// Gives the route's screen. Called by the owning feature's entry point; a second call for the
// same route replaces the first.
template <class Route>
void add(std::function<platform::ViewController*(const Route&)> make) {
    detail::add(std::type_index(typeid(Route)), [make = std::move(make)](const void* r) {
        return make(*static_cast<const Route*>(r));
    });
}

// Takes the route's screen and opener away again (for a test that stood in for a feature).
template <class Route>
void remove() {
    detail::remove(std::type_index(typeid(Route)));
}

// Gives the route's opener (see above); a route has a screen or an opener, and an opener wins.
template <class Route>
void addOpener(std::function<void(const Route&, platform::NavigationController*)> open) {
    detail::addOpener(std::type_index(typeid(Route)),
                      [open = std::move(open)](const void* r, platform::NavigationController* stack) {
                          open(*static_cast<const Route*>(r), stack);
                      });
}

// Whether a feature of this program gives the route (its screen or its opener).
template <class Route>
bool has() {
    const std::type_index type(typeid(Route));
    return detail::find(type) != nullptr || detail::findOpener(type) != nullptr;
}

// The route's screen, built with its values and not shown; nullptr when no feature gives it.
template <class Route>
platform::ViewController* make(const Route& r) {
    const ErasedFactory* f = detail::find(std::type_index(typeid(Route)));
    return f ? (*f)(&r) : nullptr;
}

// The one way a screen is pushed: on the stack of the screen that holds `from` (a screen's own
// view, any view inside it, or the stack's own views); when `from` is null or sits on no stack,
// on the stack the user sees. The bottom bar is hidden under the pushed screen. With no stack at
// all nothing opens: the screen is deleted and nullptr returned.
platform::ViewController* push(const QWidget* from, platform::ViewController* screen, bool animated = true);
platform::ViewController* push(platform::ViewController* from, platform::ViewController* screen,
                               bool animated = true);
platform::ViewController* push(platform::NavigationController* stack, platform::ViewController* screen,
                               bool animated = true);

// Builds the route's screen and pushes it by the rule above; the screen, or nullptr when nothing
// opened. A route with an opener is handed to it with the stack of `from` (nullptr returned).
template <class From, class Route>
platform::ViewController* open(From* from, const Route& r, bool animated = true) {
    if (const ErasedOpener* o = detail::findOpener(std::type_index(typeid(Route)))) {
        (*o)(&r, stackFor(from));
        return nullptr;
    }
    return push(from, make(r), animated);
}

} // namespace route
