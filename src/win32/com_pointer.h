#pragma once

// A COM interface pointer that releases its object when it goes.

#include <objbase.h>

namespace zandrop::win32 {

template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  ~ComPointer() { reset(); }

  // For a call that hands out a new reference: the old one is released first.
  Interface** put() noexcept {
    reset();
    return &pointer_;
  }
  void reset() noexcept {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }
  Interface* get() const noexcept { return pointer_; }
  Interface* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace zandrop::win32
