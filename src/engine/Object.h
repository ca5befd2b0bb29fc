// Object.h: liveness tokens and weak handles, so tweens, routines and callbacks never touch a
// destroyed node or component.
#pragma once

#include <memory>

namespace engine {

// Base of everything in the scene tree. The token outlives the object; it flips to false when the
// object is actually deleted (at the end of the frame in which it was destroyed).
class Object {
  public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    const std::shared_ptr<bool>& LifeToken() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_;
};

// A pointer that reads as null once its object has been deleted.
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(std::nullptr_t) {}  // NOLINT
    Weak(T* p)
        : ptr_(p), alive_(p ? p->LifeToken() : nullptr) {}  // NOLINT: handles read like pointers

    T* Get() const { return (alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // True when the handle was set and its object is gone.
    bool Expired() const { return alive_ && !*alive_; }
    void Reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
