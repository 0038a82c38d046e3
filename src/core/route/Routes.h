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

namespace detail {
void add(std::type_index type, ErasedFactory factory);
const ErasedFactory* find(std::type_index type);
}

// Gives the route's screen. Called by the owning feature's entry point; a second call for the
// same route replaces the first.
template <class Route>
void add(std::function<platform::ViewController*(const Route&)> make) {
    detail::add(std::type_index(typeid(Route)), [make = std::move(make)](const void* r) {
        return make(*static_cast<const Route*>(r));
    });
}

// Whether a feature of this program gives the route.
template <class Route>
bool has() {
    return detail::find(std::type_index(typeid(Route))) != nullptr;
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
// opened.
template <class From, class Route>
platform::ViewController* open(From* from, const Route& r, bool animated = true) {
    return push(from, make(r), animated);
}

} // namespace route
