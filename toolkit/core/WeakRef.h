#pragma once
// Weak references between toolkit objects. A control that points at
// another one it does not own (a tab at its page, a list at its image list)
// keeps a WeakRef: once the target is destroyed, Get() answers null instead
// of a dangling pointer. Objects that can be pointed at this way carry a
// Lifetime and answer GetLifetime(). Window thread only, like the objects.

#include <memory>

namespace DUI {

// The token whose end marks the end of its owner. Not copied with the
// owner: a copy is another object with a life of its own.
class Lifetime {
 public:
  Lifetime() : m_token(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<const void> Watch() const { return m_token; }

 private:
  std::shared_ptr<const void> m_token;
};

template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* target) { Reset(target); }  // NOLINT: a plain pointer converts
  void Reset(T* target) {
    m_target = target;
    m_watch = target != nullptr ? target->GetLifetime().Watch() : std::weak_ptr<const void>();
  }
  // The target, or null when there is none or it has been destroyed.
  T* Get() const { return (m_target != nullptr && !m_watch.expired()) ? m_target : nullptr; }

 private:
  T* m_target = nullptr;
  std::weak_ptr<const void> m_watch;
};

}  // namespace DUI
