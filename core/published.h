// Points one of the program-wide globals the design names at its object for as long as this lives, then puts
// back what was there. The composition root holds one for each such global, made in start-up order once the
// object exists; a test's fixture holds the same for the layer it builds. Nothing else writes these globals.
#pragma once

#include <utility>

template <class T>
class Published {
 public:
  // A global its floor declares as a pointer.
  Published(T*& global, T& object) : global_(&global), previous_(std::exchange(global, &object)) {}
  // A global its floor keeps behind a setter that returns what it replaces.
  Published(T* (*set)(T*), T& object) : set_(set), previous_(set(&object)) {}
  ~Published() {
    if (set_)
      set_(previous_);
    else
      *global_ = previous_;
  }
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

 private:
  T** global_ = nullptr;
  T* (*set_)(T*) = nullptr;
  T* previous_;
};
