#pragma once
#include <glib-object.h>
#include <glib.h>

#include <string>
#include <utility>

namespace web {

// Owning handle for a GObject. adopt() takes over a reference the caller
// already holds; ref() adds one (and sinks a floating reference, so widgets
// made with g_object_new end up owned here rather than floating).
template <typename T>
class GRef {
 public:
  GRef() = default;
  GRef(std::nullptr_t) {}

  static GRef adopt(T* object) {
    GRef handle;
    handle.object_ = object;
    return handle;
  }

  static GRef ref(T* object) {
    GRef handle;
    if (object) handle.object_ = static_cast<T*>(g_object_ref_sink(object));
    return handle;
  }

  GRef(const GRef& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GRef() { reset(); }

  void reset() {
    if (auto* object = std::exchange(object_, nullptr)) g_object_unref(object);
  }
  // Hands the reference back to the caller.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const GRef& other) const { return object_ == other.object_; }

 private:
  T* object_ = nullptr;
};

// A string that GLib handed over and that must go back through g_free.
class GCharPtr {
 public:
  GCharPtr() = default;
  explicit GCharPtr(char* text) : text_(text) {}
  GCharPtr(const GCharPtr&) = delete;
  GCharPtr& operator=(const GCharPtr&) = delete;
  GCharPtr(GCharPtr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  GCharPtr& operator=(GCharPtr&& other) noexcept {
    if (this != &other) {
      g_free(text_);
      text_ = std::exchange(other.text_, nullptr);
    }
    return *this;
  }
  ~GCharPtr() { g_free(text_); }

  const char* get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }
  std::string str() const { return text_ ? std::string(text_) : std::string(); }

 private:
  char* text_ = nullptr;
};

// A GError owned until it goes out of scope; pass out() to GLib calls.
class GErrorPtr {
 public:
  GErrorPtr() = default;
  GErrorPtr(const GErrorPtr&) = delete;
  GErrorPtr& operator=(const GErrorPtr&) = delete;
  ~GErrorPtr() {
    if (error_) g_error_free(error_);
  }
  GError** out() { return &error_; }
  GError* get() const { return error_; }
  GError* operator->() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  std::string message() const { return error_ ? std::string(error_->message) : std::string(); }

 private:
  GError* error_ = nullptr;
};

}  // namespace web
