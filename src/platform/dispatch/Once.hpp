#pragma once
#include <functional>
#include <mutex>

namespace dispatch {

// Once-only initialisation, safe from any thread.
class Once {
 public:
  void run(const std::function<void()>& work) { std::call_once(flag_, work); }

 private:
  std::once_flag flag_;
};

}  // namespace dispatch
